/*
 * Runs RunExport on a QThread made for each Start; the run writes into outcome_, and the finished
 * handler passes it to `done` on the starting thread's event loop. Stop requests the shared
 * RunStop and cancels the running statement. Any failure under a requested stop becomes an
 * interruption. thread_ is reset only in that handler, so a second Start throws until then.
 */
#include "export/run/ExportThread.h"

#include "database/Connection.h"

#include <QObject>
#include <QThread>
#include <exception>
#include <stdexcept>

namespace lrf {

ExportThread::ExportThread() = default;

ExportThread::~ExportThread() {
    if (thread_) {
        Stop();
        thread_->wait();
    }
}

void ExportThread::Start(ExportRequest request, TCRSQLConnection& connection, TSQLClientDataSet& cds1,
                         ExportSink& sink, const RegionalSettings& regional,
                         std::function<void(const ExportOutcome&)> done) {
    if (thread_)
        throw std::logic_error("an export run is already going");
    stop_ = std::make_unique<RunStop>();
    request.stop = stop_.get();
    connection_ = &connection;
    outcome_ = ExportOutcome();
    // The request is moved in with its stop pointer already set, so the run polls the same RunStop
    // that Stop requests.
    thread_.reset(QThread::create([this, request = std::move(request), &connection, &cds1, &sink, regional] {
        try {
            RunExport(request, connection, cds1, sink, regional, outcome_.result);
        } catch (...) {
            outcome_.failed = true;
            outcome_.error = std::current_exception();
        }
        // Once stopped, whatever ended the run (a cancelled statement's error too) is the stop.
        if (stop_->Requested() && outcome_.failed) {
            outcome_.failed = false;
            outcome_.error = nullptr;
            outcome_.interrupted = true;
        }
    }));
    receiver_ = std::make_unique<QObject>();
    QObject::connect(thread_.get(), &QThread::finished, receiver_.get(), [this, done = std::move(done)] {
        // wait makes sure the thread has returned before it is destroyed.
        thread_->wait();
        thread_.reset();
        connection_ = nullptr;
        done(outcome_);
    });
    thread_->start();
}

void ExportThread::Stop() noexcept {
    if (!thread_)
        return;
    stop_->Request();
    connection_->Cancel();
}

} // namespace lrf
