// The window's menus and what they do: exports, settings, guide, about.
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>

#include "explorer/command_texts.h"
#include "explorer/convergence_tab.h"
#include "explorer/explorer_window.h"
#include "explorer/picture_view.h"
#include "explorer/pictures.h"
#include "explorer/steps_control.h"
#include "tools/report.h"

#ifndef QUADRIVEX_VERSION
// Builds that define no version show 0 in the about box.
#define QUADRIVEX_VERSION "0"
#endif

namespace qx::explorer {
namespace {

// The same three suffixes WritePicture accepts, shared by both picture exports.
const QString kPictureFilters = QStringLiteral("Immagine PNG (*.png);;Immagine SVG (*.svg);;Documento PDF (*.pdf)");

// Returns an empty string on success, otherwise a message. QSaveFile writes to a temporary file
// and replaces path only on commit, so a failed open, a short write or a failed commit leaves any
// existing file as it was.
QString WriteFile(const QString& path, const std::string& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
        !file.commit())
        return QStringLiteral("impossibile scrivere %1: %2").arg(path, file.errorString());
    return {};
}

// The picture painted in the format its name asks for, then written whole
// or not at all, as every other export.
QString WritePicture(const plot::Picture& picture, const QString& path) {
    // Lower-cased, so plot.PNG is accepted and painted as png; a name without a suffix gets the
    // unknown-format message.
    const QString format = QFileInfo(path).suffix().toLower();
    if (format != QLatin1String("png") && format != QLatin1String("svg") && format != QLatin1String("pdf"))
        return QStringLiteral("formato dell'immagine sconosciuto: '%1' (si usi .svg, .png o .pdf)").arg(path);
    std::string bytes;
    // PaintPicture reports failure as a non-empty string; the bytes are written only when it is
    // empty.
    if (const std::string failure = plot::PaintPicture(picture, format.toStdString(), bytes); !failure.empty())
        return QString::fromStdString(failure);
    return WriteFile(path, bytes);
}

// One bit per rule at the rule's enum value: a rule with value 2 sets bit 2, that is 4.
// LoadSettings reads the mask back with the same shifts, so the two must change together.
unsigned MaskOf(RuleSet rules) {
    unsigned mask = 0;
    for (Rule rule : kAllRules)
        if (rules.Has(rule)) mask |= 1u << static_cast<unsigned>(rule);
    return mask;
}

}  // namespace

QString ExplorerWindow::ExportPicture(const QString& path) const {
    // As with every export, an empty result means written; any other text is shown to the user.
    if (!view_->Picture()) return QStringLiteral("nessuna immagine da esportare");
    return WritePicture(*view_->Picture(), path);
}

QString ExplorerWindow::ExportConvergence(const QString& path) const {
    if (!convergence_->View()->Picture()) return QStringLiteral("nessun grafico della convergenza da esportare");
    return WritePicture(*convergence_->View()->Picture(), path);
}

// The table `quadrivex-calc --exact --csv --rule=…` writes for this request.
QString ExplorerWindow::ExportNumbers(const QString& path) const {
    // n stays 0 until OnFinished has accepted a row, the same test ShowNumbers uses.
    if (shown_.n == 0) return QStringLiteral("nessun numero da esportare");
    // The digits follow the check box, so the file holds the precision the panel shows; the layout
    // is then forced to CSV whatever OptionsFor chose.
    calc::Options options =
        OptionsFor(ChosenRules(), fullDigits_->isChecked() ? calc::Digits::Full : calc::Digits::Window);
    options.layout = calc::Layout::Csv;
    // The header and the single row of shown_ go out in one atomic write.
    return WriteFile(path, calc::TableHeader(options, separator_) + calc::TableRow(shown_, options, separator_));
}

// The three exports share this dialog through a member pointer. An empty path means the dialog was
// cancelled, and a non-empty result is shown as a warning under the same title.
void ExplorerWindow::ExportWithDialog(const QString& title, const QString& filters,
                                      QString (ExplorerWindow::*write)(const QString&) const) {
    const QString path = QFileDialog::getSaveFileName(this, title, QString(), filters);
    if (path.isEmpty()) return;
    const QString error = (this->*write)(path);
    if (!error.isEmpty()) QMessageBox::warning(this, title, error);
}

