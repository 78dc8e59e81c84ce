/*
 * Holds the table of lrf-export's modes and the start-up that every mode shares. main picks a row
 * with CommandFor and hands it to RunCommand. RunCommand checks the settings file, starts the
 * session, takes over the signals, reports a failed connection and reads the entity list, and only
 * then calls the row's function. Any exception that function lets out becomes the row's
 * failureExit. PrepareJob fills the JobRequest that both the export and the check start from. The
 * print helpers write UTF-8 bytes straight to stdout or stderr, one line each.
 */
#include "Commands.h"

#include "InterruptibleRun.h"
#include "database/Startup.h"
#include "export/base/ExportError.h"
#include "export/base/Regional.h"
#include "export/run/DefaultFolders.h"
#include "export/run/FolderText.h"
#include "settings/Installation.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace lrf::cli {

using namespace Qt::StringLiterals;

namespace {

// Named finds rows by these exact names, so a renamed row must also be renamed in CommandFor.
// conferir falls back to kExitStartupFailed on an uncaught error, and every other mode falls back
// to kExitRunError.
constexpr std::array kCommands{
    Command{"listar-entidades", "mostra as entidades da lista (código e nome)", &ListEntitiesCommand,
            kExitRunError},
    Command{"historico", "mostra as exportações guardadas deste banco e exercício", &ListHistoryCommand,
            kExitRunError},
    Command{"marcar-enviado", "marca a exportação mais recente do bimestre como enviada", &MarkSentCommand,
            kExitRunError},
    Command{"conferir", "confere os arquivos que estão na pasta, sem exportar", &CheckCommand,
            kExitStartupFailed},
    Command{"exportar", "exporta os arquivos do bimestre, e os confere com --conferencia", &ExportCommand,
            kExitRunError},
};

const Command& Named(std::string_view name) {
    for (const Command& command : kCommands)
        if (name == command.name)
            return command;
    // This is reached only when CommandFor asks for a name that no row has, which is a mismatch
    // inside the program and not a user error.
    throw std::logic_error("no command " + std::string(name));
}

// The start-up messages are the window's; the driver message separates its lines with a lone "\r".
QString StartupMessage(const StartupResult& startup) {
    using Outcome = StartupResult::Outcome;
    // Connected yields an empty text, because RunCommand calls this only when the outcome is not
    // Connected.
    switch (startup.outcome) {
    case Outcome::DriverMissing:
        return QString::fromUtf8(kMissingDriverMessage).replace(u'\r', u'\n');
    case Outcome::DatabaseNotFound:
        return QString::fromUtf8(kDatabaseNotFoundMessage);
    case Outcome::OpenFailed:
        return ErrorMessageText(startup.openError.c_str());
    case Outcome::Connected:
        break;
    }
    return {};
}

#ifdef _WIN32
// Path comparisons below follow the platform's file systems: on Windows, "C:/LRF" and "c:/lrf"
// count as the same folder.
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// Where a path leads, links followed as far as they exist.
QString Resolved(const QString& path) {
    const QFileInfo info(path);
    // canonicalFilePath is empty for a path that does not exist yet, such as a report not yet
    // written. Such a path is then resolved through its folder, keeping the file name as given. If
    // the folder is missing too, the path is only made absolute and cleaned.
    if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}

// Whether `file` lies in `folderText` or below it: the files a run writes and checks are there.
bool InsideFolder(const QString& file, const QString& folderText) {
    // An empty folder text stands for the current folder.
    const QString folder = Resolved(folderText.isEmpty() ? u"."_s : folderText);
    const QString path = Resolved(file);
    // The folder must match exactly or be followed by a '/', so "/tmp/LRF2/r.txt" is not taken as
    // inside "/tmp/LRF". Naming the folder itself as the report also counts as inside.
    return path.compare(folder, kPathCase) == 0 ||
           path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/', kPathCase);
}

} // namespace

std::span<const Command> Commands() {
    return kCommands;
}

