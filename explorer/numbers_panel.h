// The numbers of one request: for each chosen rule its computed value, its
// exact value (and fraction, where short), the method error and the
// rounding error; above them the exact integral.  The texts are the tool's
// (`quadrivex-calc --exact`), with the separator the window gives.
#pragma once

#include <QWidget>
#include <string>

#include "core/rule.h"
#include "tools/options.h"
#include "tools/report.h"

class QLabel;
class QTableWidget;

namespace qx::explorer {

class NumbersPanel : public QWidget {
    Q_OBJECT
public:
    explicit NumbersPanel(QWidget* parent = nullptr);

    void Show(const calc::Row& row, RuleSet chosen, calc::Digits digits, const std::string& separator);
    // The text of a cell (row per chosen rule, in the order of kAllRules;
    // columns: name, computed, exact, method, rounding), for the tests.
    QString Cell(int row, int column) const;
    QString IntegralText() const;
    int RuleCount() const;

private:
    QLabel* integral_;
    QTableWidget* table_;
};

}  // namespace qx::explorer
