// lrf-export: the export run of the window, without a window.
#include "CommandLine.h"
#include "ConsoleSink.h"
#include "FileCheckCommand.h"
#include "InterruptibleRun.h"
#include "RunContext.h"
#include "Terminal.h"
#include "database/Startup.h"
#include "export/base/ExportError.h"
#include "export/base/Regional.h"
#include "export/run/DefaultFolders.h"
#include "export/run/FolderLock.h"
#include "export/run/FolderText.h"
#include "export/run/RunSession.h"
#include "settings/Installation.h"
#include "signals/TerminationSignals.h"
#include "translations/QtTranslations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

void PrintError(const QString& message) {
    const QByteArray bytes = (message + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

void PrintErrors(const QStringList& lines) {
    for (const QString& line : lines)
        PrintError(u"lrf-export: "_s + line);
}

void PrintLine(const QString& line) {
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

// The run makes the output folder's last level only: the folder above it, when it is missing.
QString MissingParent(const QString& folderText) {
    const QDir folder(folderText.trimmed());
    if (folderText.trimmed() == QDir::separator() || folder.exists())
        return {};
    const QString parent = QFileInfo(folder.absolutePath()).absolutePath();
    return QFileInfo::exists(parent) ? QString() : QDir::toNativeSeparators(parent);
}

int UsageFailure(const QString& message) {
    PrintError(u"lrf-export: "_s + message);
    PrintError(lrf::cli::UsageLine());
    return lrf::cli::kExitUsage;
}

// The start-up messages are the window's; the driver message separates its lines with a lone "\r".
QString StartupMessage(const lrf::StartupResult& startup) {
    using Outcome = lrf::StartupResult::Outcome;
    switch (startup.outcome) {
    case Outcome::DriverMissing:
        return QString::fromUtf8(lrf::kMissingDriverMessage).replace(u'\r', u'\n');
    case Outcome::DatabaseNotFound:
        return QString::fromUtf8(lrf::kDatabaseNotFoundMessage);
    case Outcome::OpenFailed:
        return lrf::ErrorMessageText(startup.openError.c_str());
    case Outcome::Connected:
        break;
    }
    return {};
}

// What the history keeps of this database and year, newest first.
void PrintHistory(const lrf::RunSession& session) {
    PrintLine(u"Histórico: "_s + QDir::toNativeSeparators(session.HistoryFolder()));
    const std::vector<lrf::history::KeptRun> runs = session.KeptRuns();
    if (runs.empty()) {
        PrintLine(u"Nenhuma exportação guardada deste banco e exercício."_s);
        return;
    }
    PrintLine(u"Bimestre  Gravado em           Conferência       Arquivos  Entidades"_s);
    for (const lrf::history::KeptRun& run : runs)
        PrintLine(u"%1º        "_s.arg(run.identity.bimester) + run.time.toString(u"dd/MM/yyyy HH:mm:ss"_s) +
                  u"  "_s + run.verdict.leftJustified(18) +
                  QString::number(run.files.size()).rightJustified(8) + u"  "_s + run.identity.entities +
                  (run.sent ? u"  (a que conta como enviada)"_s : QString()));
}

int Run(const lrf::cli::Options& options) {
    if (options.settingsFile) {
        const std::filesystem::path file(options.settingsFile->toStdU16String());
        // Without this check a mistyped name would read as an empty installation.
        if (!std::filesystem::is_regular_file(file)) {
            PrintError(u"Arquivo de configuração não encontrado: "_s + *options.settingsFile);
            return lrf::cli::kExitStartupFailed;
        }
        lrf::UseSettingsFile(file);
    }

    lrf::RunSession session;
    lrf::StartupResult startup;
    try {
        lrf::ApplyDesignTimeSettings(session.Connection());
        startup = session.StartUp(lrf::ExecutableFolder());
    } catch (const std::exception& error) {
        lrf::cli::TakeOverSignals();
        PrintError(lrf::ErrorMessageText(error.what()));
        return lrf::cli::kExitStartupFailed;
    }
    lrf::cli::TakeOverSignals();
    if (const auto signal = lrf::cli::ReceivedSignal())
        return lrf::cli::ReportInterruption(*signal);
    if (startup.outcome != lrf::StartupResult::Outcome::Connected) {
        PrintError(StartupMessage(startup));
        if (!startup.reason.empty())
            PrintError(u"lrf-export: "_s + lrf::ErrorMessageText(startup.reason.c_str()));
        return lrf::cli::kExitStartupFailed;
    }

    lrf::RunChoice choice;
    choice.bimester = options.bimester;
    choice.entityCodes = options.entityCodes;
    choice.files = options.ticked;
    choice.folderText = lrf::WithFinalSeparator(options.folderText.value_or(lrf::DefaultOutputFolder()));

    lrf::cli::ConsoleSink sink(lrf::cli::IsTerminal(stderr));
    QStringList notProduced; // after the error that ended the run, the files it did not produce
    try {
        const std::vector<lrf::EntityItem>& entities = session.ReadEntities();
        if (options.listEntities) {
            for (const lrf::EntityItem& entity : entities)
                PrintLine(QString::fromStdString(entity.text));
            return lrf::cli::kExitSuccess;
        }
        if (options.listHistory) {
            PrintHistory(session);
            return lrf::cli::kExitSuccess;
        }
        if (const auto missing = session.MissingEntityCode(options.entityCodes)) {
            QStringList codes;
            for (const lrf::EntityItem& entity : entities)
                codes << lrf::cli::EntityCodeText(entity);
            return UsageFailure(
                u"entidade %1 não encontrada na lista de entidades; as entidades são: %2"_s.arg(*missing).arg(
                    codes.isEmpty() ? u"nenhuma"_s : codes.join(u", "_s)));
        }

        if (const QString notice = lrf::DecimalSeparatorNotice(session.ReadRegionalSettings());
            !notice.isEmpty())
            PrintError(notice);
        if (options.checkOnly)
            return lrf::cli::CheckFolder(session, choice, options.reportFile);
        choice.checkFiles = options.checkAfterRun;
        if (const QString missing = MissingParent(choice.folderText); !missing.isEmpty()) {
            PrintError(u"lrf-export: a pasta "_s + missing +
                       u" não existe: a pasta de saída só é criada dentro de uma pasta que já existe"_s);
            return lrf::cli::kExitStartupFailed;
        }
        PrintLine(lrf::cli::RunContextLine(session.RequestFor(choice), QDateTime::currentDateTime()));
        const lrf::ExportOutcome outcome = lrf::cli::RunUntilSignal(session, choice, sink);
        notProduced = lrf::NotProducedLines(outcome.result);
        if (outcome.interrupted) {
            sink.EraseProgress();
            const int exitCode = lrf::cli::ReportInterruption(*lrf::cli::ReceivedSignal());
            PrintErrors(notProduced);
            return exitCode;
        }
        if (outcome.failed)
            std::rethrow_exception(outcome.error);
        const lrf::ExportResult& result = outcome.result;
        if (result.report)
            lrf::cli::PrintReport(*result.report);
        // Whatever befalls the copy, the run ends as it would have.
        if (options.keepHistory)
            if (const auto failure = session.KeepLastRun(result))
                PrintError(u"lrf-export: "_s + *failure);
        const int exitCode = result.filesFailed != 0 ? lrf::cli::kExitFileFailed
                             : result.report         ? lrf::cli::CheckExitCode(*result.report)
                                                     : lrf::cli::kExitSuccess;
        if (result.report && options.reportFile)
            return lrf::cli::SaveReportFile(*result.report, *options.reportFile, exitCode);
        return exitCode;
    } catch (const lrf::FolderInUse& error) {
        sink.EraseProgress();
        PrintError(u"lrf-export: "_s + lrf::ErrorMessageText(error.what()));
        return lrf::cli::kExitStartupFailed;
    } catch (const lrf::StatementError& error) {
        sink.EraseProgress();
        PrintError(lrf::ErrorMessageText(error.what()));
        PrintError(u"lrf-export: "_s + QString::fromStdString(error.Detail()));
        PrintErrors(notProduced);
        return lrf::cli::kExitRunError;
    } catch (const std::exception& error) {
        sink.EraseProgress();
        PrintError(lrf::ErrorMessageText(error.what()));
        PrintErrors(notProduced);
        return options.checkOnly ? lrf::cli::kExitStartupFailed : lrf::cli::kExitRunError;
    }
}

// A PDF needs fonts, which only a QGuiApplication gives; every other run stays a QCoreApplication, which
// needs no display. The PDF's platform draws on no screen: "offscreen" here, where the platform named by
// default would open a display; Windows' own platform opens none.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto parsed = lrf::cli::ParseCommandLine(arguments);
    const auto* options = std::get_if<lrf::cli::Options>(&parsed);
    if (options == nullptr || !options->reportFile || !lrf::cli::IsPdfName(*options->reportFile))
        return std::make_unique<QCoreApplication>(argc, argv);
#ifndef _WIN32
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    const lrf::TerminationSignals terminationSignals; // before the application object starts any thread
    const std::unique_ptr<QCoreApplication> application = MakeApplication(argc, argv);
    lrf::LoadQtTranslations(*application);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    const auto parsed = lrf::cli::ParseCommandLine(arguments);
    if (const auto* usage = std::get_if<lrf::cli::UsageError>(&parsed))
        return UsageFailure(usage->message);
    const auto& options = std::get<lrf::cli::Options>(parsed);
    if (options.help || options.version) {
        const QString text = options.help ? lrf::cli::HelpText() : lrf::cli::VersionText() + u'\n';
        const QByteArray bytes = text.toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        return std::fflush(stdout) == 0 ? lrf::cli::kExitSuccess : lrf::cli::kExitRunError;
    }
    int exitCode = lrf::cli::kExitRunError;
    try {
        exitCode = Run(options);
    } catch (const std::exception& error) {
        PrintError(lrf::ErrorMessageText(error.what()));
    }
    // The log is the report a script reads: when it could not be written, the run did not succeed.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintError(u"lrf-export: não foi possível escrever o registro na saída padrão"_s);
        return lrf::cli::kExitRunError;
    }
    // A signal that came as the run ended still means that it did not end as asked.
    if (const auto signal = lrf::cli::ReceivedSignal(); signal && exitCode != lrf::ExitCodeForSignal(*signal))
        return lrf::cli::ReportInterruption(*signal);
    return exitCode;
}
