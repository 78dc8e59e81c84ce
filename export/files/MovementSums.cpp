/*
 * SumsStatement builds one SQL statement that first sums a movement table per FICHA, then LEFT
 * JOINs the items, filters them and groups again by the key columns. With a single period it
 * returns one row per key, with the two month columns. With several periods it returns one row per
 * key and month (MES), which the returned Rows value says.
 */
#include "export/files/MovementSums.h"

#include "export/base/RecordConventions.h"
#include "settings/Join.h"

#include <algorithm>

namespace lrf::movement {

namespace {

// CASE has no ELSE, so rows outside the window give NULL and SUM skips them. UpToMonthEnd checks
// only the upper bound, so every earlier movement counts. MonthOnly takes the closed range
// start..end.
std::string MonthSum(const Table& table, Span span, const std::string& start, const std::string& end) {
    if (span == Span::UpToMonthEnd)
        return Join({"SUM(CASE WHEN ", table.date, "<='", end, "' THEN ", table.amount, " END)"});
    return Join({"SUM(CASE WHEN ", table.date, ">='", start, "' AND ", table.date, "<='", end, "' THEN ",
                 table.amount, " END)"});
}

} // namespace

// Over several periods, one row per key and month: the sums of each period's months are made from them
// in the program. One column per month and period instead made the engine weigh every movement against
// every period, slower than a statement per period.
SumStatement SumsStatement(const Sums& sums, std::span<const Period> periods,
                           const std::string& entityClause) {
    std::string inner;
    std::string outer;
    std::string groupBy;
    for (const Key& key : sums.keys) {
        // inner and outer each end with ", ", so the columns that follow continue the same select
        // list.
        inner += Join({key.expression, " AS ", key.name, ", "});
        outer += Join({"K.", key.name, ", "});
        // Puts a comma only before the second and later keys: keys CATEC, X give "K.CATEC, K.X".
        groupBy += Join({groupBy.empty() ? "" : ", ", "K.", key.name});
    }
    const Table& t = sums.table;
    // The overall window runs from the earliest month1Start to the latest month2End among the
    // periods.
    const PeriodTexts first(*std::ranges::min_element(periods, {}, &Period::month1Start));
    const PeriodTexts last(*std::ranges::max_element(periods, {}, &Period::month2End));
    // Only MonthOnly gets a lower bound. UpToMonthEnd needs every movement up to the end date.
    const std::string lowerBound =
        sums.span == Span::MonthOnly ? Join({t.date, ">='", first.month1Start, "' AND "}) : std::string();
    const bool upToMonthEnd = sums.span == Span::UpToMonthEnd;
    // The per-FICHA sums drive the join (LEFT JOIN): the other way round the engine would recompute
    // them for every item.
    if (periods.size() == 1) {
        // X is one row per FICHA with M1 and M2. K attaches key values from E to it, and the outer
        // query adds the FICHA rows that share a key.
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
            MonthSum(t, sums.span, first.month1Start, first.month1End),
            " AS M1, ",
            MonthSum(t, sums.span, first.month2Start, first.month2End),
            " AS M2 FROM ",
            t.from,
            " WHERE ",
            lowerBound,
            t.date,
            "<='",
            last.month2End,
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
        // The columns are named month1 and month2, in that order.
        return {std::move(sql), {sums.month1, sums.month2}, SumStatement::Rows::Columns, upToMonthEnd};
    }
    // For UpToMonthEnd, movements dated before the earliest period's start go under MES 0 instead
    // of their calendar month.
    const std::string month = upToMonthEnd ? Join({"CASE WHEN ", t.date, "<'", first.month1Start,
                                                   "' THEN 0 ELSE EXTRACT(MONTH FROM ", t.date, ") END"})
                                           : Join({"EXTRACT(MONTH FROM ", t.date, ")"});
    std::string sql = Join({
        "SELECT ",
        outer,
        "K.MES, SUM(K.V) AS V FROM (SELECT ",
        inner,
        "X.MES, X.V FROM (SELECT ",
        t.ficha,
        " AS FICHA, ",
        month,
        " AS MES, SUM(",
        t.amount,
        ") AS V FROM ",
        t.from,
        " WHERE ",
        lowerBound,
        t.date,
        "<='",
        last.month2End,
        "' GROUP BY ",
        t.ficha,
        ", ",
        month,
        ") X LEFT JOIN ",
        sums.items,
        " E ON E.FICHA=X.FICHA WHERE ",
        sums.condition,
        entityClause,
        ") K GROUP BY ",
        groupBy,
        ", K.MES",
    });
    return {std::move(sql), {sums.month1, sums.month2}, SumStatement::Rows::PerMonth, upToMonthEnd};
}

} // namespace lrf::movement
