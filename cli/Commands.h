#pragma once
// lrf-export's modes, one row each: its name, what it does, and the function that does it once the
// program has started up (settings, connection, signals) and read the entity list. A new mode is a new
// row and its function; main only parses the options and dispatches.
#include "CommandLine.h"
#include "export/run/RunSession.h"

#include <QString>
#include <QStringList>
#include <span>

namespace lrf::cli {

struct Command {
    const char* name;
    const char* description;
    int (*run)(RunSession& session, const Options& options);
    int failureExit; // the exit code of an error the mode does not tell itself
};

// Every mode, in the order in which the options choose among them.
std::span<const Command> Commands();
// The mode `options` ask for.
const Command& CommandFor(const Options& options);

// Starts the program up and runs `command`; returns the exit code.
int RunCommand(const Command& command, const Options& options);

// The modes, each in its own unit.
int ExportCommand(RunSession& session, const Options& options);
int CheckCommand(RunSession& session, const Options& options);
int ListEntitiesCommand(RunSession& session, const Options& options);
int ListHistoryCommand(RunSession& session, const Options& options);
int MarkSentCommand(RunSession& session, const Options& options);

// What the export and the check share before they start: the entities of --entidades, the regional
// settings' notice; returns the exit code when the job must not start.
std::optional<int> PrepareJob(RunSession& session, const Options& options, JobRequest& request);

// Standard output and error, UTF-8, a line each.
void PrintLine(const QString& line);
void PrintError(const QString& message);
void PrintErrors(const QStringList& lines); // each after "lrf-export: "
// A usage error: the message and the usage line; the exit code for it.
int UsageFailure(const QString& message);

} // namespace lrf::cli
