#pragma once
// An installation whose REC_ORCD statement takes several seconds, for what lrf-export does while a run
// goes on: a signal, a second run into the same folder.
#include "ExportFixture.h"
#include "SlowStatement.h"

#include <filesystem>

namespace lrf::test {

inline const std::filesystem::path& SlowInstallation() {
    static const std::filesystem::path ini = [] {
        const std::filesystem::path folder = ScratchPath("cli-signal");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "ARQ2024");
        auto db = tools::DatabaseWriter::Create((folder / "ARQ2024" / "KORV2024.FDB").string());
        for (const std::string& statement : SlowStatementDatabase(20000000))
            db.Execute(statement);
        WriteBytes(folder / "Korv.ini",
                   "[KORV]\r\nano=2024\r\nCaminho_Base_Dados=" + folder.string() + "/\r\n");
        return folder / "Korv.ini";
    }();
    return ini;
}

} // namespace lrf::test
