// Prints the ten files' defining statements (no entity ticked) as an isql script: what the program's run
// is measured against.
#include "export/Definitions.h"
#include "export/EntityFilter.h"
#include "export/ExportSteps.h"
#include "export/Period.h"
#include "settings/AsciiText.h"

#include <QString>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    const auto bimester = argc == 3 ? lrf::ParseWholeNumber<int>(argv[1]) : std::nullopt;
    if (!bimester || *bimester < 1 || *bimester > 6) {
        std::fprintf(stderr, "usage: lrf-bench-statements BIMESTRE ANO (BIMESTRE from 1 to 6)\n");
        return 64;
    }
    try {
        const lrf::Period period = lrf::PeriodOfBimester(*bimester, QString::fromUtf8(argv[2]));
        for (const lrf::ExportStep& step : lrf::ExportSteps()) {
            if (step.generator == nullptr)
                continue;
            const lrf::FileGenerator& definition = lrf::DefinitionOf(*step.generator);
            std::printf("-- %.*s\n%s;\n", static_cast<int>(definition.fileName.size()),
                        definition.fileName.data(), definition.buildSql(period, lrf::EntityClause()).c_str());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    return 0;
}
