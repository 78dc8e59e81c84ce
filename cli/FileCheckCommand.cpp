#include "FileCheckCommand.h"

#include "CommandLine.h"
#include "InterruptibleRun.h"
#include "database/Connection.h"
#include "export/base/ExportError.h"
#include "report/ReportDocument.h"
#include "signals/TerminationSignals.h"

#include <cstdio>
#include <exception>

namespace lrf::cli {

using namespace Qt::StringLiterals;

void PrintReport(const CheckReport& report) {
    const QByteArray bytes = (u"\n"_s + report.Text()).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

int CheckExitCode(const CheckReport& report) {
    switch (report.Result()) {
    case Verdict::NotSendable:
        return kExitCheckFailed;
    case Verdict::Pending:
        return kExitCheckPending;
    case Verdict::NothingChecked:
    case Verdict::Sendable:
        break;
    }
    return kExitSuccess;
}

int SaveReportFile(const CheckReport& report, const QString& path, int exitCode) {
    QString reason;
    if (IsPdfName(path) ? WriteReportPdf(report, path, &reason) : WriteReportText(report, path, &reason))
        return exitCode;
    const QByteArray bytes =
        (u"lrf-export: não foi possível gravar o relatório em %1: %2\n"_s.arg(path, reason)).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    return exitCode == kExitSuccess ? kExitRunError : exitCode;
}

// The check runs on a thread of its own while this one waits for a signal: a signal cancels the
// statement in progress, the reading stops at its next chunk of a file, and the program ends at once.
int CheckFolder(RunSession& session, const RunChoice& choice, const std::optional<QString>& reportFile) {
    if (const auto signal = ReceivedSignal())
        return ReportInterruption(*signal);
    RunStop stop;
    TerminationSignals* watcher = TerminationSignals::Instance();
    if (watcher != nullptr)
        watcher->OnSignal([&](int) {
            stop.Request();
            session.Connection().Cancel();
        });
    std::optional<CheckReport> report;
    try {
        report = session.Check(session.CheckRequestFor(choice), stop);
    } catch (const std::exception& failure) {
        if (watcher != nullptr)
            watcher->OnSignal(nullptr);
        const QByteArray bytes = (ErrorMessageText(failure.what()) + u'\n').toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
        return kExitStartupFailed;
    }
    if (watcher != nullptr)
        watcher->OnSignal(nullptr);
    if (!report)
        return ReportInterruption(watcher->Received()); // only the watcher requests the stop
    const QByteArray bytes = report->Text().toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    return reportFile ? SaveReportFile(*report, *reportFile, CheckExitCode(*report)) : CheckExitCode(*report);
}

} // namespace lrf::cli
