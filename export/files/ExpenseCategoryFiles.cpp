// DES_ORCD.TXT and DES_RZDA.TXT: the expense of the ticked entities by economic category (CATEC).
#include "export/files/ExpenseCategoryFiles.h"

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

std::string DesOrcdSql(const Period&, const EntityClause& entities) {
    const std::string entityClause = entities.For("DESDIS.EMPRESA");
    std::string sql = "SELECT CATEC, SUM(DOTAC) AS VALOR FROM DESDIS WHERE NOT CATEC IS NULL ";
    sql += entityClause;
    sql += " GROUP BY CATEC ";
    return sql;
}

FileLine DesOrcdLine(const TSQLClientDataSet& record, const RegionalSettings& regional, const LineSums&) {
    return LineBuilder()
        .Field(record.FieldByName("CATEC").AsString())
        .Field(MoneyText(record.FieldByName("VALOR").AsCurrency(), regional))
        .Take();
}

// DES_RZDA.TXT as first written (kept for the tests and the benchmark). The outer query keeps only EXTRA 'N'
// items; the sub-selects sum over every item of the category, so the amounts of the other items still count
// where their category has a line.
std::string DesRzdaDefinitionSql(const Period& period, const EntityClause& entities) {
    const std::string entityClause = entities.For("F.EMPRESA");
    const std::string subClause = entities.For("E.EMPRESA");
    const PeriodTexts dates(period);

    std::string sql = "SELECT F.CATEC, SUM(F.DOTAC) DOTAC,";
    sql += expense::MonthSubSelects([&](const expense::SubSelectColumn& column) {
        const std::string_view date = expense::DateColumn(column.source);
        return Join({"      WHERE E.CATEC=F.CATEC AND ", date, ">='",
                     expense::MonthStart(dates, column.month), "' AND ", date, "<='",
                     expense::MonthEnd(dates, column.month), "' ", subClause, " )"});
    });
    sql += "FROM DESDIS F ";
    sql += "WHERE F.EXTRA='N' ";
    sql += entityClause;
    sql += " ";
    sql += "GROUP BY F.CATEC ";
    return sql;
}

// DES_RZDA.TXT as the program runs it: the definition's outer query alone, so its plan, order and the text
// of each category stay; the sums come from one pass over each movement table, looked up by category.
std::string DesRzdaSql(const Period&, const EntityClause& entities) {
    return Join({"SELECT F.CATEC, SUM(F.DOTAC) DOTAC FROM DESDIS F WHERE F.EXTRA='N' ",
                 entities.For("F.EMPRESA"), " GROUP BY F.CATEC "});
}

constexpr movement::Key kCategoryKey[] = {{"E.CATEC", "CATEC"}};
constexpr std::string_view kCategoryKeyName[] = {"CATEC"};

std::vector<SumStatement> DesRzdaSums(std::span<const Period> periods, const EntityClause& entities) {
    const std::string clause = entities.For("E.EMPRESA");
    const std::string condition = "E.CATEC IS NOT NULL";
    using movement::Span;
    auto sums = [&](const movement::Table& table, std::string_view month1, std::string_view month2) {
        return movement::SumsStatement(
            {table, Span::MonthOnly, "DESDIS", kCategoryKey, condition, month1, month2}, periods, clause);
    };
    return {sums(movement::kCommitments, "EMP_MES1", "EMP_MES2"),
            sums(movement::kLiquidations, "LIQ_MES1", "LIQ_MES2"),
            sums(movement::kExpenseChanges, "ATU_MES1", "ATU_MES2")};
}

// The fields go by kind (committed, liquidated, altered), month 1 before month 2 of each.
FileLine DesRzdaLine(const TSQLClientDataSet& record, const RegionalSettings& regional,
                     const LineSums& sums) {
    LineBuilder line;
    line.Field(record.FieldByName("catec").AsString());
    for (const char* column : {"EMP_MES1", "EMP_MES2", "LIQ_MES1", "LIQ_MES2", "ATU_MES1", "ATU_MES2"})
        line.Field(MoneyText(sums.Of(record, column), regional));
    return line.Take();
}

} // namespace

const FileGenerator kDesOrcd{&DesOrcdSql, &DesOrcdLine};
const FileGenerator kDesRzda{&DesRzdaSql, &DesRzdaLine, &DesRzdaSums, kCategoryKeyName};
const FileGenerator kDesRzdaDefinition{&DesRzdaDefinitionSql, &DesRzdaLine};

} // namespace lrf
