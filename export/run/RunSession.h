#pragma once
// What a run of either program needs, in one place: the connection and its dataset, the fiscal year
// and the entity list read at start-up, and for each run its period and the regional settings. The
// window and the command line each build a RunChoice and hand it here.
#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "database/Startup.h"
#include "export/base/EntityFilter.h"
#include "export/base/Regional.h"
#include "export/base/RunStop.h"
#include "export/check/FileCheck.h"
#include "export/files/OutputFiles.h"
#include "export/run/ExportRun.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lrf {

class ExportThread;
struct ExportOutcome;

// What the operator chose, in plain terms.
struct RunChoice {
    int bimester = 0; // 1..6; any other number: none chosen
    // The list lines with their ticks, as the clause reads them (the window's list). Without lines, the
    // session's own list with the lines of these codes ticked (the command line).
    std::vector<EntityItem> entityLines;
    std::vector<std::int64_t> entityCodes;
    std::array<bool, kStepCount> files{}; // in step order
    QString folderText;
    bool checkFiles = false; // the conferência at the end of the run, inside its snapshot
};

class RunSession {
public:
    RunSession() = default;
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    TCRSQLConnection& Connection() { return connection_; }
    TSQLClientDataSet& DataSet() { return cds1_; }

    // The start-up checks on the connection; the fiscal year is kept from here on.
    StartupResult StartUp(const std::string& executableFolder);
    // The fiscal year read at start-up.
    const QString& FiscalYear() const { return fiscalYear_; }

    // Reads TABEMPRESA (left open in the dataset) and keeps its lines, UTF-8.
    const std::vector<EntityItem>& ReadEntities();
    const std::vector<EntityItem>& Entities() const { return entities_; }
    std::size_t EntityCodeLength() const { return entityCodeLength_; }
    // The first of `codes` that no line of the list has, if any.
    std::optional<std::int64_t> MissingEntityCode(const std::vector<std::int64_t>& codes) const;

    // The regional settings the next run or check writes and reads by, read from the system now; a run
    // or check not preceded by this reads them as it starts. Either way, once per run.
    const RegionalSettings& ReadRegionalSettings();

    // The engine's request for `choice`: the fiscal year and, for codes, the list ticked by them.
    ExportRequest RequestFor(const RunChoice& choice) const;

    // The run on `thread`; see ExportThread::Start.
    void StartRun(ExportThread& thread, const RunChoice& choice, ExportSink& sink,
                  std::function<void(const ExportOutcome&)> done);
    // The conferência of `choice`'s files as they lie in its folder. Throws ExportError for a fiscal
    // year that gives no date.
    CheckRequest CheckRequestFor(const RunChoice& choice) const;
    // Where the runs are kept: Korv.ini's Pasta_Historico, else the user's own folder.
    QString HistoryFolder() const;
    // Keeps a copy of what the last run started here wrote, when it wrote every ticked file. Returns the
    // line that tells why it could not be kept; none when it was kept or there was nothing to keep.
    std::optional<QString> KeepLastRun(const ExportResult& result) const;
    // The runs kept of this database and year, newest first.
    std::vector<history::KeptRun> KeptRuns() const;
    // That conferência on a thread of its own; see CheckOnThread.
    std::optional<CheckReport> Check(CheckRequest check, RunStop& stop);

private:
    TCRSQLConnection connection_;
    TSQLClientDataSet cds1_{&connection_};
    QString fiscalYear_;
    std::vector<EntityItem> entities_;
    std::size_t entityCodeLength_ = 0;
    std::optional<RegionalSettings> regional_; // read for the next run, which takes them
    std::optional<ExportRequest> lastRun_;     // the request of the last run started, to keep

    RegionalSettings TakeRegionalSettings();
};

} // namespace lrf
