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

} // namespace health

namespace {

using health::StatementLine;

// One branch per statement line over the one-row CADCLI, joined by UNION. `columns(line, first)` writes
// a branch's columns, the first branch naming them. Only DSA_ORCD's last branch ends without a blank.
template <typename Columns> std::string BranchPerLine(Columns columns, bool blankAtEnd) {
    std::string sql;
    const auto lines = health::StatementLines();
    for (std::size_t branch = 0; branch < lines.size(); ++branch) {
        const StatementLine& line = lines[branch];
        const bool first = branch == 0;
        sql += first ? "SELECT '" : "UNION SELECT '";
        sql += line.code;
        sql += first ? "' COD, " : "', ";
        sql += columns(line, first);
        sql += branch + 1 < lines.size() || blankAtEnd ? "FROM CADCLI " : "FROM CADCLI";
    }
    return sql;
}

std::string DsoOrcdSql(const Period&, const EntityClause& entities) {
    const std::string entityClause = entities.For("DESDIS.EMPRESA");
    return BranchPerLine(
        [&](const StatementLine& line, bool first) {
            return Join({"       (SELECT SUM(DOTAC) FROM DESDIS ", "        WHERE (FUNCAO=10) AND ",
                         health::ElementCondition(line, "", " "), entityClause,
                         first ? ") AS TOTOR " : ") "});
        },
        true);
}

FileLine DsoOrcdLine(const TSQLClientDataSet& record, const RegionalSettings& regional, const LineSums&) {
    return LineBuilder()
        .Field(record.FieldByName("COD").AsString())
        .Field(MoneyText(record.FieldByName("TOTOR").AsCurrency(), regional))
        .Take();
}

enum class Execution { Liquidated, Changed };

struct ExecutionColumn {
    std::string_view name;
    Execution kind;
    bool firstMonth;
};

constexpr ExecutionColumn kExecutionColumns[] = {
    {"LIQ_MES1", Execution::Liquidated, true},
    {"ATU_MES1", Execution::Changed, true},
    {"LIQ_MES2", Execution::Liquidated, false},
    {"ATU_MES2", Execution::Changed, false},
};

// DSA_ORCD.TXT as first written (kept for the tests and the benchmark). Liquidations are the month's own; the
// allocation changes run up to the month's last day with no lower bound, so that TOTOR plus them is the
// allocation as updated at that day, as in DFS_RZDA.TXT.
std::string DsaOrcdDefinitionSql(const Period& period, const EntityClause& entities) {
    const std::string entityClause = entities.For("Z.EMPRESA");
    const std::string lineClause = entities.For("D.EMPRESA");
    const PeriodTexts dates(period);

    return BranchPerLine(
        [&](const StatementLine& line, bool first) {
            std::string sql = "       (SELECT SUM(Z.DOTAC) FROM DESDIS Z ";
            sql += "        WHERE (Z.FUNCAO=10) AND ";
            sql += health::ElementCondition(line, "Z.", " ");
            sql += entityClause;
            sql += first ? ") AS TOTOR, " : "), ";

            for (const ExecutionColumn& column : kExecutionColumns) {
                const bool liquidated = column.kind == Execution::Liquidated;
                if (liquidated) {
                    sql += "       (SELECT SUM(V.VADEM) FROM VIEWLIQ V ";
                    sql += "     INNER JOIN DESPES G ON G.PKEMP = V.PKEMP ";
                    sql += "     INNER JOIN DESDIS D ON D.FICHA=G.FICHA ";
                } else {
                    sql += "       (SELECT SUM(V.VALOR) FROM DESALD V ";
                    sql += "        INNER JOIN DESDIS D ON D.FICHA=V.FICHA ";
                }
                sql += "        WHERE (D.FUNCAO=10) AND ";
                sql += health::ElementCondition(line, "D.", " AND ");
                if (liquidated) {
                    sql += "              (V.DATAE>='";
                    sql += column.firstMonth ? dates.month1Start : dates.month2Start;
                    sql += "' AND V.DATAE<='";
                } else {
                    sql += "              (V.DTLAN<='";
                }
                sql += column.firstMonth ? dates.month1End : dates.month2End;
                sql += "') ";
                sql += std::string(first && column.firstMonth ? 15 : 14, ' ');
                sql += lineClause;
                const bool last = &column == &kExecutionColumns[std::size(kExecutionColumns) - 1];
                if (first) {
                    sql += ") AS ";
                    sql += column.name;
                    sql += last ? " " : ", ";
                } else {
                    sql += last ? ") " : "), ";
                }
            }
            return sql;
        },
        false);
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

// The line of an item: the first whose patterns its CATEC matches. The lines' patterns are disjoint, so
// an item is in one line at most, as each branch of the definition finds it.
std::string LineOfItem(std::string_view alias) {
    std::string sql = "CASE";
    for (const StatementLine& line : health::StatementLines()) {
        sql += " WHEN ";
        for (std::size_t i = 0; i < line.patterns.size(); ++i)
            sql += Join({i > 0 ? " OR " : "", alias, "CATEC LIKE '", line.patterns[i], "'"});
        sql += Join({" THEN '", line.code, "'"});
    }
    return sql + " END";
}

constexpr std::string_view kLineKeyName[] = {"COD"};

std::vector<SumStatement> DsaOrcdSums(std::span<const Period> periods, const EntityClause& entities) {
    const std::string clause = entities.For("E.EMPRESA");
    const std::string itemLine = LineOfItem("E.");
    const movement::Key key[] = {{itemLine, "COD"}};
    using movement::Span;
    std::vector<SumStatement> statements;
    statements.push_back({Join({"SELECT K.COD, SUM(K.DOTAC) AS TOTOR FROM (SELECT ", LineOfItem("Z."),
                                " AS COD, Z.DOTAC FROM DESDIS Z WHERE (Z.FUNCAO=10) ",
                                entities.For("Z.EMPRESA"), ") K GROUP BY K.COD"}),
                          {"TOTOR"},
                          SumStatement::Rows::Columns,
                          false});
    statements.push_back(movement::SumsStatement(
        {movement::kLiquidations, Span::MonthOnly, "DESDIS", key, "(E.FUNCAO=10)", "LIQ_MES1", "LIQ_MES2"},
        periods, clause));
    statements.push_back(movement::SumsStatement({movement::kExpenseChanges, Span::UpToMonthEnd, "DESDIS",
                                                  key, "(E.FUNCAO=10)", "ATU_MES1", "ATU_MES2"},
                                                 periods, clause));
    return statements;
}

// TOTOR is not written alone: it is the base of each month's updated allocation.
FileLine DsaOrcdLine(const TSQLClientDataSet& record, const RegionalSettings& regional,
                     const LineSums& sums) {
    const Currency totor = sums.Of(record, "TOTOR");
    return LineBuilder()
        .Field(record.FieldByName("COD").AsString())
        .Field(MoneyText(sums.Of(record, "LIQ_MES1"), regional))
        .Field(MoneyText(totor + sums.Of(record, "ATU_MES1"), regional))
        .Field(MoneyText(sums.Of(record, "LIQ_MES2"), regional))
        .Field(MoneyText(totor + sums.Of(record, "ATU_MES2"), regional))
        .Take();
}

} // namespace

const FileGenerator kDsoOrcd{&DsoOrcdSql, &DsoOrcdLine};
const FileGenerator kDsaOrcd{&DsaOrcdSql, &DsaOrcdLine, &DsaOrcdSums, kLineKeyName};
const FileGenerator kDsaOrcdDefinition{&DsaOrcdDefinitionSql, &DsaOrcdLine};

} // namespace lrf
