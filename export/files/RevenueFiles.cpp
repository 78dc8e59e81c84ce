#include "export/files/RevenueFiles.h"

#include "database/ClientDataSet.h"
#include "export/base/EntityFilter.h"
#include "export/base/FileLine.h"
#include "export/base/RecordConventions.h"
#include "export/files/MovementSums.h"
#include "settings/Join.h"

#include <initializer_list>

namespace lrf {

namespace {

// REC_ORCD.TXT: the budgeted revenue per code; codes beginning with 9 belong to other files.
std::string RecOrcdSql(const Period&, const EntityClause& entities) {
    const std::string entityClause = entities.For("f.EMPRESA");
    return Join({
        "SELECT F.CODRE, SUM(F.TOTOR) TOTOR FROM RECDIS F WHERE SUBSTRING(F.CODRE FROM 1 FOR 1)<>'9' ",
        entityClause,
        " ",
        "GROUP BY F.CODRE ",
    });
}

// REC_RZDA.TXT as the program runs it: the lines are the definition's outer query alone (the same plan,
// so the same order and the same text for each code); their sums come from one pass over each movement
// table, looked up by code.
std::string RecRzdaSql(const Period&, const EntityClause& entities) {
    return Join(
        {"SELECT F.CODRE, SUM(F.TOTOR) TOTOR FROM RECDIS F WHERE SUBSTRING(F.CODRE FROM 1 FOR 1)<>'9' ",
         entities.For("F.EMPRESA"), " GROUP BY F.CODRE "});
}

constexpr movement::Key kCodeKey[] = {{"E.CODRE", "CODRE"}};
constexpr MovementSum kRecRzdaMovements[] = {
    {&movement::kReceipts, movement::Span::MonthOnly, "REA_MES1", "REA_MES2"},
    {&movement::kRevenueChanges, movement::Span::UpToMonthEnd, "ATU_MES1", "ATU_MES2"},
};

using namespace layout;

constexpr FileLayout kRecOrcdLayout{
    {Key("código da receita", "CODRE", KeyForm::RevenueCode), Amount("receita orçada", "TOTOR")},
    false,
    "receita orçada",
    {rec_orcd::kBudgeted, -1}};

// The updated forecast of a month is the budget plus the alterations up to that month's end.
constexpr FileLayout kRecRzdaLayout = [] {
    using enum rec_rzda::Amount;
    FileLayout l{{Key("código da receita", "CODRE", KeyForm::RevenueCode)},
                 false,
                 "receita realizada",
                 {kRealized1, kRealized2}};
    At(l, kRealized1) = Amount("realizado em %1", "REA_MES1");
    At(l, kUpdated1) = Amount("previsão atualizada até %1", "ATU_MES1", "TOTOR");
    At(l, kRealized2) = Amount("realizado em %2", "REA_MES2");
    At(l, kUpdated2) = Amount("previsão atualizada até %2", "ATU_MES2", "TOTOR");
    return l;
}();

} // namespace

const FileCard kRecOrcd{"REC_ORCD.TXT", kRecOrcdLayout, &RecOrcdSql};
const FileCard kRecRzda{"REC_RZDA.TXT",
                        kRecRzdaLayout,
                        &RecRzdaSql,
                        {"RECDIS", kCodeKey, "E.CODRE IS NOT NULL", kRecRzdaMovements}};

} // namespace lrf
