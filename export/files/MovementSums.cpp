#include "export/files/MovementSums.h"

#include "export/base/RecordConventions.h"
#include "settings/Join.h"

#include <algorithm>
#include <vector>

namespace lrf::movement {

namespace {

std::string MonthSum(const Table& table, Span span, const std::string& start, const std::string& end) {
    if (span == Span::UpToMonthEnd)
        return Join({"SUM(CASE WHEN ", table.date, "<='", end, "' THEN ", table.amount, " END)"});
    return Join({"SUM(CASE WHEN ", table.date, ">='", start, "' AND ", table.date, "<='", end, "' THEN ",
                 table.amount, " END)"});
}

} // namespace

SumStatement SumsStatement(const Sums& sums, std::span<const Period> periods,
                           const std::string& entityClause) {
    std::string inner;
    std::string outer;
    std::string groupBy;
    for (const Key& key : sums.keys) {
        inner += Join({key.expression, " AS ", key.name, ", "});
        outer += Join({"K.", key.name, ", "});
        groupBy += Join({groupBy.empty() ? "" : ", ", "K.", key.name});
    }
    const Table& t = sums.table;
    std::string perFicha;
    std::string carried;
    std::string summed;
    for (std::size_t p = 0; p < periods.size(); ++p) {
        const PeriodTexts dates(periods[p]);
        const std::string suffix = PeriodSuffix(p, periods.size());
        const std::string m1 = "M1" + suffix;
        const std::string m2 = "M2" + suffix;
        const char* comma = p == 0 ? "" : ", ";
        perFicha += Join({comma, MonthSum(t, sums.span, dates.month1Start, dates.month1End), " AS ", m1, ", ",
                          MonthSum(t, sums.span, dates.month2Start, dates.month2End), " AS ", m2});
        carried += Join({comma, "X.", m1, ", X.", m2});
        summed += Join({comma, "SUM(K.", m1, ") AS ", sums.month1, suffix, ", SUM(K.", m2, ") AS ",
                        sums.month2, suffix});
    }
    const auto byStart = [](const Period& p) { return p.month1Start; };
    const auto byEnd = [](const Period& p) { return p.month2End; };
    const PeriodTexts first(*std::ranges::min_element(periods, {}, byStart));
    const PeriodTexts last(*std::ranges::max_element(periods, {}, byEnd));
    const std::string lowerBound =
        sums.span == Span::MonthOnly ? Join({t.date, ">='", first.month1Start, "' AND "}) : std::string();
    // The per-FICHA sums drive the join (LEFT JOIN): the other way round the engine would recompute
    // them for every item.
    std::string sql = Join({
        "SELECT ",
        outer,
        summed,
        " FROM (SELECT ",
        inner,
        carried,
        " FROM (SELECT ",
        t.ficha,
        " AS FICHA, ",
        perFicha,
        " FROM ",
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
    return {std::move(sql), {sums.month1, sums.month2}, true};
}

} // namespace lrf::movement