// The first flag set wins, in the table's order: with both listEntities and markSent, the entity
// list is shown.
const Command& CommandFor(const Options& options) {
    if (options.listEntities)
        return Named("listar-entidades");
    if (options.listHistory)
        return Named("historico");
    if (options.markSent)
        return Named("marcar-enviado");
    if (options.checkOnly)
        return Named("conferir");
    return Named("exportar");
}

int RunCommand(const Command& command, const Options& options) {
    if (options.settingsFile) {
        // The path goes through UTF-16 so that a name with non-ASCII letters reaches the file
        // system intact.
        const std::filesystem::path file(options.settingsFile->toStdU16String());
        // Without this check a mistyped name would read as an empty installation.
        if (!std::filesystem::is_regular_file(file)) {
            PrintError(u"Arquivo de configuração não encontrado: "_s + *options.settingsFile);
            return kExitStartupFailed;
        }
        UseSettingsFile(file);
    }

    // A throw from the settings or from StartUp ends here before reaching the connection checks.
    // Both exits take over the signals first, so a signal that came meanwhile can still be
    // reported.
    RunSession session;
    StartupResult startup;
    try {
        ApplyDesignTimeSettings(session.Connection());
        startup = session.StartUp(ExecutableFolder());
    } catch (const std::exception& error) {
        TakeOverSignals();
        PrintError(ErrorMessageText(error.what()));
        return kExitStartupFailed;
    }
    TakeOverSignals();
    // A signal that arrived during start-up wins over any start-up outcome, connected or not.
    if (const auto signal = ReceivedSignal())
        return ReportInterruption(*signal);
    if (startup.outcome != StartupResult::Outcome::Connected) {
        PrintError(StartupMessage(startup));
        // reason is a second, technical line, added only when start-up gave one.
        if (!startup.reason.empty())
            PrintError(u"lrf-export: "_s + ErrorMessageText(startup.reason.c_str()));
        return kExitStartupFailed;
    }

    try {
        // Reading the entities sits inside the try, so its failure also ends with the mode's
        // failureExit.
        session.ReadEntities();
        return command.run(session, options);
    } catch (const std::exception& error) {
        PrintError(ErrorMessageText(error.what()));
        return command.failureExit;
    }
}

std::optional<int> PrepareJob(RunSession& session, const Options& options, JobRequest& request) {
    // SelectCodes names the first code not in the list. The message then lists every code in the
    // list, trimmed of its padding, or "nenhuma" when the list is empty.
    if (const auto missing = session.SelectCodes(options.entityCodes, request.entities)) {
        const EntityList& list = session.Entities();
        QStringList codes;
        for (const Entity& entity : list.entities)
            codes << QString::fromStdString(EntityCodeText(entity, list.codeWidth)).trimmed();
        return UsageFailure(
            u"entidade %1 não encontrada na lista de entidades; as entidades são: %2"_s.arg(*missing).arg(
                codes.isEmpty() ? u"nenhuma"_s : codes.join(u", "_s)));
    }
    request.bimester = options.bimester;
    request.ticked = options.ticked;
    // Without --pasta the default output folder is used. Either way the text ends in a separator,
    // which InsideFolder and MissingParent rely on.
    request.folderText = WithFinalSeparator(options.folderText.value_or(DefaultOutputFolder()));
    // Refused before any file is written: a report inside the output folder would sit among the
    // files to be sent.
    if (options.reportFile && InsideFolder(*options.reportFile, request.folderText))
        return UsageFailure(
            u"o relatório não pode ser gravado em %1: está na pasta de saída, que guarda só os "
            u"arquivos a enviar; escolha um arquivo fora dela"_s.arg(*options.reportFile));
    // The decimal-separator notice only warns; the job still starts.
    if (const QString notice = DecimalSeparatorNotice(session.ReadRegionalSettings()); !notice.isEmpty())
        PrintError(notice);
    return std::nullopt;
}

void PrintError(const QString& message) {
    // The newline is added before encoding, and the bytes go to stderr with fwrite, unformatted.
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

// The usage line follows the message, and the caller returns kExitUsage as the program's exit
// code.
int UsageFailure(const QString& message) {
    PrintError(u"lrf-export: "_s + message);
    PrintError(UsageLine());
    return kExitUsage;
}

} // namespace lrf::cli
