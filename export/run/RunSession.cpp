/*
 * Holds the connection, its dataset, the fiscal year read at start-up, the entity list and the
 * regional settings, and turns each request into a job. Start completes the request with the
 * fiscal year, the history folder and the earlier sent runs, remembers an export's request in
 * lastRun_, and hands the regional settings to the JobThread. After the run, KeepLastRun stores
 * the written files in the history only when every ticked file was created, and records the
 * request in lastKept_ for MarkLastKeptSent.
 */
#include "export/run/RunSession.h"

#include "settings/Installation.h"

#include <QDir>

#include <utility>

namespace lrf {

using namespace Qt::StringLiterals;

namespace {

// The word stored with a kept run for its verdict; a run without conferência gets "sem
// conferência".
QString VerdictWord(const std::optional<CheckReport>& report) {
    if (!report)
        return u"sem conferência"_s;
    switch (report->Result()) {
    case Verdict::NothingChecked:
        return u"nada conferido"_s;
    case Verdict::NotSendable:
        return u"com erros"_s;
    case Verdict::Pending:
        return u"com pendências"_s;
    case Verdict::Sendable:
        return u"pode ser enviado"_s;
    }
    return {};
}

} // namespace

StartupResult RunSession::StartUp(const std::string& executableFolder) {
    StartupResult result = lrf::StartUp(connection_, executableFolder);
    fiscalYear_ = QString::fromStdString(result.fiscalYear);
    return result;
}

const EntityList& RunSession::ReadEntities() {
    entities_ = ReadEntityList(cds1_);
    return entities_;
}

EntitySelection RunSession::Selection(std::vector<Entity> ticked) const {
    return EntitySelection(entities_, std::move(ticked));
}

// Returns the first code no entity has and leaves `selection` as it was; `selection` is replaced
// only when every code is found.
std::optional<std::int64_t> RunSession::SelectCodes(const std::vector<std::int64_t>& codes,
                                                    EntitySelection& selection) const {
    std::vector<Entity> ticked;
    if (const auto missing = EntitiesOfCodes(entities_, codes, ticked))
        return missing;
    selection = Selection(std::move(ticked));
    return std::nullopt;
}

const RegionalSettings& RunSession::ReadRegionalSettings() {
    regional_ = RegionalSettings::FromSystem();
    return *regional_;
}

// Settings read ahead serve one job and are cleared, so a later job without a fresh
// ReadRegionalSettings reads the system again.
RegionalSettings RunSession::TakeRegionalSettings() {
    const RegionalSettings regional = regional_ ? *regional_ : RegionalSettings::FromSystem();
    regional_.reset();
    return regional;
}

JobRequest RunSession::Complete(JobRequest request) const {
    request.fiscalYear = fiscalYear_;
    request.historyFolder = HistoryFolder();
    // The bimester itself is among them once it was sent: a new export of it is a retificação.
    if (IsBimester(request.bimester))
        request.sentBefore = history::SentBefore(KeptRuns(), request.entities.Codes(), request.bimester);
    return request;
}

QString RunSession::HistoryFolder() const {
    return history::HistoryFolder(QString::fromStdString(HistoryFolderSetting()));
}

std::vector<history::KeptRun> RunSession::KeptRuns() const {
    // A fiscal year that gives no number (0) yields no kept runs instead of a lookup.
    const int year = FiscalYearNumber(fiscalYear_);
    if (year == 0)
        return {};
    return history::KeptRuns(HistoryFolder(), QString::fromStdString(connection_.Param("Database")), year);
}

std::optional<QString> RunSession::KeepLastRun(const ExportResult& result) {
    // Cleared first, so a keep that fails or is skipped leaves HasKeptRun false and
    // MarkLastKeptSent refusing.
    lastKept_.reset();
    // Nothing is kept unless a run was started here and it ran with no failed file, no file left
    // unproduced and at least one file tried.
    if (!lastRun_ || !result.ran || result.filesFailed != 0 || !result.notProduced.empty() ||
        result.written.empty())
        return std::nullopt;
    const JobRequest& request = *lastRun_;
    history::KeepRequest keep;
    keep.historyFolder = request.historyFolder;
    keep.identity = {QString::fromStdString(connection_.Param("Database")),
                     FiscalYearNumber(request.fiscalYear), request.bimester, request.entities.Codes(),
                     request.entities.Text()};
    keep.sourceFolder = request.folderText;
    keep.verdict = VerdictWord(result.report);
    keep.time = QDateTime::currentDateTime();
    for (const WrittenFile& written : result.written) {
        // A single file tried but not created leaves the whole run unkept, with no line to tell.
        if (!written.created)
            return std::nullopt;
        // The stored name comes from the step's output file, indexed by written.step.
        const std::string_view name = kOutputFiles[written.step].FileName();
        keep.files.push_back({QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                              written.size, written.sha256});
    }
    if (auto failure = history::KeepRun(keep))
        return u"o histórico não pôde ser gravado em %1: %2"_s.arg(
            QDir::toNativeSeparators(keep.historyFolder), *failure);
    // Set only after KeepRun reports no failure.
    lastKept_ = request;
    return std::nullopt;
}

std::optional<history::MarkFailure> RunSession::MarkSent(int bimester, const EntitySelection& selection,
                                                         const QString& protocol,
                                                         history::KeptRun* marked) const {
    history::MarkRequest mark;
    mark.historyFolder = HistoryFolder();
    mark.identity = {QString::fromStdString(connection_.Param("Database")), FiscalYearNumber(fiscalYear_),
                     bimester, selection.Codes(), selection.Text()};
    // The mark carries today's date and the protocol without its surrounding blanks.
    mark.mark = {QDate::currentDate(), protocol.trimmed()};
    return history::MarkSent(mark, marked);
}

std::optional<history::MarkFailure> RunSession::MarkLastKeptSent(const QString& protocol,
                                                                 history::KeptRun* marked) const {
    if (!lastKept_)
        return history::MarkFailure{u"nenhuma exportação foi guardada nesta sessão"_s, true};
    return MarkSent(lastKept_->bimester, lastKept_->entities, protocol, marked);
}

void RunSession::Start(JobThread& thread, JobKind kind, JobRequest request, ExportSink& sink,
                       std::function<void(const JobOutcome&)> done) {
    // An export is remembered already completed, so KeepLastRun uses the same fiscal year and
    // history folder the run had.
    request = Complete(std::move(request));
    if (kind == JobKind::Export)
        lastRun_ = request;
    thread.Start(kind, std::move(request), connection_, cds1_, sink, TakeRegionalSettings(), std::move(done));
}

} // namespace lrf
