#pragma once
// What a job of either program needs, in one place: the connection and its dataset, the fiscal year
// and the entity list read at start-up, and for each job the regional settings. The window and the
// command line each build a JobRequest and hand it here.
#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "database/Startup.h"
#include "export/base/EntitySelection.h"
#include "export/base/Regional.h"
#include "export/run/ExportRun.h"
#include "export/run/JobThread.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lrf {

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

    // Reads TABEMPRESA (left open in the dataset) and keeps its entities.
    const EntityList& ReadEntities();
    const EntityList& Entities() const { return entities_; }
    // The selection of `ticked`, entities of the list read.
    EntitySelection Selection(std::vector<Entity> ticked) const;
    // The selection of the entities with these codes; the first of `codes` that no entity has, if any.
    std::optional<std::int64_t> SelectCodes(const std::vector<std::int64_t>& codes,
                                            EntitySelection& selection) const;

    // The regional settings the next job writes and reads by, read from the system now; a job not
    // preceded by this reads them as it starts. Either way, once per job.
    const RegionalSettings& ReadRegionalSettings();

    // `request` with what the session adds: the fiscal year, and the history of the bimesters sent.
    JobRequest Complete(JobRequest request) const;

    // The job on `thread`; see JobThread::Start.
    void Start(JobThread& thread, JobKind kind, JobRequest request, ExportSink& sink,
               std::function<void(const JobOutcome&)> done);
    // Where the runs are kept: Korv.ini's Pasta_Historico, else the user's own folder.
    QString HistoryFolder() const;
    // Keeps a copy of what the last run started here wrote, when it wrote every ticked file. Returns the
    // line that tells why it could not be kept; none when it was kept or there was nothing to keep.
    std::optional<QString> KeepLastRun(const ExportResult& result);
    // Whether the last run started here was kept; MarkLastKeptSent marks the newest run kept of its
    // bimester and selection (that run, unless another program kept one since) as sent today.
    bool HasKeptRun() const { return lastKept_.has_value(); }
    std::optional<history::MarkFailure> MarkLastKeptSent(const QString& protocol,
                                                         history::KeptRun* marked) const;
    // The runs kept of this database and year, newest first.
    std::vector<history::KeptRun> KeptRuns() const;
    // Marks the newest run kept of `bimester` and `selection` as sent today with `protocol`; the run
    // marked goes to `marked`. Returns why it could not be marked; none when it was.
    std::optional<history::MarkFailure> MarkSent(int bimester, const EntitySelection& selection,
                                                 const QString& protocol, history::KeptRun* marked) const;

private:
    TCRSQLConnection connection_;
    TSQLClientDataSet cds1_{&connection_};
    QString fiscalYear_;
    EntityList entities_;
    std::optional<RegionalSettings> regional_; // read for the next job, which takes them
    std::optional<JobRequest> lastRun_;        // the request of the last run started, to keep
    std::optional<JobRequest> lastKept_;       // the same, once it was kept

    RegionalSettings TakeRegionalSettings();
};

} // namespace lrf
