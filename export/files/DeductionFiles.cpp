#include "export/files/DeductionFiles.h"

#include "database/ClientDataSet.h"
#include "export/base/EntityFilter.h"
#include "export/base/FileLine.h"
#include "export/base/RecordConventions.h"
#include "export/files/MovementSums.h"
#include "settings/Join.h"

#include <initializer_list>

namespace lrf {

namespace {

// DED_ORCD.TXT: every budget row with a deduction code (97...), ungrouped.
std::string DedOrcdSql(const Period&, const EntityClause& entities) {
    const std::string entityClause = entities.For("recorc.EMPRESA");
    return Join({
        "SELECT CODRE, TOTOR FROM RECORC WHERE CODRE LIKE '97%' ",
        entityClause,
    });
}

// DED_RZDA.TXT as the program runs it. The definition has no ORDER BY: its lines come in the order of
// its outer query's plan, so that query stays as it was (FICHA added to its columns) and each line looks
// its item's sums up by FICHA.
std::string DedRzdaSql(const Period&, const EntityClause& entities) {
    return Join({"SELECT F.FICHA, F.CODRE, F.TOTOR FROM RECDIS F WHERE CODRE LIKE '97%' ",
                 entities.For("F.EMPRESA")});
}

constexpr movement::Key kItemKey[] = {{"E.FICHA", "FICHA"}};
constexpr MovementSum kDedRzdaMovements[] = {
    {&movement::kReceipts, movement::Span::MonthOnly, "MES1", "MES2"},
    {&movement::kRevenueChanges, movement::Span::UpToMonthEnd, "ATUALIZADO_MES1", "ATUALIZADO_MES2"},
};

using namespace layout;

// Deductions are written with their sign changed; a sum is negated as a whole.
constexpr FileLayout kDedOrcdLayout{
    {Key("código da dedução", "CODRE", KeyForm::RevenueCode), Negated(Amount("dedução orçada", "TOTOR"))},
    true,
    "deduções orçadas",
    {ded_orcd::kBudgeted, -1}};

constexpr FileLayout kDedRzdaLayout = [] {
    using enum ded_rzda::Amount;
    FileLayout l{{Key("código da dedução", "CODRE", KeyForm::RevenueCode)},
                 true,
                 "deduções realizadas",
                 {kDeducted1, kDeducted2}};
    At(l, kDeducted1) = Negated(Amount("deduzido em %1", "MES1"));
    At(l, kUpdated1) = Negated(Amount("dedução atualizada até %1", "ATUALIZADO_MES1", "TOTOR"));
    At(l, kDeducted2) = Negated(Amount("deduzido em %2", "MES2"));
    At(l, kUpdated2) = Negated(Amount("dedução atualizada até %2", "ATUALIZADO_MES2", "TOTOR"));
    return l;
}();

} // namespace

const FileCard kDedOrcd{"DED_ORCD.TXT", kDedOrcdLayout, &DedOrcdSql};
const FileCard kDedRzda{"DED_RZDA.TXT",
                        kDedRzdaLayout,
                        &DedRzdaSql,
                        {"RECDIS", kItemKey, "E.FICHA IS NOT NULL", kDedRzdaMovements}};

} // namespace lrf
