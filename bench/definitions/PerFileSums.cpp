/*
 * Builds the SQL text of each file's sums. SumStatements takes the card's fixed statement, if it
 * has one, and then one statement per movement table, each written by movement::SumsStatement.
 * That statement sums the table's amounts per FICHA for both months in an inner select. It then
 * left-joins the item table E to those sums, filters E by the card's condition and the entity
 * clause, and groups the rows by the card's keys. MonthSum writes each month's CASE expression
 * from the quoted dates that PeriodTexts gives.
 */
#include "bench/definitions/PerFileSums.h"

#include "export/base/EntityFilter.h"
#include "export/base/RecordConventions.h"
#include "settings/Join.h"

namespace lrf {

namespace movement {

namespace {

std::string MonthSum(const Table& table, Span span, const std::string& start, const std::string& end) {
    // UpToMonthEnd counts every row dated up to the month's end, with no lower bound, so `start`
    // is not used.
    if (span == Span::UpToMonthEnd)
        return Join({"SUM(CASE WHEN ", table.date, "<='", end, "' THEN ", table.amount, " END)"});
    // Otherwise only rows dated within the month count, both ends included.
    return Join({"SUM(CASE WHEN ", table.date, ">='", start, "' AND ", table.date, "<='", end, "' THEN ",
                 table.amount, " END)"});
}

} // namespace

SumStatement SumsStatement(const Sums& sums, const Period& period, const std::string& entityClause) {
    std::string inner;
    std::string outer;
    std::string groupBy;
    for (const Key& key : sums.keys) {
        inner += Join({key.expression, " AS ", key.name, ", "});
        outer += Join({"K.", key.name, ", "});
        // The separator goes before every key but the first, so groupBy has no trailing comma.
        // inner and outer do end with ", " because M1 and M2 follow them.
        groupBy += Join({groupBy.empty() ? "" : ", ", "K.", key.name});
    }
    const Table& t = sums.table;
    const PeriodTexts dates(period);
    // Only MonthOnly bounds the WHERE from below. The other spans read every row up to month 2's
    // end, as the running sums need.
    const std::string lowerBound =
        sums.span == Span::MonthOnly ? Join({t.date, ">='", dates.month1Start, "' AND "}) : std::string();
    // The per-FICHA sums drive the join (LEFT JOIN): the other way round the engine would recompute
    // them for every item.
    std::string sql = Join({
        "SELECT ",
        outer,
        "SUM(K.M1) AS ",
        sums.month1,
        ", SUM(K.M2) AS ",
        sums.month2,
        " FROM (SELECT ",
        inner,
        "X.M1, X.M2 FROM (SELECT ",
        t.ficha,
        " AS FICHA, ",
        MonthSum(t, sums.span, dates.month1Start, dates.month1End),
        " AS M1, ",
        MonthSum(t, sums.span, dates.month2Start, dates.month2End),
        " AS M2 FROM ",
        t.from,
        " WHERE ",
        lowerBound,
        t.date,
        "<='",
        dates.month2End,
        "' GROUP BY ",
        t.ficha,
        ") X LEFT JOIN ",
        sums.items,
        " E ON E.FICHA=X.FICHA WHERE ",
        sums.condition,
        entityClause,
        ") K GROUP BY ",
        groupBy,
    });
    return {std::move(sql), {sums.month1, sums.month2}};
}

} // namespace movement

std::vector<SumStatement> SumStatements(const FileCard& card, const Period& period,
                                        const EntityClause& entities) {
    std::vector<SumStatement> statements;
    if (card.sums.fixed != nullptr)
        statements.push_back(card.sums.fixed(entities));
    // The clause is written once for E.EMPRESA and shared by every movement statement, while the
    // fixed statement receives the EntityClause itself.
    const std::string clause = entities.For("E.EMPRESA");
    for (const MovementSum& sum : card.sums.movements)
        statements.push_back(
            movement::SumsStatement({*sum.table, sum.span, card.sums.items, card.sums.keys,
                                     std::string(card.sums.condition), sum.month1, sum.month2},
                                    period, clause));
    return statements;
}

} // namespace lrf
