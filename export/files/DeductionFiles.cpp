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

// DED_RZDA.TXT as first written (kept for the tests and the benchmark): one line per item, and each line sums
// its own item's postings and alterations (E is the outer row F itself); matching on the code instead would
// count every item of a shared code on each of its lines.
std::string DedRzdaDefinitionSql(const Period& period, const EntityClause& entities) {
    const std::string entityClause = entities.For("F.EMPRESA");
    const std::string subSelectClause = entities.For("E.EMPRESA");
    const PeriodTexts dates(period);
    return Join({
        "SELECT F.CODRE, F.TOTOR,  (SELECT SUM(R.VAREC) FROM RECEIT R INNER JOIN RECDIS E "
        "ON E.FICHA=R.FICHA    WHERE E.FICHA=F.FICHA AND R.DTLAN>='",
        dates.month1Start,
        "' AND R.DTLAN<='",
        dates.month1End,
        "' ",
        subSelectClause,
        " ) AS MES1, ",
        " (SELECT SUM(A.VALOR) FROM RECALP A INNER JOIN RECDIS E ON E.FICHA=A.FICHA ",
        "   WHERE E.FICHA=F.FICHA AND A.DTLAN<='",
        dates.month1End,
        "' ",
        subSelectClause,
        " ) AS ATUALIZADO_MES1, ",
        " (SELECT SUM(R.VAREC) FROM RECEIT R INNER JOIN RECDIS E ON E.FICHA=R.FICHA ",
        "   WHERE E.FICHA=F.FICHA AND R.DTLAN>='",
        dates.month2Start,
        "' AND R.DTLAN<='",
        dates.month2End,
        "' ",
        subSelectClause,
        " ) AS MES2, ",
        " (SELECT SUM(A.VALOR) FROM RECALP A INNER JOIN RECDIS E ON E.FICHA=A.FICHA ",
        "   WHERE E.FICHA=F.FICHA AND A.DTLAN<='",
        dates.month2End,
        "' ",
        subSelectClause,
        " ) AS ATUALIZADO_MES2 ",
        "FROM RECDIS F ",
        "WHERE CODRE LIKE '97%' ",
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
constexpr std::string_view kItemKeyName[] = {"FICHA"};

std::vector<SumStatement> DedRzdaSums(std::span<const Period> periods, const EntityClause& entities) {
    const std::string clause = entities.For("E.EMPRESA");
    const std::string condition = "E.FICHA IS NOT NULL";
    using movement::Span;
    return {
        movement::SumsStatement(
            {movement::kReceipts, Span::MonthOnly, "RECDIS", kItemKey, condition, "MES1", "MES2"}, periods,
            clause),
        movement::SumsStatement({movement::kRevenueChanges, Span::UpToMonthEnd, "RECDIS", kItemKey, condition,
                                 "ATUALIZADO_MES1", "ATUALIZADO_MES2"},
                                periods, clause),
    };
}

// Deductions are written with their sign changed; a sum is negated as a whole.
FileLine DedOrcdLine(const TSQLClientDataSet& record, const RegionalSettings& regional, const LineSums&) {
    return LineBuilder()
        .Field(RevenueCodeText(record.FieldByName("codre").AsString()))
        .Field(MoneyText(-record.FieldByName("TOTOR").AsCurrency(), regional))
        .Take();
}

FileLine DedRzdaLine(const TSQLClientDataSet& record, const RegionalSettings& regional,
                     const LineSums& sums) {
    const Currency budget = record.FieldByName("TOTOR").AsCurrency();
    return LineBuilder()
        .Field(RevenueCodeText(record.FieldByName("codre").AsString()))
        .Field(MoneyText(-sums.Of(record, "MES1"), regional))
        .Field(MoneyText(-(budget + sums.Of(record, "ATUALIZADO_MES1")), regional))
        .Field(MoneyText(-sums.Of(record, "MES2"), regional))
        .Field(MoneyText(-(budget + sums.Of(record, "ATUALIZADO_MES2")), regional))
        .Take();
}

} // namespace

const FileGenerator kDedOrcd{&DedOrcdSql, &DedOrcdLine};
const FileGenerator kDedRzda{&DedRzdaSql, &DedRzdaLine, &DedRzdaSums, kItemKeyName};
const FileGenerator kDedRzdaDefinition{&DedRzdaDefinitionSql, &DedRzdaLine};

} // namespace lrf
