// DFS_ORCD.TXT and DFS_RZDA.TXT: the expense of the ticked entities by function and subfunction.
#include "export/files/ExpenseFunctionFiles.h"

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

std::string DfsOrcdSql(const Period&, const EntityClause& entities) {
    const std::string entityClause = entities.For("DESDIS.EMPRESA");
    std::string sql = "SELECT FUNCAO, SUBFUNCAO, SUM(DOTAC)AS VALOR FROM DESDIS WHERE EXTRA='N' ";
    sql += entityClause;
    sql += " ";
    sql += "GROUP BY FUNCAO, SUBFUNCAO";
    return sql;
}

// DFS_RZDA.TXT as the program runs it: the definition's outer query alone (the same plan, order and
// texts); the sums come from one pass over each movement table, looked up by function and subfunction.
std::string DfsRzdaSql(const Period&, const EntityClause& entities) {
    return Join({"SELECT F.FUNCAO, F.SUBFUNCAO, SUM(F.DOTAC) AS DOTAC FROM DESDIS F WHERE F.EXTRA='N' ",
                 entities.For("F.EMPRESA"), " GROUP BY F.FUNCAO, F.SUBFUNCAO "});
}

constexpr movement::Key kFunctionKey[] = {{"E.FUNCAO", "FUNCAO"}, {"E.SUBFUNCAO", "SUBFUNCAO"}};
constexpr MovementSum kDfsRzdaMovements[] = {
    {&movement::kCommitments, movement::Span::MonthOnly, "EMP_MES1", "EMP_MES2"},
    {&movement::kLiquidations, movement::Span::MonthOnly, "LIQ_MES1", "LIQ_MES2"},
    {&movement::kExpenseChanges, movement::Span::UpToMonthEnd, "ATU_MES1", "ATU_MES2"},
};

using namespace layout;

// Function and subfunction go out as the data access gives their text: a SMALLINT 8 is 8, a CHAR '08' is 08.
constexpr FileLayout kDfsOrcdLayout{
    {Key("função", "FUNCAO"), Key("subfunção", "SUBFUNCAO"), Amount("dotação inicial", "VALOR")},
    false,
    "dotação por função",
    {dfs_orcd::kAllocation, -1}};

// Ordered by month; DOTAC is never written alone, only as the base of the updated allocation.
constexpr FileLayout kDfsRzdaLayout = [] {
    using enum dfs_rzda::Amount;
    FileLayout l{{Key("função", "FUNCAO"), Key("subfunção", "SUBFUNCAO")},
                 false,
                 "empenhado por função",
                 {kCommitted1, kCommitted2}};
    At(l, kCommitted1) = Amount("empenhado em %1", "EMP_MES1");
    At(l, kLiquidated1) = Amount("liquidado em %1", "LIQ_MES1");
    At(l, kUpdated1) = Amount("dotação atualizada até %1", "ATU_MES1", "DOTAC");
    At(l, kCommitted2) = Amount("empenhado em %2", "EMP_MES2");
    At(l, kLiquidated2) = Amount("liquidado em %2", "LIQ_MES2");
    At(l, kUpdated2) = Amount("dotação atualizada até %2", "ATU_MES2", "DOTAC");
    return l;
}();

} // namespace

const FileCard kDfsOrcd{"DFS_ORCD.TXT", kDfsOrcdLayout, &DfsOrcdSql};
const FileCard kDfsRzda{
    "DFS_RZDA.TXT",
    kDfsRzdaLayout,
    &DfsRzdaSql,
    {"DESDIS", kFunctionKey, "E.FUNCAO IS NOT NULL AND E.SUBFUNCAO IS NOT NULL", kDfsRzdaMovements}};

} // namespace lrf
