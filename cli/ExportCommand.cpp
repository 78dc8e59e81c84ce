// lrf-export's export: the run of the window's "Exportar", and its conferência with --conferencia.
#include "Commands.h"
#include "ConsoleSink.h"
#include "FileCheckCommand.h"
#include "InterruptibleRun.h"
#include "RunContext.h"
#include "Terminal.h"
#include "export/base/ExportError.h"
#include "export/history/FolderLock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <exception>

namespace lrf::cli {

using namespace Qt::StringLiterals;

namespace {

// The run makes the output folder's last level only: the folder above it, when it is missing.
QString MissingParent(const QString& folderText) {
    // The text is trimmed first, so " /tmp/LRF/ " is tested as "/tmp/LRF/". The root, or a folder
    // that already exists, has no missing parent.
    const QDir folder(folderText.trimmed());
    if (folderText.trimmed() == QDir::separator() || folder.exists())
        return {};
    // For "/tmp/a/LRF/", absolutePath gives "/tmp/a/LRF" and its own absolutePath gives "/tmp/a".
    // That parent is reported, in native separators, only if it does not exist.
    const QString parent = QFileInfo(folder.absolutePath()).absolutePath();
    return QFileInfo::exists(parent) ? QString() : QDir::toNativeSeparators(parent);
}

} // namespace

int ExportCommand(RunSession& session, const Options& options) {
    JobRequest request;
    // A refusal from PrepareJob is already printed, and its exit code is returned as is.
    if (const auto refused = PrepareJob(session, options, request))
        return *refused;
    request.checkFiles = options.checkAfterRun;
    if (const QString missing = MissingParent(request.folderText); !missing.isEmpty()) {
        PrintError(u"lrf-export: a pasta "_s + missing +
                   u" não existe: a pasta de saída só é criada dentro de uma pasta que já existe"_s);
        return kExitStartupFailed;
    }
    // The context line goes out before the run, so even a run that fails at once is labelled in
    // the log.
    PrintLine(RunContextLine(session.Complete(request), QDateTime::currentDateTime()));

    // Progress is drawn only when standard error is a terminal, so a redirected stderr gets no
    // progress lines.
    ConsoleSink sink(IsTerminal(stderr));
    QStringList notProduced; // after the error that ended the run, the files it did not produce
    try {
        const JobOutcome outcome = RunUntilSignal(session, JobKind::Export, request, sink);
        // This is filled before the interruption and failure checks, so the catch blocks below can
        // list the files that a rethrown error left unproduced.
        notProduced = NotProducedLines(outcome.result);
        if (outcome.interrupted) {
            sink.EraseProgress();
            // Progress is erased before the interruption message, and the unproduced files are
            // listed after it.
            const int exitCode = ReportInterruption(*ReceivedSignal());
            PrintErrors(notProduced);
            return exitCode;
        }
        if (outcome.failed)
            std::rethrow_exception(outcome.error);
        const ExportResult& result = outcome.result;
        if (result.report)
            PrintReport(*result.report);
        // Whatever befalls the copy, the run ends as it would have.
        if (options.keepHistory)
            if (const auto failure = session.KeepLastRun(result))
                PrintError(u"lrf-export: "_s + *failure);
        // A failed file outranks the check's verdict, and a run without a report ends with
        // success. For example, filesFailed 1 gives kExitFileFailed even when the report is
        // Sendable.
        const int exitCode = result.filesFailed != 0 ? kExitFileFailed
                             : result.report         ? CheckExitCode(*result.report)
                                                     : kExitSuccess;
        if (result.report && options.reportFile)
            return SaveReportFile(*result.report, *options.reportFile, exitCode);
        return exitCode;
    } catch (const FolderInUse& error) {
        sink.EraseProgress();
        PrintError(u"lrf-export: "_s + ErrorMessageText(error.what()));
        return kExitStartupFailed;
    } catch (const StatementError& error) {
        sink.EraseProgress();
        PrintError(ErrorMessageText(error.what()));
        PrintError(u"lrf-export: "_s + QString::fromStdString(error.Detail()));
        PrintErrors(notProduced);
        return kExitRunError;
    } catch (const std::exception& error) {
        sink.EraseProgress();
        PrintError(ErrorMessageText(error.what()));
        PrintErrors(notProduced);
        return kExitRunError;
    }
}

} // namespace lrf::cli
