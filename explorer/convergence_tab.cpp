/*
 * Start turns the two spin boxes into a doubling series of n, stores it with the rules in a fresh
 * Job and runs Run on the pool. Run computes one row per n in order and posts each to the GUI
 * thread through inbox_, where Add appends it, redraws the errors and moves the bar, and End
 * closes the run. Stop sets the cancel flag and drops job_; every GUI-side handler compares its
 * job with job_, so whatever a stopped run still posts is ignored.
 */
#include "explorer/convergence_tab.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstddef>
#include <limits>
#include <numeric>

#include "errors/errors.h"
#include "explorer/command_texts.h"
#include "explorer/picture_view.h"
#include "explorer/pictures.h"
#include "explorer/steps_control.h"

namespace qx::explorer {

struct ConvergenceTab::Job {
    Control control;
    std::vector<std::int32_t> series;
    RuleSet rules;
    double total = 0;  // steps of the whole series: the work, roughly
};

// Doubles in 64 bits so stepping past the int32 maximum cannot overflow. Example: first 3, last 20
// gives 3, 6, 12, then 20; first 0 starts at 1; first above last gives just {last}.
std::vector<std::int32_t> DoublingSeries(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> series;
    for (std::int64_t n = std::max(first, 1); n <= last; n *= 2) series.push_back(static_cast<std::int32_t>(n));
    if (series.empty() || series.back() != last) series.push_back(last);
    return series;
}

ConvergenceTab::ConvergenceTab(QWidget* parent)
    : QWidget(parent),
      first_(new DoublingSpinBox(this)),
      last_(new DoublingSpinBox(this)),
      start_(new QPushButton(QStringLiteral("&Avvia"), this)),
      stop_(new QPushButton(QStringLiteral("In&terrompi"), this)),
      progress_(new QProgressBar(this)),
      status_(new QLabel(this)),
      view_(new PictureView(this)) {
    // One thread: a restarted run's task waits in the queue until the stopped one sees its flag
    // and returns.
    pool_.setMaxThreadCount(1);
    for (DoublingSpinBox* box : {first_, last_}) box->setRange(1, std::numeric_limits<std::int32_t>::max());
    first_->setValue(1);
    last_->setValue(std::numeric_limits<std::int32_t>::max());
    first_->setAccessibleName(QStringLiteral("Primo n della serie"));
    last_->setAccessibleName(QStringLiteral("Ultimo n della serie"));
    start_->setAccessibleName(QStringLiteral("Avvia il calcolo della convergenza"));
    stop_->setAccessibleName(QStringLiteral("Interrompi il calcolo della convergenza"));
    progress_->setAccessibleName(QStringLiteral("Avanzamento della convergenza"));
    status_->setAccessibleDescription(QStringLiteral("Stato della convergenza"));  // its text is its name
    view_->setAccessibleName(QStringLiteral("Grafico della convergenza"));
    stop_->setEnabled(false);
    progress_->setRange(0, 1000);
    progress_->setValue(0);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Da n ="), first_);
    form->addRow(QStringLiteral("&fino a n = (raddoppiando)"), last_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addWidget(progress_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(status_);
    layout->addWidget(view_, 1);
    connect(start_, &QPushButton::clicked, this, &ConvergenceTab::Start);
    connect(stop_, &QPushButton::clicked, this, &ConvergenceTab::Stop);
}

// The worker posts to inbox_ through this object, so it is stopped and waited for before the
// members are destroyed.
ConvergenceTab::~ConvergenceTab() {
    Stop();
    pool_.waitForDone();
}

void ConvergenceTab::Start() {
    Stop();
    rows_.clear();
    view_->ClearPicture();
    auto job = std::make_shared<Job>();
    job->series = DoublingSeries(first_->value(), last_->value());
    job->rules = rules_;
    job->total = std::accumulate(job->series.begin(), job->series.end(), 0.0);
    job_ = job;
    // Set before StartTask so the worker has its callback from its very first poll.
    job->control.progress = QueuedProgress(
        inbox_, job, [this](const std::shared_ptr<Job>& held, double share) { ShowProgress(held, share); });
    start_->setEnabled(false);
    stop_->setEnabled(true);
    progress_->setValue(0);
    status_->setText(commands::Text(texts::kComputing));
    // texts_ is copied now, so a SetEntries during a run affects only the next run.
    StartTask(pool_, [this, job, texts = texts_] { Run(job, texts, job->rules); });
}

void ConvergenceTab::Stop() {
    if (!job_) return;
    job_->control.cancel = true;
    job_.reset();
    start_->setEnabled(true);
    stop_->setEnabled(false);
    // Counts the rows received so far; any still posted after this are dropped by Add.
    status_->setText(QStringLiteral("Interrotto: %1 punti").arg(rows_.size()));
    emit RunEnded();
}

// Runs on the pool thread. A row carrying an entry or request error is still posted as a point; on
// EAbort it returns without End, since Stop has already reset the buttons and status.
void ConvergenceTab::Run(const std::shared_ptr<Job>& job, EntryTexts texts, RuleSet rules) {
    for (std::int32_t n : job->series) {
        texts.n = std::to_string(n);
        try {
            auto row = std::make_shared<calc::Row>(ComputeRow(texts, rules, job->control));
            PostCall(inbox_, [this, job, row] { Add(job, std::move(*row)); });
        } catch (const EAbort&) {
            return;
        }
    }
    PostCall(inbox_, [this, job] { End(job); });
}

void ConvergenceTab::Add(const std::shared_ptr<Job>& job, calc::Row row) {
    if (job != job_) return;
    rows_.push_back(std::move(row));
    Redraw(job->rules);
    // A zero share puts the bar exactly at the weight of the finished points.
    ShowProgress(job, 0);
    emit PointAdded();
}

// Weights each point by its n. Example: series {3, 6, 12, 20}, total 41, two rows in, share 0.5:
// done is 9, next 12, so the bar reads 1000·(9 + 6)/41 = 365. Once every point is in, next is 0.
void ConvergenceTab::ShowProgress(const std::shared_ptr<Job>& job, double share) {
    if (job != job_ || job->total <= 0) return;
    const std::size_t had = std::min(rows_.size(), job->series.size());
    const double done =
        std::accumulate(job->series.begin(), job->series.begin() + static_cast<std::ptrdiff_t>(had), 0.0);
    const double next = had < job->series.size() ? job->series[had] : 0;
    progress_->setValue(static_cast<int>(1000 * (done + share * next) / job->total));
}

void ConvergenceTab::End(const std::shared_ptr<Job>& job) {
    if (job != job_) return;
    job_.reset();
    progress_->setValue(progress_->maximum());
    start_->setEnabled(true);
    stop_->setEnabled(false);
    status_->setText(QStringLiteral("Completato: %1 punti").arg(rows_.size()));
    emit RunEnded();
}

void ConvergenceTab::Redraw(RuleSet rules) {
    // When ErrorsOf yields no picture, the previous one stays on show.
    if (const auto picture = ErrorsOf(rows_, rules, texts_.separator)) view_->SetPicture(*picture);
}

}  // namespace qx::explorer
