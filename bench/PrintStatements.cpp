// Prints the ten files' defining statements (no entity ticked) as an isql script: what the program's run
// is measured against. With --program, the statements the program runs instead: the one reading of the
// bimester's movements first, then each file's lines.
#include "bench/definitions/FileDefinitions.h"
#include "export/base/EntityFilter.h"
#include "export/base/Period.h"
#include "export/files/ItemMovements.h"
#include "export/files/OutputFiles.h"
#include "settings/AsciiText.h"

#include <QString>
#include <cstdio>
#include <exception>
#include <string_view>

int main(int argc, char** argv) {
    // --program is honoured only as the fourth of exactly four arguments; otherwise exactly three
    // are needed. Any other count leaves bimester empty and prints the usage with exit code 64.
    const bool program = argc == 4 && std::string_view(argv[3]) == "--program";
    const auto bimester = argc == 3 || program ? lrf::ParseWholeNumber<int>(argv[1]) : std::nullopt;
    // Only bimesters 1 to 6 pass, so "7" or "x" is rejected the same way.
    if (!bimester || *bimester < 1 || *bimester > 6) {
        std::fprintf(stderr, "usage: lrf-bench-statements BIMESTRE ANO [--program] (BIMESTRE from 1 to 6)\n");
        return 64;
    }
    // Errors from building the period or the statements are printed and give exit code 2.
    try {
        const lrf::Period period = lrf::PeriodOfBimester(*bimester, QString::fromUtf8(argv[2]));
        // In --program mode, the reading statements of the five movement tables over
        // month1Start..month2End come before any file's statement.
        if (program)
            for (const lrf::movement::Table* table :
                 {&lrf::movement::kReceipts, &lrf::movement::kRevenueChanges, &lrf::movement::kCommitments,
                  &lrf::movement::kLiquidations, &lrf::movement::kExpenseChanges})
                for (const std::string& sql :
                     lrf::ItemMovements::Statements(*table, period.month1Start, period.month2End))
                    std::printf("-- reading\n%s;\n", sql.c_str());
        for (const lrf::OutputFile& step : lrf::kOutputFiles) {
            // Steps without a card have no statement and are skipped.
            if (step.card == nullptr)
                continue;
            // Without --program, DefinitionOf gives the correlated form for the five rewritten
            // cards and the card itself for the others.
            const lrf::FileCard& file = program ? *step.card : lrf::DefinitionOf(*step.card);
            const auto name = static_cast<int>(step.FileName().size());
            // The budget statement appears only in --program mode and only for cards whose sums
            // have a fixed part.
            if (program && file.sums.fixed != nullptr)
                std::printf("-- %.*s budget\n%s;\n", name, step.FileName().data(),
                            file.sums.fixed(lrf::EntityClause()).sql.c_str());
            std::printf("-- %.*s\n%s;\n", name, step.FileName().data(),
                        file.buildSql(period, lrf::EntityClause()).c_str());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    return 0;
}
