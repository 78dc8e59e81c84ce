#pragma once
// One job, an export run or a conferência, on a thread of its own, so that the thread that starts it goes
// on handling its events (a window repaints, a signal is noticed) while a statement runs. The connection
// and the dataset belong to the job from Start until `done` is called; the sink is called on the job's
// thread.
#include "export/base/RunStop.h"
#include "export/run/ExportRun.h"

#include <exception>
#include <functional>
#include <memory>

class QObject;
class QThread;

namespace lrf {

enum class JobKind {
    Export, // the run, and its conferência when the request asks for it
    Check,  // the conferência of the files already in the folder
};

struct JobOutcome {
    ExportResult result;      // a run's, also when it ended early; a check's report is result.report
    bool interrupted = false; // ended by Stop(): no summary, the file being written discarded
    bool failed = false;      // ended by an error outside a file's guard
    std::exception_ptr error; // that error, to be rethrown where it is told
};

class JobThread {
public:
    JobThread();
    // Stops a job still going and waits for it.
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // `done` is called from the event loop of the calling thread once the job has ended; the job counts
    // as going until then. No bimester chosen: the sink is told, and the job ends without running.
    void Start(JobKind kind, JobRequest request, TCRSQLConnection& connection, TSQLClientDataSet& cds1,
               ExportSink& sink, const RegionalSettings& regional,
               std::function<void(const JobOutcome&)> done);
    bool Running() const { return thread_ != nullptr; }
    // On the calling thread: the statement in progress is cancelled and the job ends at once.
    void Stop() noexcept;

private:
    std::unique_ptr<QThread> thread_;
    std::unique_ptr<RunStop> stop_;
    TCRSQLConnection* connection_ = nullptr;
    JobOutcome outcome_;
    std::unique_ptr<QObject> receiver_; // `done` goes with it, should this object go first
};

} // namespace lrf
