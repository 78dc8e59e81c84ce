// DES_ORCD.TXT and DES_RZDA.TXT: the expense of the ticked entities by economic category (CATEC).
#include "export/files/ExpenseCategoryFiles.h"

#include "database/ClientDataSet.h"
#include "export/base/EntityFilter.h"
#include "export/base/FileLine.h"
#include "export/base/RecordConventions.h"
#include "export/files/MovementSums.h"
#include "settings/Join.h"

#include <iterator>
#include <string>

namespace lrf {
namespace {

std::string DesOrcdSql(const Period&, const EntityClause& entities) {
    const std::string entityClause = entities.For("DESDIS.EMPRESA");
    std::string sql = "SELECT CATEC, SUM(DOTAC) AS VALOR FROM DESDIS WHERE NOT CATEC IS NULL ";
    sql += entityClause;
    sql += " GROUP BY CATEC ";
    return sql;
}

// DES_RZDA.TXT as the program runs it: the definition's outer query alone, so its plan, order and the text
// of each category stay; the sums come from one pass over each movement table, looked up by category.
std::string DesRzdaSql(const Period&, const EntityClause& entities) {
    return Join({"SELECT F.CATEC, SUM(F.DOTAC) DOTAC FROM DESDIS F WHERE F.EXTRA='N' ",
                 entities.For("F.EMPRESA"), " GROUP BY F.CATEC "});
}

constexpr movement::Key kCategoryKey[] = {{"E.CATEC", "CATEC"}};
constexpr MovementSum kDesRzdaMovements[] = {
    {&movement::kCommitments, movement::Span::MonthOnly, "EMP_MES1", "EMP_MES2"},
    {&movement::kLiquidations, movement::Span::MonthOnly, "LIQ_MES1", "LIQ_MES2"},
    {&movement::kExpenseChanges, movement::Span::MonthOnly, "ATU_MES1", "ATU_MES2"},
};

using namespace layout;

constexpr FileLayout kDesOrcdLayout{{Key("categoria", "CATEC"), Amount("dotação inicial", "VALOR")},
                                    false,
                                    "dotação por categoria",
                                    {des_orcd::kAllocation, -1}};

// The fields go by kind (committed, liquidated, altered), month 1 before month 2 of each.
constexpr FileLayout kDesRzdaLayout = [] {
    using enum des_rzda::Amount;
    FileLayout l{{Key("categoria", "CATEC")}, false, "empenhado por categoria", {kCommitted1, kCommitted2}};
    At(l, kCommitted1) = Amount("empenhado em %1", "EMP_MES1");
    At(l, kCommitted2) = Amount("empenhado em %2", "EMP_MES2");
    At(l, kLiquidated1) = Amount("liquidado em %1", "LIQ_MES1");
    At(l, kLiquidated2) = Amount("liquidado em %2", "LIQ_MES2");
    At(l, kAltered1) = Alteration("alteração da dotação em %1", "ATU_MES1");
    At(l, kAltered2) = Alteration("alteração da dotação em %2", "ATU_MES2");
    return l;
}();

} // namespace

const FileCard kDesOrcd{"DES_ORCD.TXT", kDesOrcdLayout, &DesOrcdSql};
const FileCard kDesRzda{"DES_RZDA.TXT",
                        kDesRzdaLayout,
                        &DesRzdaSql,
                        {"DESDIS", kCategoryKey, "E.CATEC IS NOT NULL", kDesRzdaMovements}};

} // namespace lrf
