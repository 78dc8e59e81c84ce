#include "InterruptibleRun.h"

#include "signals/TerminationSignals.h"

#include <QEventLoop>
#include <cstdio>
#include <exception>

namespace lrf::cli {

void TakeOverSignals() {
    if (TerminationSignals* watcher = TerminationSignals::Instance())
        watcher->TakeOver();
}

std::optional<int> ReceivedSignal() {
    const TerminationSignals* watcher = TerminationSignals::Instance();
    if (watcher == nullptr || watcher->Received() == 0)
        return std::nullopt;
    return watcher->Received();
}

int ReportInterruption(int signal) {
    std::fprintf(stderr, "lrf-export: interrompido (%s)\n", SignalName(signal));
    std::fflush(stderr);
    return ExitCodeForSignal(signal);
}

ExportOutcome RunUntilSignal(RunSession& session, const RunChoice& choice, ExportSink& sink) {
    ExportOutcome outcome;
    if (ReceivedSignal()) {
        outcome.interrupted = true;
        return outcome;
    }
    QEventLoop loop;
    ExportThread thread;
    session.StartRun(thread, choice, sink, [&](const ExportOutcome& ended) {
        outcome = ended;
        loop.quit();
    });
    if (TerminationSignals* watcher = TerminationSignals::Instance())
        watcher->OnSignal([&](int) { thread.Stop(); });
    loop.exec();
    if (TerminationSignals* watcher = TerminationSignals::Instance())
        watcher->OnSignal(nullptr);
    return outcome;
}

} // namespace lrf::cli
