#pragma once
// The options of lrf-export, read without touching the database or the settings file.
#include "export/files/OutputFiles.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace lrf::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFileFailed = 1;
inline constexpr int kExitRunError = 2;
inline constexpr int kExitStartupFailed = 3;
inline constexpr int kExitCheckFailed = 4;  // the conferência found an error
inline constexpr int kExitCheckPending = 5; // the conferência found pendências and no error
inline constexpr int kExitUsage = 64;

// The most entities --entidades ticks: each statement repeats the clause of every ticked entity in each
// sub-select, so the run's time grows with their square (bench/entities.sh), and past a few thousand the
// engine refuses the statement after minutes of work.
inline constexpr std::size_t kMaxEntities = 500;

struct Options {
    bool help = false;
    bool version = false;
    int bimester = 0;                      // 1..6
    std::vector<std::int64_t> entityCodes; // the entities to tick, in the order given
    std::array<bool, kStepCount> ticked{}; // the file boxes, in step order
    std::optional<QString> folderText;     // as given; normalised as the folder box does
    std::optional<QString> settingsFile;
    // The conferência: after the run (checkAfterRun), or of the files already in the folder (checkOnly).
    bool checkAfterRun = false;
    bool checkOnly = false;
    std::optional<QString> reportFile; // the report also saved here: a PDF for ".pdf", else the text form
    bool listEntities = false;         // print the entity list and end
    bool listHistory = false;          // print the runs kept of this database and year and end
    bool keepHistory = true;           // keep a copy of the run's files
    bool markSent = false;             // mark the newest kept run of the bimester as sent, and end
    QString protocol;                  // the court's protocol of that sending; may be empty
};

struct UsageError {
    QString message; // one line, without the program name
};

// `arguments` without the program name.
std::variant<Options, UsageError> ParseCommandLine(const QStringList& arguments);

// Whether `path` names a PDF (".pdf" in any case); any other name gets the text form.
bool IsPdfName(const QString& path);

// The line shown after a usage error.
QString UsageLine();
// --help: the usage line, every option with its line of help, the exit codes and an example.
QString HelpText();
// --version: the program's name and file version.
QString VersionText();

} // namespace lrf::cli
