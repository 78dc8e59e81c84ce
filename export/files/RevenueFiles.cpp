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

// REC_RZDA.TXT as first written, one correlated sub-select per code and column; it defines the file and
// is kept for the tests and the benchmark. The sub-selects take the ticked entities too, through the item E
// they join, so that a line's postings and alterations belong to the same entities as its budget. An entity
// exported alone must not carry the revenue of the others that share its codes.
std::string RecRzdaDefinitionSql(const Period& period, const EntityClause& entities) {
    const std::string entityClause = entities.For("F.EMPRESA");
    const std::string subSelectClause = entities.For("E.EMPRESA");
    const PeriodTexts dates(period);
    return Join({
        "SELECT F.CODRE, SUM(F.TOTOR) TOTOR,     (SELECT SUM(R.VAREC) FROM RECEIT R INNER JOIN RECDIS E "
        "ON E.FICHA=R.FICHA        WHERE (E.CODRE=F.CODRE) AND              (R.DTLAN>='",
        dates.month1Start,
        "' AND R.DTLAN<='",
        dates.month1End,
        "')",
        subSelectClause,
        ") AS REA_MES1, ",
        "    (SELECT SUM(R.VALOR) FROM RECALP R INNER JOIN RECDIS E ON E.FICHA=R.FICHA ",
        "       WHERE (E.CODRE=F.CODRE) AND ",
        "             (R.DTLAN<='",
        dates.month1End,
        "')",
        subSelectClause,
        ") AS ATU_MES1, ",
        "    (SELECT SUM(R.VAREC) FROM RECEIT R INNER JOIN RECDIS E ON E.FICHA=R.FICHA ",
        "       WHERE (E.CODRE=F.CODRE) AND ",
        "             (R.DTLAN>='",
        dates.month2Start,
        "' AND R.DTLAN<='",
        dates.month2End,
        "')",
        subSelectClause,
        ") AS REA_MES2, ",
        "    (SELECT SUM(R.VALOR) FROM RECALP R INNER JOIN RECDIS E ON E.FICHA=R.FICHA ",
        "       WHERE (E.CODRE=F.CODRE) AND ",
        "             (R.DTLAN<='",
        dates.month2End,
        "')",
        subSelectClause,
        ") AS ATU_MES2 ",
        "FROM RECDIS F ",
        "WHERE SUBSTRING(F.CODRE FROM 1 FOR 1)<>'9' ",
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
constexpr std::string_view kCodeKeyName[] = {"CODRE"};

std::vector<SumStatement> RecRzdaSums(std::span<const Period> periods, const EntityClause& entities) {
    const std::string clause = entities.For("E.EMPRESA");
    const std::string condition = "E.CODRE IS NOT NULL";
    using movement::Span;
    return {
        movement::SumsStatement(
            {movement::kReceipts, Span::MonthOnly, "RECDIS", kCodeKey, condition, "REA_MES1", "REA_MES2"},
            periods, clause),
        movement::SumsStatement({movement::kRevenueChanges, Span::UpToMonthEnd, "RECDIS", kCodeKey, condition,
                                 "ATU_MES1", "ATU_MES2"},
                                periods, clause),
    };
}

FileLine RecOrcdLine(const TSQLClientDataSet& record, const RegionalSettings& regional, const LineSums&) {
    return LineBuilder()
        .Field(RevenueCodeText(record.FieldByName("codre").AsString()))
        .Field(MoneyText(record.FieldByName("TOTOR").AsCurrency(), regional))
        .Take();
}

// The updated budget of a month is the budget plus the alterations up to that month's end.
FileLine RecRzdaLine(const TSQLClientDataSet& record, const RegionalSettings& regional,
                     const LineSums& sums) {
    const Currency budget = record.FieldByName("TOTOR").AsCurrency();
    return LineBuilder()
        .Field(RevenueCodeText(record.FieldByName("codre").AsString()))
        .Field(MoneyText(sums.Of(record, "REA_MES1"), regional))
        .Field(MoneyText(budget + sums.Of(record, "ATU_MES1"), regional))
        .Field(MoneyText(sums.Of(record, "REA_MES2"), regional))
        .Field(MoneyText(budget + sums.Of(record, "ATU_MES2"), regional))
        .Take();
}

} // namespace

const FileGenerator kRecOrcd{&RecOrcdSql, &RecOrcdLine};
const FileGenerator kRecRzda{&RecRzdaSql, &RecRzdaLine, &RecRzdaSums, kCodeKeyName};
const FileGenerator kRecRzdaDefinition{&RecRzdaDefinitionSql, &RecRzdaLine};

} // namespace lrf
