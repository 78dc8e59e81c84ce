#include "export/run/RunSession.h"

#include "export/base/EntitySelection.h"
#include "export/base/Windows1252.h"
#include "export/check/CheckThread.h"
#include "export/run/ExportThread.h"
#include "settings/Installation.h"

#include <QDir>

#include <utility>

namespace lrf {

using namespace Qt::StringLiterals;

namespace {

// The ticked entities' codes: what tells one selection from another, whatever their names become.
QString SelectionCodes(const std::vector<EntityItem>& entities, std::size_t codeLength) {
    QStringList codes;
    for (const EntityItem& entity : entities)
        if (entity.ticked)
            codes << QString::fromStdString(entity.text.substr(0, codeLength)).trimmed();
    return codes.join(u',');
}

int YearOf(const QString& fiscalYear) {
    try {
        return PeriodOfBimester(1, fiscalYear).month1Start.year();
    } catch (const std::exception&) {
        return 0; // no period: the run itself says why
    }
}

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

const std::vector<EntityItem>& RunSession::ReadEntities() {
    const EntityList list = ReadEntityList(cds1_);
    entityCodeLength_ = list.mask.size();
    entities_.clear();
    entities_.reserve(list.items.size());
    for (const std::string& item : list.items)
        entities_.push_back({FromWindows1252(item).toStdString(), false});
    return entities_;
}

std::optional<std::int64_t> RunSession::MissingEntityCode(const std::vector<std::int64_t>& codes) const {
    std::vector<EntityItem> lines = entities_;
    return TickCodes(lines, entityCodeLength_, codes);
}

const RegionalSettings& RunSession::ReadRegionalSettings() {
    regional_ = RegionalSettings::FromSystem();
    return *regional_;
}

RegionalSettings RunSession::TakeRegionalSettings() {
    const RegionalSettings regional = regional_ ? *regional_ : RegionalSettings::FromSystem();
    regional_.reset();
    return regional;
}

ExportRequest RunSession::RequestFor(const RunChoice& choice) const {
    ExportRequest request;
    request.bimesterIndex = choice.bimester >= 1 && choice.bimester <= 6 ? choice.bimester - 1 : -1;
    if (!choice.entityLines.empty()) {
        request.entities = choice.entityLines;
    } else {
        request.entities = entities_;
        TickCodes(request.entities, entityCodeLength_, choice.entityCodes);
    }
    request.entityCodeLength = entityCodeLength_;
    request.ticked = choice.files;
    request.folderText = choice.folderText;
    request.fiscalYear = fiscalYear_;
    request.checkFiles = choice.checkFiles;
    request.historyFolder = HistoryFolder();
    if (request.bimesterIndex > 0)
        request.sentBefore = history::SentBefore(
            KeptRuns(), SelectionCodes(request.entities, entityCodeLength_), request.bimesterIndex + 1);
    return request;
}

QString RunSession::HistoryFolder() const {
    return history::HistoryFolder(QString::fromStdString(HistoryFolderSetting()));
}

std::vector<history::KeptRun> RunSession::KeptRuns() const {
    const int year = YearOf(fiscalYear_);
    if (year == 0)
        return {};
    return history::KeptRuns(HistoryFolder(), QString::fromStdString(connection_.Param("Database")), year);
}

std::optional<QString> RunSession::KeepLastRun(const ExportResult& result) const {
    if (!lastRun_ || !result.ran || result.filesFailed != 0 || !result.notProduced.empty() ||
        result.written.empty())
        return std::nullopt;
    const ExportRequest& request = *lastRun_;
    history::KeepRequest keep;
    keep.historyFolder = request.historyFolder;
    keep.identity = {QString::fromStdString(connection_.Param("Database")), YearOf(request.fiscalYear),
                     request.bimesterIndex + 1, SelectionCodes(request.entities, request.entityCodeLength),
                     EntitySelectionText(request.entities)};
    keep.sourceFolder = request.folderText;
    keep.verdict = VerdictWord(result.report);
    keep.time = QDateTime::currentDateTime();
    for (const WrittenFile& written : result.written) {
        if (!written.created)
            return std::nullopt;
        const std::string_view name = kOutputFiles[written.step].FileName();
        keep.files.push_back({QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                              written.size, written.sha256});
    }
    if (auto failure = history::KeepRun(keep))
        return u"o histórico não pôde ser gravado em %1: %2"_s.arg(
            QDir::toNativeSeparators(keep.historyFolder), *failure);
    return std::nullopt;
}

void RunSession::StartRun(ExportThread& thread, const RunChoice& choice, ExportSink& sink,
                          std::function<void(const ExportOutcome&)> done) {
    lastRun_ = RequestFor(choice);
    thread.Start(*lastRun_, connection_, cds1_, sink, TakeRegionalSettings(), std::move(done));
}

CheckRequest RunSession::CheckRequestFor(const RunChoice& choice) const {
    return lrf::CheckRequestFor(RequestFor(choice));
}

std::optional<CheckReport> RunSession::Check(CheckRequest check, RunStop& stop) {
    return CheckOnThread(std::move(check), connection_, TakeRegionalSettings(), stop);
}

} // namespace lrf
