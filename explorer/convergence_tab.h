// The second tab: the errors of the end sums against n over a range the
// user picks, n doubling from its first value to its last, computed in the
// background point by point with progress and a stop button.
#pragma once

#include <QThreadPool>
#include <QWidget>
#include <memory>
#include <vector>

#include "explorer/computation.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qx::explorer {

class DoublingSpinBox;
class PictureView;

// n = first, 2·first, 4·first, … up to last, and last itself.
std::vector<std::int32_t> DoublingSeries(std::int32_t first, std::int32_t last);

class ConvergenceTab : public QWidget {
    Q_OBJECT
public:
    explicit ConvergenceTab(QWidget* parent = nullptr);
    ~ConvergenceTab() override;

    // The entries k, a and b, their separator and the rules the next run
    // takes (n is the tab's own).  The plot shows numbers with that separator.
    void SetEntries(const EntryTexts& texts, RuleSet rules) {
        texts_ = texts;
        rules_ = rules;
    }
    void Start();
    void Stop();
    bool Running() const { return job_ != nullptr; }
    const std::vector<calc::Row>& Rows() const { return rows_; }
    PictureView* View() const { return view_; }
    DoublingSpinBox* First() const { return first_; }
    DoublingSpinBox* Last() const { return last_; }

signals:
    void PointAdded();
    void RunEnded();

private:
    struct Job;
    void Run(const std::shared_ptr<Job>& job, EntryTexts texts, RuleSet rules);
    void Add(const std::shared_ptr<Job>& job, calc::Row row);
    void ShowProgress(const std::shared_ptr<Job>& job, double share);
    void End(const std::shared_ptr<Job>& job);
    void Redraw(RuleSet rules);

    EntryTexts texts_;
    RuleSet rules_{Rule::Left, Rule::Right};
    DoublingSpinBox* first_;
    DoublingSpinBox* last_;
    QPushButton* start_;
    QPushButton* stop_;
    QProgressBar* progress_;
    QLabel* status_;
    PictureView* view_;
    std::vector<calc::Row> rows_;
    std::shared_ptr<Job> job_;
    Inbox inbox_;  // rows and progress arrive here
    QThreadPool pool_;
};

}  // namespace qx::explorer
