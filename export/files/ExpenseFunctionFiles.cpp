// DFS_ORCD.TXT and DFS_RZDA.TXT: the expense of the ticked entities by function and subfunction.
#include "export/files/ExpenseFunctionFiles.h"

#include "database/ClientDataSet.h"
#include "export/base/EntityFilter.h"
#include "export/base/FileLine.h"
#include "export/base/RecordConventions.h"
#include "export/files/MovementSums.h"
#include "export/files/SubSelects.h"
#include "settings/Join.h"

#include <iterator>
#include <string>

namespace lrf {
namespace {

using expense::Source;

std::string DfsOrcdSql(const Period&, const EntityClause& entities) {
    const std::string entityClause = entities.For("DESDIS.EMPRESA");
    std::string sql = "SELECT FUNCAO, SUBFUNCAO, SUM(DOTAC)AS VALOR FROM DESDIS WHERE EXTRA='N' ";
    sql += entityClause;
    sql += " ";
    sql += "GROUP BY FUNCAO, SUBFUNCAO";
    return sql;
}

// Function and subfunction go out as the data access gives their text: a SMALLINT 8 is 8, a CHAR '08' is 08.
FileLine DfsOrcdLine(const TSQLClientDataSet& record, const RegionalSettings& regional, const LineSums&) {
    return LineBuilder()
        .Field(record.FieldByName("FUNCAO").AsString())
        .Field(record.FieldByName("SUBFUNCAO").AsString())
        .Field(MoneyText(record.FieldByName("VALOR").AsCurrency(), regional))
        .Take();
}

// DFS_RZDA.TXT as first written (kept for the tests and the benchmark). Commitments and liquidations are the
// month's own; the allocation changes run from the start of the year up to the month's last day, so that
// DOTAC plus them is the allocation as updated at that day.
std::string DfsRzdaDefinitionSql(const Period& period, const EntityClause& entities) {
    const std::string entityClause = entities.For("F.EMPRESA");
    const std::string subClause = entities.For("E.EMPRESA");
    const PeriodTexts dates(period);

    std::string sql = "SELECT F.FUNCAO, F.SUBFUNCAO, SUM(F.DOTAC) AS DOTAC, ";
    sql += expense::MonthSubSelects([&](const expense::SubSelectColumn& column) {
        const std::string link =
            "      WHERE E.FUNCAO=F.FUNCAO AND E.SUBFUNCAO=F.SUBFUNCAO " + subClause + " ";
        if (column.source == Source::AllocationChanges)
            return Join({link, "        AND D.DTLAN<='", expense::MonthEnd(dates, column.month), "')"});
        return Join({link, "        AND D.DATAE>='", expense::MonthStart(dates, column.month),
                     "' AND D.DATAE<='", expense::MonthEnd(dates, column.month), "')"});
    });
    sql += "FROM DESDIS F ";
    sql += "WHERE F.EXTRA='N' ";
    sql += entityClause;
    sql += " ";
    sql += "GROUP BY F.FUNCAO, F.SUBFUNCAO ";
    return sql;
}

// DFS_RZDA.TXT as the program runs it: the definition's outer query alone (the same plan, order and
// texts); the sums come from one pass over each movement table, looked up by function and subfunction.
std::string DfsRzdaSql(const Period&, const EntityClause& entities) {
    return Join({"SELECT F.FUNCAO, F.SUBFUNCAO, SUM(F.DOTAC) AS DOTAC FROM DESDIS F WHERE F.EXTRA='N' ",
                 entities.For("F.EMPRESA"), " GROUP BY F.FUNCAO, F.SUBFUNCAO "});
}

constexpr movement::Key kFunctionKey[] = {{"E.FUNCAO", "FUNCAO"}, {"E.SUBFUNCAO", "SUBFUNCAO"}};
constexpr std::string_view kFunctionKeyNames[] = {"FUNCAO", "SUBFUNCAO"};

std::vector<SumStatement> DfsRzdaSums(std::span<const Period> periods, const EntityClause& entities) {
    const std::string clause = entities.For("E.EMPRESA");
    const std::string condition = "E.FUNCAO IS NOT NULL AND E.SUBFUNCAO IS NOT NULL";
    using movement::Span;
    auto sums = [&](const movement::Table& table, Span span, std::string_view month1,
                    std::string_view month2) {
        return movement::SumsStatement({table, span, "DESDIS", kFunctionKey, condition, month1, month2},
                                       periods, clause);
    };
    return {sums(movement::kCommitments, Span::MonthOnly, "EMP_MES1", "EMP_MES2"),
            sums(movement::kLiquidations, Span::MonthOnly, "LIQ_MES1", "LIQ_MES2"),
            sums(movement::kExpenseChanges, Span::UpToMonthEnd, "ATU_MES1", "ATU_MES2")};
}

// Ordered by month; DOTAC is never written alone, only as the base of the updated allocation.
FileLine DfsRzdaLine(const TSQLClientDataSet& record, const RegionalSettings& regional,
                     const LineSums& sums) {
    const Currency dotac = record.FieldByName("DOTAC").AsCurrency();
    auto money = [&](const char* column) { return MoneyText(sums.Of(record, column), regional); };
    return LineBuilder()
        .Field(record.FieldByName("FUNCAO").AsString())
        .Field(record.FieldByName("SUBFUNCAO").AsString())
        .Field(money("EMP_MES1"))
        .Field(money("LIQ_MES1"))
        .Field(MoneyText(dotac + sums.Of(record, "ATU_MES1"), regional))
        .Field(money("EMP_MES2"))
        .Field(money("LIQ_MES2"))
        .Field(MoneyText(dotac + sums.Of(record, "ATU_MES2"), regional))
        .Take();
}

} // namespace

const FileGenerator kDfsOrcd{&DfsOrcdSql, &DfsOrcdLine};
const FileGenerator kDfsRzda{&DfsRzdaSql, &DfsRzdaLine, &DfsRzdaSums, kFunctionKeyNames};
const FileGenerator kDfsRzdaDefinition{&DfsRzdaDefinitionSql, &DfsRzdaLine};

} // namespace lrf