void ExplorerWindow::MakeMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Esporta &immagine…"), QKeySequence(QStringLiteral("Ctrl+E")), this, [this] {
        ExportWithDialog(QStringLiteral("Esporta immagine"), kPictureFilters, &ExplorerWindow::ExportPicture);
    });
    file->addAction(QStringLiteral("Esporta &numeri (CSV)…"), QKeySequence(QStringLiteral("Ctrl+Shift+E")), this,
                    [this] {
                        ExportWithDialog(QStringLiteral("Esporta numeri"), QStringLiteral("Tabella CSV (*.csv)"),
                                         &ExplorerWindow::ExportNumbers);
                    });
    file->addAction(QStringLiteral("Esporta &convergenza…"), QKeySequence(QStringLiteral("Ctrl+Alt+E")), this, [this] {
        ExportWithDialog(QStringLiteral("Esporta convergenza"), kPictureFilters, &ExplorerWindow::ExportConvergence);
    });
    file->addSeparator();
    file->addAction(QStringLiteral("&Esci"), QKeySequence::Quit, this, &QWidget::close);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&Visualizza"));
    // Same text as the panel's button via commands::kWholeInterval, and the same slot.
    view->addAction(commands::Text(commands::kWholeInterval), QKeySequence(QStringLiteral("Ctrl+0")), view_,
                    &PictureView::ResetView);
    // The factors 1.25 and 0.8 are reciprocals, and both zooms are centred on the middle of the
    // view.
    view->addAction(QStringLiteral("&Ingrandisci"), QKeySequence::ZoomIn, this,
                    [this] { view_->ZoomBy(1.25, view_->rect().center()); });
    view->addAction(QStringLiteral("&Rimpicciolisci"), QKeySequence::ZoomOut, this,
                    [this] { view_->ZoomBy(0.8, view_->rect().center()); });
    view->addSeparator();
    view->addAction(QStringLiteral("Riproduci o &pausa"), QKeySequence(QStringLiteral("Ctrl+P")), this,
                    &ExplorerWindow::TogglePlay);
    // Shares its text with the play bar's button, and both call StepPlay.
    view->addAction(commands::Text(commands::kStep), QKeySequence(QStringLiteral("Ctrl+Right")), this,
                    &ExplorerWindow::StepPlay);
    // Connected straight to the tab, so these shortcuts start and stop a run from either tab.
    view->addAction(QStringLiteral("Avvia la &convergenza"), QKeySequence(QStringLiteral("Ctrl+R")), convergence_,
                    &ConvergenceTab::Start);
    view->addAction(QStringLiteral("In&terrompi la convergenza"), QKeySequence(QStringLiteral("Ctrl+.")), convergence_,
                    &ConvergenceTab::Stop);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Aiuto"));
    help->addAction(QStringLiteral("&Guida"), QKeySequence::HelpContents, this, &ExplorerWindow::ShowGuide);
    help->addAction(QStringLiteral("&Informazioni su quadrivex-esplora"), this, &ExplorerWindow::ShowAbout);
}

void ExplorerWindow::ShowGuide() {
    QMessageBox::information(
        this, QStringLiteral("Guida di quadrivex-esplora"),
        QStringLiteral(
            "<p>Scrivete k, a e b come nella finestra di Quadrivex, con il separatore decimale del sistema; "
            "l'errore di una voce compare accanto a essa.</p>"
            "<p>n va da 1 a 2<sup>31</sup> − 1: le frecce della casella e del cursore raddoppiano e dimezzano n.</p>"
            "<p>Scegliete le regole; l'immagine e i numeri seguono subito. Rotella o Ctrl++ e Ctrl+− "
            "ingrandiscono, il trascinamento sposta, Ctrl+0 torna all'intero intervallo.</p>"
            "<p>Per ogni regola: valore calcolato, valore esatto della regola, errore di metodo (regola esatta − "
            "integrale) ed errore di arrotondamento (valore calcolato − regola esatta).</p>"
            "<p>La scheda Convergenza traccia gli errori al raddoppiare di n e segna dove l'arrotondamento supera "
            "il metodo. Il manuale completo: <tt>man quadrivex-esplora</tt>.</p>"));
}

void ExplorerWindow::ShowAbout() {
    QMessageBox::about(this, QStringLiteral("Informazioni su quadrivex-esplora"),
                       QStringLiteral("<p><b>quadrivex-esplora</b> %1</p>"
                                      "<p>Esplora le regole dei rettangoli, dei trapezi e di Cavalieri–Simpson "
                                      "per l'integrale di x<sup>k</sup>, con l'errore diviso in metodo e "
                                      "arrotondamento.</p><p>Licenza MIT.</p>")
                           .arg(QStringLiteral(QUADRIVEX_VERSION)));
}

// Called from closeEvent. n is stored as a number and the rules as MaskOf's bit mask; geometry and
// state are Qt's own byte blobs.
void ExplorerWindow::SaveSettings() const {
    QSettings settings;
    settings.setValue(QStringLiteral("richiesta/k"), entries_[0]->text());
    settings.setValue(QStringLiteral("richiesta/a"), entries_[1]->text());
    settings.setValue(QStringLiteral("richiesta/b"), entries_[2]->text());
    settings.setValue(QStringLiteral("richiesta/n"), steps_->Steps());
    settings.setValue(QStringLiteral("richiesta/regole"), MaskOf(ChosenRules()));
    settings.setValue(QStringLiteral("finestra/geometria"), saveGeometry());
    settings.setValue(QStringLiteral("finestra/stato"), saveState());
}

void ExplorerWindow::LoadSettings() {
    const QSettings settings;
    const QStringList keys = {QStringLiteral("richiesta/k"), QStringLiteral("richiesta/a"),
                              QStringLiteral("richiesta/b")};
    // Only keys that are present are applied, so a first start keeps the built-in values. A
    // changed text fires textChanged and so Recompute; each Start cancels the one before.
    for (int i = 0; i < 3; ++i)
        if (settings.contains(keys[i])) entries_[i]->setText(settings.value(keys[i]).toString());
    if (settings.contains(QStringLiteral("richiesta/n")))
        steps_->SetSteps(std::max(1, settings.value(QStringLiteral("richiesta/n")).toInt()));
    if (settings.contains(QStringLiteral("richiesta/regole"))) {
        const unsigned mask = settings.value(QStringLiteral("richiesta/regole")).toUInt();
        // Every box is set from the mask, so a stored 0 unchecks all rules.
        for (Rule rule : kAllRules) RuleBox(rule)->setChecked((mask >> static_cast<unsigned>(rule)) & 1u);
    }
    // Run even without stored values; given no data, restoreGeometry and restoreState leave the
    // window as built.
    restoreGeometry(settings.value(QStringLiteral("finestra/geometria")).toByteArray());
    restoreState(settings.value(QStringLiteral("finestra/stato")).toByteArray());
}

}  // namespace qx::explorer
