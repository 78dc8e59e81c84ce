#pragma once
// One press of "&Exportar": the bimester check, the period, the folder, the ticked files in order, the
// summary.
#include "export/base/Regional.h"
#include "export/check/FileCheck.h"
#include "export/run/JobRequest.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace lrf {

class TCRSQLConnection;
class TSQLClientDataSet;

// Where a run reports; the window and the command line each implement it.
class ExportSink {
public:
    virtual ~ExportSink() = default;
    virtual void ClearLog() = 0;
    virtual void AppendLog(const QString& line) = 0;
    // A file failed: its failure line for the log, the file's name, and why (the file's error or the
    // value that could not be written, and what stayed under the file's name when it could not go).
    virtual void AppendFailure(const QString& line, const QString& fileName, const QString& reason) = 0;
    virtual void SetOverallMaximum(int maximum) = 0; // also brings the position to 0
    virtual void SetOverallPosition(int position) = 0;
    // A file's query has run and its file is written next; the file's log line follows its writing.
    virtual void SetFileMaximum(int maximum) = 0;
    virtual void SetFilePosition(int position) = 0;
    // No bimester chosen: tell the operator ("Escolha o Bimestre de Referência!").
    virtual void BimesterMissing() = 0;
};

// A ticked file that a run ending early did not write. Its name is cleared as a failed file's is:
// `kept` says what stays under it when it could not be.
struct FileNotProduced {
    QString fileName;
    QString kept;
};

struct ExportResult {
    bool ran = false; // false: stopped at the bimester check
    int filesCreated = 0;
    int filesFailed = 0;
    std::vector<WrittenFile> written;         // each file the run tried, with what it put in place
    std::optional<CheckReport> report;        // when the request asked for the conferência
    std::vector<FileNotProduced> notProduced; // when the run ended early, in step order
};

// The bimester `request` names, with its period, the one check of it for a run and a check alike; none
// when it names none, and then the sink tells the operator. Throws ExportError for a fiscal year that gives
// no date.
std::optional<ReferenceBimester> BimesterChosen(const JobRequest& request, ExportSink& sink);

// The lines that tell of the files a run ending early did not produce; none when it produced them all.
QStringList NotProducedLines(const ExportResult& result);

// The conferência of the request's file boxes in its folder, for `bimester`; each of them is expected there.
CheckRequest CheckRequestFor(const JobRequest& request, const ReferenceBimester& bimester,
                             std::vector<WrittenFile> written = {});

// Runs the export. Errors outside a file's guarded writing (a query the database rejects, as a
// StatementError naming the file; an entity code that is not a number; an invalid fiscal year) propagate
// as exceptions and end the run. Once the stop is requested the run throws ExportInterrupted at the next
// record or file; a statement cancelled meanwhile fails with the database's own error, which the caller
// reads as the stop too. The run holds its folder (FolderLock) from its first file to its end, and throws
// FolderInUse, having written nothing, when another run keeps it. A run ending early clears the names of
// the ticked files it did not write, so the folder never holds an earlier run's files beside its own.
ExportResult RunExport(const JobRequest& request, TCRSQLConnection& connection, TSQLClientDataSet& cds1,
                       ExportSink& sink, const RegionalSettings& regional);
// The same into `result`, which tells what the run did also when it ends with an exception.
void RunExport(const JobRequest& request, TCRSQLConnection& connection, TSQLClientDataSet& cds1,
               ExportSink& sink, const RegionalSettings& regional, ExportResult& result);

} // namespace lrf
