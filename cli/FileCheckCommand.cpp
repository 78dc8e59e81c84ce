/*
 * Turns a CheckReport into console text, exit codes and an optional saved file, and runs the
 * check-only mode. CheckCommand uses PrepareJob's request, runs a JobKind::Check job through
 * RunUntilSignal without progress, and prints the report. CheckExitCode maps the report's verdict
 * to the exit code. SaveReportFile may turn that code into a failure when the file cannot be
 * written.
 */
#include "FileCheckCommand.h"

#include "CommandLine.h"
#include "Commands.h"
#include "ConsoleSink.h"
#include "InterruptibleRun.h"
#include "export/base/ExportError.h"
#include "report/ReportDocument.h"

#include <cstdio>
#include <exception>

namespace lrf::cli {

using namespace Qt::StringLiterals;

void PrintReport(const CheckReport& report) {
    // The leading blank line separates the report from the export's log lines printed before it.
    const QByteArray bytes = (u"\n"_s + report.Text()).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

int CheckExitCode(const CheckReport& report) {
    // A report with nothing checked ends like a sendable one, with kExitSuccess.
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
    // The file name alone picks PDF or text. The writer fills reason when it returns false.
    if (IsPdfName(path) ? WriteReportPdf(report, path, &reason) : WriteReportText(report, path, &reason))
        return exitCode;
    const QByteArray bytes =
        (u"lrf-export: não foi possível gravar o relatório em %1: %2\n"_s.arg(path, reason)).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    // A save failure only turns success into kExitRunError. For example, kExitCheckPending stays
    // kExitCheckPending.
    return exitCode == kExitSuccess ? kExitRunError : exitCode;
}

// The files as they lie in the folder, writing nothing but --relatorio's file. Returns CheckExitCode, 3
// when the check could not start, 128 + n when signal n ended it.
int CheckCommand(RunSession& session, const Options& options) {
    JobRequest request;
    if (const auto refused = PrepareJob(session, options, request))
        return *refused;
    // The check shows no progress, even on a terminal.
    ConsoleSink sink(false);
    const JobOutcome outcome = RunUntilSignal(session, JobKind::Check, std::move(request), sink);
    if (outcome.interrupted)
        return ReportInterruption(*ReceivedSignal()); // only a signal stops it
    if (outcome.failed) {
        try {
            std::rethrow_exception(outcome.error);
        } catch (const std::exception& failure) {
            PrintError(ErrorMessageText(failure.what()));
            // Any error of the check job itself is reported as kExitStartupFailed.
            return kExitStartupFailed;
        }
    }
    const CheckReport& report = *outcome.result.report;
    const QByteArray bytes = report.Text().toUtf8();
    // Unlike PrintReport, the text has no leading blank line, since no log precedes it in this
    // mode.
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    return options.reportFile ? SaveReportFile(report, *options.reportFile, CheckExitCode(report))
                              : CheckExitCode(report);
}

} // namespace lrf::cli
