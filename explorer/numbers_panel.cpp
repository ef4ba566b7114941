/*
 * Fills a panel with a selectable label that holds the exact integral and a read-only table with
 * one row per chosen rule. Show rebuilds the table from scratch on every call and skips rules
 * outside the chosen set. CellsOf turns one rule's results into five cells using the calc
 * library's text functions, in the column order of kColumns. Cell, IntegralText and RuleCount read
 * back whatever Show last wrote.
 */
#include "explorer/numbers_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "tools/number_text.h"
#include "tools/rule_names.h"

namespace qx::explorer {
namespace {

// The order here must match the order of the cells CellsOf returns, and the table's column count
// is taken from this list's size.
const QStringList kColumns = {QStringLiteral("Regola"), QStringLiteral("Valore calcolato"),
                              QStringLiteral("Valore esatto della regola"), QStringLiteral("Errore di metodo"),
                              QStringLiteral("Errore di arrotondamento")};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A rule without a computed value gets only its name and its error message, and its last three
// cells are empty strings, so Cell returns empty text for them.
QStringList CellsOf(const calc::RuleRow& r, const calc::Row& row, calc::Digits digits, const std::string& sep) {
    const QString name = Q(calc::RuleLabel(r.rule, row.exponent, row.a, row.b));
    if (!r.value) return {name, Q(r.error), {}, {}, {}};
    // As the tool shows it: the reason where there is no value, the short
    // fraction beside the value.
    QString exact = Q(calc::ExactText(r.exact.value, digits, sep));
    // If the exact value is unavailable and a reason is given, the reason replaces the exact text.
    // Otherwise a non-empty fraction is appended in parentheses after the exact text.
    if (r.exact.value.status == exact::Status::Unavailable && !r.exact.reason.empty()) exact = Q(r.exact.reason);
    else if (!r.exact.fraction.empty()) exact += QStringLiteral(" (") + Q(r.exact.fraction) + QStringLiteral(")");
    return {name, Q(calc::ValueText(*r.value, digits, sep)), exact, Q(calc::ExactText(r.split.method, digits, sep)),
            Q(calc::ExactText(r.split.rounding, digits, sep))};
}

}  // namespace

NumbersPanel::NumbersPanel(QWidget* parent)
    : QWidget(parent),
      integral_(new QLabel(this)),
      table_(new QTableWidget(0, static_cast<int>(kColumns.size()), this)) {
    integral_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // No fixed name: a label's name is its text, which a screen reader then
    // reads, and announces when the value changes.
    integral_->setAccessibleDescription(QStringLiteral("Integrale esatto"));
    table_->setHorizontalHeaderLabels(kColumns);
    // Cells can be selected one at a time but never edited.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->verticalHeader()->hide();
    // Columns fit their contents, and the last column takes any spare width.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAccessibleName(QStringLiteral("Valori ed errori delle regole scelte"));
    table_->setMinimumHeight(120);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(integral_);
    // With stretch factor 1 the table takes all the extra height, and the label keeps its natural
    // height.
    layout->addWidget(table_, 1);
}

void NumbersPanel::Show(const calc::Row& row, RuleSet chosen, calc::Digits digits, const std::string& separator) {
    integral_->setText(QStringLiteral("Integrale esatto = ") + Q(calc::ExactText(row.integral, digits, separator)));
    // Clearing first means no row from the previous request survives; new rows are then appended
    // in the order of row.rules.
    table_->setRowCount(0);
    for (const calc::RuleRow& r : row.rules) {
        if (!chosen.Has(r.rule)) continue;
        const int at = table_->rowCount();
        table_->insertRow(at);
        const QStringList cells = CellsOf(r, row, digits, separator);
        // The table takes ownership of each new item.
        for (int c = 0; c < cells.size(); ++c) table_->setItem(at, c, new QTableWidgetItem(cells[c]));
    }
}

QString NumbersPanel::Cell(int row, int column) const {
    const QTableWidgetItem* item = table_->item(row, column);
    // A cell outside the table, or one never filled, gives an empty string.
    return item ? item->text() : QString();
}

QString NumbersPanel::IntegralText() const {
    return integral_->text();
}

int NumbersPanel::RuleCount() const {
    return table_->rowCount();
}

}  // namespace qx::explorer
