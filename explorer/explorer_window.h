// The explorer's main window: the request (k, a, b read exactly as the
// window reads them, n on a doubling scale, the rules to show), the
// picture of the chosen rules, the numbers of each rule with its error
// split, and a tab with the convergence plot.  Every computation runs off
// the GUI thread; a new input cancels the one it makes stale.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <string>

#include "core/rule.h"
#include "explorer/calculator.h"
#include "tools/options.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace qx::explorer {

class ConvergenceTab;
class DoublingSpinBox;
class NumbersPanel;
class PictureView;
class StepsControl;

class ExplorerWindow : public QMainWindow {
    Q_OBJECT
public:
    // Entries are read, and numbers shown, with `separator`: the window's
    // own, given by the program.
    explicit ExplorerWindow(std::string separator = ".", QWidget* parent = nullptr);

    // The parts the tests and the benchmark drive.
    QLineEdit* Entry(int which) const { return entries_[which]; }  // 0 k, 1 a, 2 b
    QLabel* EntryError(int which) const { return errors_[which]; }
    StepsControl* Steps() const { return steps_; }
    QCheckBox* RuleBox(Rule rule) const { return ruleBoxes_[static_cast<std::size_t>(rule)]; }
    NumbersPanel* Numbers() const { return numbers_; }
    PictureView* View() const { return view_; }
    ConvergenceTab* Convergence() const { return convergence_; }
    Calculator& Calc() { return calculator_; }
    DoublingSpinBox* PlayLimit() const { return playLimit_; }
    QPushButton* PlayButton() const { return play_; }
    bool Playing() const { return playTimer_.isActive(); }
    RuleSet ChosenRules() const;
    // The request the numbers on show belong to (empty before the first).
    const calc::Row& Shown() const { return shown_; }

    // Empty on success, otherwise the message.
    QString ExportPicture(const QString& path) const;
    QString ExportNumbers(const QString& path) const;
    QString ExportConvergence(const QString& path) const;

    void SaveSettings() const;
    void Recompute();
    void TogglePlay();
    void StepPlay();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* MakeRequestPanel();
    QWidget* MakeRulesBox();
    QWidget* MakePlayBar();
    void MakeMenus();
    void LoadSettings();
    bool ReadEntriesBeside();
    EntryTexts Texts() const;
    void OnFinished();
    void OnProgress(double share);
    void ShowNumbers();
    void ExportWithDialog(const QString& title, const QString& filters,
                          QString (ExplorerWindow::*write)(const QString&) const);
    void ShowGuide();
    void ShowAbout();

    std::array<QLineEdit*, 3> entries_{};
    std::array<QLabel*, 3> errors_{};
    std::array<QCheckBox*, kAllRules.size()> ruleBoxes_{};
    StepsControl* steps_;
    QCheckBox* fullDigits_;
    NumbersPanel* numbers_;
    PictureView* view_;
    ConvergenceTab* convergence_;
    QTabWidget* tabs_;
    QLabel* status_;
    QProgressBar* progress_;
    QPushButton* play_;
    DoublingSpinBox* playLimit_;
    QTimer playTimer_;
    QTimer progressDelay_;
    Calculator calculator_;
    calc::Row shown_;
    const std::string separator_;
};

}  // namespace qx::explorer
