/*
 * Builds the main window: a request panel beside the picture, with the k, a and b entries, n, the
 * rule boxes, the digits box and the play bar; the numbers panel sits below, and the convergence
 * tab is second. Every change to an entry, n or a rule box goes through Recompute, which checks
 * each entry beside it, hands the entries to the convergence tab and starts the Calculator. Its
 * Finished signal lands in OnFinished, which keeps a good row in shown_ for ShowNumbers to draw.
 * The status-bar progress appears only after a grace delay, and a timer doubles n for the
 * animation.
 */
#include "explorer/explorer_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

#include "errors/errors.h"
#include "explorer/command_texts.h"
#include "explorer/convergence_tab.h"
#include "explorer/numbers_panel.h"
#include "explorer/picture_view.h"
#include "explorer/pictures.h"
#include "explorer/steps_control.h"
#include "numtext/integer_entry.h"
#include "numtext/real_entry.h"
#include "request/texts.h"
#include "tools/rule_names.h"

namespace qx::explorer {
namespace {

// The order k, a, b matches entries_, errors_ and EntryMessage's index 0 for the integer entry.
struct EntrySpec {
    const char* caption;
    const char* name;
    const char* initial;
};
constexpr std::array<EntrySpec, 3> kEntrySpecs = {{{"&k, esponente (intero):", "Esponente k (intero)", "2"},
                                                   {"&a, estremo sinistro:", texts::kEntryNameA.data(), "0"},
                                                   {"&b, estremo destro:", texts::kEntryNameB.data(), "1"}}};

// The message the window would show for this entry, empty when it reads.
QString EntryMessage(int which, const QString& text, const std::string& separator) {
    // The parsed value is discarded; only whether it throws matters. k is read as an integer,
    // without the separator.
    try {
        if (which == 0) numtext::TextToInteger(text.toStdString());
        else numtext::TextToReal(text.toStdString(), separator);
    } catch (const Exception& e) {
        return QString::fromStdString(e.Message());
    }
    return {};
}

}  // namespace

ExplorerWindow::ExplorerWindow(std::string separator, QWidget* parent)
    : QMainWindow(parent),
      steps_(new StepsControl),
      fullDigits_(new QCheckBox(QStringLiteral("&Tutte le cifre"))),
      numbers_(new NumbersPanel),
      view_(new PictureView),
      convergence_(new ConvergenceTab),
      tabs_(new QTabWidget(this)),
      status_(new QLabel),
      progress_(new QProgressBar),
      play_(new QPushButton(commands::Text(commands::kPlay))),
      playLimit_(new DoublingSpinBox),
      separator_(std::move(separator)) {
    setWindowTitle(QStringLiteral("Quadrivex esplora"));
    // The picture takes the panel's spare width, and the upper part gets three times the numbers
    // panel's share of height.
    auto* explore = new QSplitter(Qt::Vertical);
    auto* top = new QSplitter(Qt::Horizontal);
    top->addWidget(MakeRequestPanel());
    top->addWidget(view_);
    top->setStretchFactor(1, 1);
    explore->addWidget(top);
    explore->addWidget(numbers_);
    explore->setStretchFactor(0, 3);
    explore->setStretchFactor(1, 1);
    tabs_->addTab(explore, QStringLiteral("&Regole"));
    tabs_->addTab(convergence_, QStringLiteral("&Convergenza"));
    tabs_->setAccessibleName(QStringLiteral("Schede"));
    setCentralWidget(tabs_);
    view_->setAccessibleName(QStringLiteral("Immagine delle regole scelte"));
    view_->setAccessibleDescription(
        QStringLiteral("Rotella o + e − per ingrandire, trascinamento o frecce per spostare"));
    numbers_->setAccessibleName(QStringLiteral("Numeri"));
    status_->setAccessibleDescription(QStringLiteral("Stato"));  // its text is its name, read when it changes
    // The bar is named with the same text the status line shows while computing.
    progress_->setAccessibleName(QString::fromUtf8(texts::kComputing.data(), texts::kComputing.size()));
    progress_->setRange(0, 1000);
    // Hidden until progressDelay_ fires, so a request done within kProgressGraceTime never shows
    // the bar.
    progress_->hide();
    statusBar()->addWidget(status_, 1);
    statusBar()->addPermanentWidget(progress_);
    MakeMenus();

    progressDelay_.setSingleShot(true);
    progressDelay_.setInterval(texts::kProgressGraceTime);
    connect(&progressDelay_, &QTimer::timeout, progress_, &QWidget::show);
    connect(&calculator_, &Calculator::Finished, this, &ExplorerWindow::OnFinished);
    connect(&calculator_, &Calculator::Progress, this, &ExplorerWindow::OnProgress);
    connect(steps_, &StepsControl::StepsChanged, this, &ExplorerWindow::Recompute);
    // Only redisplays shown_ with the other digit setting; nothing is recomputed.
    connect(fullDigits_, &QCheckBox::toggled, this, &ExplorerWindow::ShowNumbers);
    // Each 600 ms tick doubles n through StepPlay until the limit stops it.
    playTimer_.setInterval(600);
    connect(&playTimer_, &QTimer::timeout, this, &ExplorerWindow::StepPlay);
    // The entry and rule connections are already made, so loaded values may trigger Recompute
    // themselves; the explicit call covers the case where nothing changed.
    LoadSettings();
    Recompute();
}

QWidget* ExplorerWindow::MakeRequestPanel() {
    auto* panel = new QWidget;
    auto* form = new QFormLayout;
    for (int i = 0; i < 3; ++i) {
        entries_[i] = new QLineEdit(QString::fromLatin1(kEntrySpecs[i].initial));
        entries_[i]->setAccessibleName(QString::fromUtf8(kEntrySpecs[i].name));
        errors_[i] = new QLabel;
        errors_[i]->setWordWrap(true);
        errors_[i]->setStyleSheet(QStringLiteral("color: #b00020"));
        errors_[i]->setAccessibleDescription(QStringLiteral("Errore: ") + QString::fromUtf8(kEntrySpecs[i].name));
        auto* row = new QHBoxLayout;
        row->addWidget(entries_[i]);
        row->addWidget(errors_[i], 1);
        auto* caption = new QLabel(QString::fromUtf8(kEntrySpecs[i].caption));
        // The & mnemonic in each caption moves focus to its entry.
        caption->setBuddy(entries_[i]);
        form->addRow(caption, row);
        connect(entries_[i], &QLineEdit::textChanged, this, &ExplorerWindow::Recompute);
    }
    auto* stepsCaption = new QLabel(QStringLiteral("&n, numero dei passi:"));
    // The buddy is the inner spin box, so the n mnemonic focuses the editable part.
    stepsCaption->setBuddy(steps_->SpinBox());
    form->addRow(stepsCaption, steps_);
    auto* reset = new QPushButton(commands::Text(commands::kWholeInterval));
    reset->setAccessibleName(QStringLiteral("Torna all'intero intervallo"));
    connect(reset, &QPushButton::clicked, view_, &PictureView::ResetView);
    fullDigits_->setAccessibleName(QStringLiteral("Mostra tutte le cifre"));
    auto* layout = new QVBoxLayout(panel);
    layout->addLayout(form);
    layout->addWidget(MakeRulesBox());
    layout->addWidget(fullDigits_);
    layout->addWidget(MakePlayBar());
    layout->addWidget(reset);
    layout->addStretch(1);
    return panel;
}

QWidget* ExplorerWindow::MakeRulesBox() {
    auto* box = new QGroupBox(QStringLiteral("Regole"));
    box->setAccessibleName(QStringLiteral("Regole da mostrare"));
    auto* layout = new QVBoxLayout(box);
    for (Rule rule : kAllRules) {
        const QString name = commands::Text(RuleName(rule));
        auto* check = new QCheckBox(name);
        check->setAccessibleName(QStringLiteral("Regola ") + name);
        // Left and Right start checked, the same default as the convergence tab's rules_.
        check->setChecked(rule == Rule::Left || rule == Rule::Right);
        ruleBoxes_[static_cast<std::size_t>(rule)] = check;
        layout->addWidget(check);
        connect(check, &QCheckBox::toggled, this, &ExplorerWindow::Recompute);
    }
    return box;
}

QWidget* ExplorerWindow::MakePlayBar() {
    auto* bar = new QGroupBox(QStringLiteral("Animazione (n raddoppia)"));
    auto* step = new QPushButton(commands::Text(commands::kStep));
    play_->setAccessibleName(QStringLiteral("Riproduci o metti in pausa l'animazione"));
    step->setAccessibleName(QStringLiteral("Un passo dell'animazione: raddoppia n"));
    playLimit_->setRange(1, std::numeric_limits<std::int32_t>::max());
    // The default limit is 2^20 = 1048576 steps.
    playLimit_->setValue(1 << 20);
    playLimit_->setAccessibleName(QStringLiteral("Limite dell'animazione"));
    auto* limitCaption = new QLabel(QStringLiteral("fino a n = "));
    limitCaption->setBuddy(playLimit_);
    auto* layout = new QHBoxLayout(bar);
    layout->addWidget(play_);
    layout->addWidget(step);
    layout->addWidget(limitCaption);
    layout->addWidget(playLimit_, 1);
    connect(play_, &QPushButton::clicked, this, &ExplorerWindow::TogglePlay);
    connect(step, &QPushButton::clicked, this, &ExplorerWindow::StepPlay);
    return bar;
}

RuleSet ExplorerWindow::ChosenRules() const {
    RuleSet rules;
    for (Rule rule : kAllRules)
        if (RuleBox(rule)->isChecked()) rules.Add(rule);
    return rules;
}

// Fields in EntryTexts order: k, a, b, then n as decimal text and the separator.
EntryTexts ExplorerWindow::Texts() const {
    return {entries_[0]->text().toStdString(), entries_[1]->text().toStdString(), entries_[2]->text().toStdString(),
            std::to_string(steps_->Steps()), separator_};
}

// Each entry's message beside it; true when all three read.
bool ExplorerWindow::ReadEntriesBeside() {
    bool good = true;
    for (int i = 0; i < 3; ++i) {
        const QString message = EntryMessage(i, entries_[i]->text(), separator_);
        errors_[i]->setText(message);
        // EntryMessage is called before this test, so a bad first entry does not stop the later
        // labels from updating.
        good = good && message.isEmpty();
    }
    return good;
}

void ExplorerWindow::Recompute() {
    // While an entry is bad, the running request is dropped, but shown_, the picture and the
    // numbers keep the last good request.
    if (!ReadEntriesBeside()) {
        calculator_.Cancel();  // stale: its entries are no longer on show
        progressDelay_.stop();
        progress_->hide();
        status_->setText(QStringLiteral("Voce non valida: l'immagine resta quella dell'ultima richiesta valida"));
        return;
    }
    status_->setText(QString::fromUtf8(texts::kComputing.data(), texts::kComputing.size()));
    const EntryTexts texts = Texts();
    // The convergence tab only records these for its next run; it replaces n with its own series.
    convergence_->SetEntries(texts, ChosenRules());
    calculator_.Start(texts, ChosenRules());
    progress_->setValue(0);
    // The delay starts only if it is not already counting and the bar is hidden. During fast
    // typing the first pending delay is not pushed back, and a bar already showing stays up.
    if (!progressDelay_.isActive() && progress_->isHidden()) progressDelay_.start();
}

void ExplorerWindow::OnProgress(double share) {
    // share runs from 0 to 1: 0.25 sets the bar to 250 of 1000.
    progress_->setValue(static_cast<int>(share * progress_->maximum()));
}

void ExplorerWindow::OnFinished() {
    progressDelay_.stop();
    progress_->hide();
    const calc::Row& row = calculator_.Row();
    // An error row leaves shown_ alone, so the picture and numbers keep the last good request;
    // only the status shows the error.
    if (!row.error.empty()) {
        status_->setText(QString::fromStdString(row.error));
        return;
    }
    shown_ = row;
    status_->setText(QStringLiteral("n = %1").arg(row.n));
    ShowNumbers();
}

void ExplorerWindow::ShowNumbers() {
    if (shown_.n == 0) return;  // nothing computed yet
    const calc::Digits digits = fullDigits_->isChecked() ? calc::Digits::Full : calc::Digits::Window;
    numbers_->Show(shown_, ChosenRules(), digits, separator_);
    // Without a picture from RectanglesOf, the view keeps its previous one.
    if (const auto picture = RectanglesOf(shown_, ChosenRules(), digits, separator_)) view_->SetPicture(*picture);
}

void ExplorerWindow::TogglePlay() {
    if (playTimer_.isActive()) {
        playTimer_.stop();
        play_->setText(commands::Text(commands::kPlay));
        return;
    }
    // At or past the limit, playing starts over from n = 1.
    if (steps_->Steps() >= playLimit_->value()) steps_->SetSteps(1);
    playTimer_.start();
    play_->setText(QStringLiteral("Pa&usa"));
}

void ExplorerWindow::StepPlay() {
    // Doubled in 64 bits so an n above 2^30 cannot overflow; the limit brings it back within
    // int32. Example: n 600000 with limit 1048576 gives 1048576, and the next tick gives the same
    // value, which stops play.
    const std::int64_t next = std::min<std::int64_t>(2 * std::int64_t(steps_->Steps()), playLimit_->value());
    // No growth means n has reached or passed the limit; a running animation is paused, which also
    // restores the button text.
    if (next <= steps_->Steps()) {
        if (playTimer_.isActive()) TogglePlay();
        return;
    }
    steps_->SetSteps(static_cast<std::int32_t>(next));
}

void ExplorerWindow::closeEvent(QCloseEvent* event) {
    SaveSettings();
    event->accept();
}

}  // namespace qx::explorer
