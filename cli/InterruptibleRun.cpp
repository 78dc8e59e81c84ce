/*
 * Runs a job on its own thread while the main thread waits in an event loop, and turns a
 * termination signal into an interruption. It relies on the process-wide TerminationSignals
 * watcher and treats a missing watcher as no signal. RunUntilSignal installs a handler that stops
 * the thread, waits for the job's completion callback, and removes the handler again before its
 * locals go away.
 */
#include "InterruptibleRun.h"

#include "signals/TerminationSignals.h"

#include <QEventLoop>
#include <cstdio>
#include <exception>
#include <utility>

namespace lrf::cli {

void TakeOverSignals() {
    if (TerminationSignals* watcher = TerminationSignals::Instance())
        watcher->TakeOver();
}

std::optional<int> ReceivedSignal() {
    const TerminationSignals* watcher = TerminationSignals::Instance();
    // Received() of 0 means that no signal came.
    if (watcher == nullptr || watcher->Received() == 0)
        return std::nullopt;
    return watcher->Received();
}

int ReportInterruption(int signal) {
    std::fprintf(stderr, "lrf-export: interrompido (%s)\n", SignalName(signal));
    std::fflush(stderr);
    return ExitCodeForSignal(signal);
}

JobOutcome RunUntilSignal(RunSession& session, JobKind kind, JobRequest request, ExportSink& sink) {
    JobOutcome outcome;
    // The session is never started when a signal came earlier. The outcome then carries no result.
    if (ReceivedSignal()) {
        outcome.interrupted = true;
        return outcome;
    }
    QEventLoop loop;
    JobThread thread;
    // The callback stores the outcome and quits the loop. loop.exec below returns only then, even
    // after a signal, because Stop only asks the thread to end.
    session.Start(thread, kind, std::move(request), sink, [&](const JobOutcome& ended) {
        outcome = ended;
        loop.quit();
    });
    if (TerminationSignals* watcher = TerminationSignals::Instance())
        watcher->OnSignal([&](int) { thread.Stop(); });
    loop.exec();
    // The handler captures the local thread by reference, so it is removed before this function
    // returns.
    if (TerminationSignals* watcher = TerminationSignals::Instance())
        watcher->OnSignal(nullptr);
    return outcome;
}

} // namespace lrf::cli
