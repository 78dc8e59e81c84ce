#include "export/run/RunSession.h"

#include "export/base/Windows1252.h"
#include "export/check/CheckThread.h"
#include "export/run/ExportThread.h"

#include <utility>

namespace lrf {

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
    return request;
}

void RunSession::StartRun(ExportThread& thread, const RunChoice& choice, ExportSink& sink,
                          std::function<void(const ExportOutcome&)> done) {
    thread.Start(RequestFor(choice), connection_, cds1_, sink, TakeRegionalSettings(), std::move(done));
}

CheckRequest RunSession::CheckRequestFor(const RunChoice& choice) const {
    return lrf::CheckRequestFor(RequestFor(choice));
}

std::optional<CheckReport> RunSession::Check(CheckRequest check, RunStop& stop) {
    return CheckOnThread(std::move(check), connection_, TakeRegionalSettings(), stop);
}

} // namespace lrf
