// DSO_ORCD.TXT and DSA_ORCD.TXT: the health expense (function 10) of the ticked entities by statement
// line. Each statement is a UNION of one branch per line over the one-row CADCLI, so every line is written
// whatever the data.
#include "export/files/HealthStatements.h"

#include "database/ClientDataSet.h"
#include "export/base/EntityFilter.h"
#include "export/base/FileLine.h"
#include "export/base/RecordConventions.h"
#include "export/files/HealthStatementLines.h"
#include "export/files/MovementSums.h"
#include "settings/Join.h"

namespace lrf {
namespace health {
namespace {

constexpr std::string_view kLine111[] = {"3.1.90.04%", "3.1.90.07%", "3.1.90.09%", "3.1.90.11%",
                                         "3.1.90.12%", "3.1.90.13%", "3.1.90.14%"};
constexpr std::string_view kLine112[] = {"3.1.90.01%"};
constexpr std::string_view kLine113[] = {"3.1.90.03%"};
constexpr std::string_view kLine120[] = {"3.1.90.16%", "3.1.90.17%", "3.1.90.34%"};
constexpr std::string_view kLine130[] = {"3.2.90%"};
constexpr std::string_view kLine210[] = {"4.4%"};
constexpr std::string_view kLine220[] = {"4.5%"};
constexpr std::string_view kLine230[] = {"4.6%"};

constexpr StatementLine kLines[] = {
    {"1.11", kLine111}, {"1.12", kLine112}, {"1.13", kLine113}, {"1.20", kLine120},
    {"1.30", kLine130}, {"2.10", kLine210}, {"2.20", kLine220}, {"2.30", kLine230},
};

} // namespace

std::span<const StatementLine> StatementLines() {
    return kLines;
}

std::string ElementCondition(const StatementLine& line, std::string_view alias, std::string_view tail) {
    std::string text(14, ' ');
    text += '(';
    for (std::size_t i = 0; i < line.patterns.size(); ++i) {
        if (i > 0)
            text += " OR ";
        if (i > 0 && i % 2 == 0)
            text.append(15, ' ');
        text += alias;
        text += "CATEC LIKE '";
        text += line.patterns[i];
        text += '\'';
    }
    text += ')';
    text += tail;
    return text;
}

// The line of an item: the first whose patterns its CATEC matches. The lines' patterns are disjoint, so
// an item is in one line at most, as each branch of the definition finds it.
std::string LineOfItem(std::string_view alias) {
    std::string sql = "CASE";
    for (const StatementLine& line : StatementLines()) {
        sql += " WHEN ";
        for (std::size_t i = 0; i < line.patterns.size(); ++i)
            sql += Join({i > 0 ? " OR " : "", alias, "CATEC LIKE '", line.patterns[i], "'"});
        sql += Join({" THEN '", line.code, "'"});
    }
    return sql + " END";
}

} // namespace health

namespace {

using health::StatementLine;

std::string DsoOrcdSql(const Period&, const EntityClause& entities) {
    const std::string entityClause = entities.For("DESDIS.EMPRESA");
    return health::BranchPerLine(
        [&](const StatementLine& line, bool first) {
            return Join({"       (SELECT SUM(DOTAC) FROM DESDIS ", "        WHERE (FUNCAO=10) AND ",
                         health::ElementCondition(line, "", " "), entityClause,
                         first ? ") AS TOTOR " : ") "});
        },
        true);
}

// DSA_ORCD.TXT as the program runs it: the eight codes, one branch per line over CADCLI as in the
// definition (its UNION sorts on the code first, and the code is unique, so the order is the code's);
// their sums are looked up by code.
std::string DsaOrcdSql(const Period&, const EntityClause&) {
    std::string sql;
    for (const StatementLine& line : health::StatementLines()) {
        const bool first = sql.empty();
        sql += Join({first ? "SELECT '" : " UNION SELECT '", line.code,
                     first ? "' COD FROM CADCLI" : "' FROM CADCLI"});
    }
    return sql;
}

// The health line of each item, as the sums group by it.
const std::string kItemLine = health::LineOfItem("E.");
const movement::Key kLineKey[] = {{kItemLine, "COD"}};
constexpr MovementSum kDsaOrcdMovements[] = {
    {&movement::kLiquidations, movement::Span::MonthOnly, "LIQ_MES1", "LIQ_MES2"},
    {&movement::kExpenseChanges, movement::Span::UpToMonthEnd, "ATU_MES1", "ATU_MES2"},
};

// Each line's budget: the base of its updated allocation, whatever the month.
SumStatement DsaOrcdBudget(const EntityClause& entities) {
    return {Join({"SELECT K.COD, SUM(K.DOTAC) AS TOTOR FROM (SELECT ", health::LineOfItem("Z."),
                  " AS COD, Z.DOTAC FROM DESDIS Z WHERE (Z.FUNCAO=10) ", entities.For("Z.EMPRESA"),
                  ") K GROUP BY K.COD"}),
            {"TOTOR"}};
}

using namespace layout;

constexpr FileLayout kDsoOrcdLayout{
    {Key("linha do demonstrativo", "COD"), Amount("dotação inicial", "TOTOR")},
    false,
    "dotação da saúde",
    {dso_orcd::kAllocation, -1}};

// TOTOR is not written alone: it is the base of each month's updated allocation.
constexpr FileLayout kDsaOrcdLayout = [] {
    using enum dsa_orcd::Amount;
    FileLayout l{
        {Key("linha do demonstrativo", "COD")}, false, "liquidado na saúde", {kLiquidated1, kLiquidated2}};
    At(l, kLiquidated1) = Amount("liquidado em %1", "LIQ_MES1");
    At(l, kUpdated1) = Amount("dotação atualizada até %1", "ATU_MES1", "TOTOR");
    At(l, kLiquidated2) = Amount("liquidado em %2", "LIQ_MES2");
    At(l, kUpdated2) = Amount("dotação atualizada até %2", "ATU_MES2", "TOTOR");
    return l;
}();

} // namespace

const FileCard kDsoOrcd{"DSO_ORCD.TXT", kDsoOrcdLayout, &DsoOrcdSql};
const FileCard kDsaOrcd{"DSA_ORCD.TXT",
                        kDsaOrcdLayout,
                        &DsaOrcdSql,
                        {"DESDIS", kLineKey, "(E.FUNCAO=10)", kDsaOrcdMovements, &DsaOrcdBudget}};

} // namespace lrf
