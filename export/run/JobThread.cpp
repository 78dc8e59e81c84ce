/*
 * Runs an export or a conferência on a QThread made for each Start; the job writes into outcome_,
 * and the finished handler hands it to `done` on the starting thread's event loop. Stop requests
 * the shared RunStop and cancels the running statement. thread_ is reset only in that handler, so
 * Running stays true and a second Start throws until `done` is called.
 */
#include "export/run/JobThread.h"

#include "database/Connection.h"

#include <QObject>
#include <QThread>
#include <exception>
#include <stdexcept>

namespace lrf {

namespace {

void RunJob(JobKind kind, const JobRequest& request, TCRSQLConnection& connection, TSQLClientDataSet& cds1,
            ExportSink& sink, const RegionalSettings& regional, ExportResult& result) {
    if (kind == JobKind::Export) {
        RunExport(request, connection, cds1, sink, regional, result);
        return;
    }
    // A check starts from an empty result, so nothing of an earlier job remains. With no bimester
    // it returns with ran false, the sink having been told.
    result = ExportResult();
    const auto bimester = BimesterChosen(request, sink);
    if (!bimester)
        return;
    const CheckRequest check = CheckRequestFor(request, *bimester);
    result.ran = true;
    // The Snapshot lives until the function returns, so CheckFiles runs while it is held.
    const TCRSQLConnection::Snapshot snapshot(connection);
    result.report = CheckFiles(check, connection, regional);
}

} // namespace

JobThread::JobThread() = default;

JobThread::~JobThread() {
    if (thread_) {
        Stop();
        thread_->wait();
    }
}

void JobThread::Start(JobKind kind, JobRequest request, TCRSQLConnection& connection, TSQLClientDataSet& cds1,
                      ExportSink& sink, const RegionalSettings& regional,
                      std::function<void(const JobOutcome&)> done) {
    if (thread_)
        throw std::logic_error("a job is already going");
    stop_ = std::make_unique<RunStop>();
    request.stop = stop_.get();
    connection_ = &connection;
    outcome_ = JobOutcome();
    thread_.reset(
        QThread::create([this, kind, request = std::move(request), &connection, &cds1, &sink, regional] {
            try {
                RunJob(kind, request, connection, cds1, sink, regional, outcome_.result);
            } catch (...) {
                outcome_.failed = true;
                outcome_.error = std::current_exception();
            }
            // Once stopped, whatever ended the job (a cancelled statement's error too) is the stop; a run
            // that wrote every file before it is not cut, and a check cut anywhere has no report to trust.
            if (stop_->Requested() && (outcome_.failed || kind == JobKind::Check)) {
                outcome_.failed = false;
                outcome_.error = nullptr;
                outcome_.interrupted = true;
            }
        }));
    receiver_ = std::make_unique<QObject>();
    // receiver_ is the context object, so the handler runs on the thread that called Start and is
    // dropped if this object goes first. wait lets the thread fully return before it is reset, and
    // connection_ is cleared before `done` may start another job.
    QObject::connect(thread_.get(), &QThread::finished, receiver_.get(), [this, done = std::move(done)] {
        thread_->wait();
        thread_.reset();
        connection_ = nullptr;
        done(outcome_);
    });
    thread_->start();
}

void JobThread::Stop() noexcept {
    if (!thread_)
        return;
    stop_->Request();
    connection_->Cancel();
}

} // namespace lrf
