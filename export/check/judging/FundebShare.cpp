// The FUNDEB's share of each revenue that forms it, month by month, weighed against its 20%.
#include "export/check/judging/Judging.h"

#include <algorithm>
#include <limits>
#include <set>

namespace lrf::check {

namespace {

// Half a cent in ten-thousandths.
constexpr std::int64_t kHalfCent = 50;

// The deduction's distance from the FUNDEB's share of the revenue, five times over (20% without a
// fraction of a unit), against what rounding may leave.
//
// A deduction is posted with cents, each as 20% of one or more revenue postings rounded to the cent: each
// posting rounds at most half a cent, so a month's deduction stays within half a cent per posting of
// the more numerous side (revenue or deduction) of 20% of its revenue. Beyond that, it was not posted as
// 20% of that month's revenue.
bool OffShare(Currency revenue, Currency deducted, int postings) {
    constexpr std::int64_t kTimes = 100 / kFundebPercent;
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max() / (2 * kTimes);
    const std::int64_t r = revenue.Units();
    const std::int64_t d = deducted.Units();
    if (r > kLargest || r < -kLargest || d > kLargest || d < -kLargest)
        return true; // beyond any month a municipality posts: told, not judged
    const std::int64_t distance = d * kTimes - r;
    const std::int64_t bound = kHalfCent * kTimes * std::max(postings, 1);
    return distance > bound || distance < -bound;
}

} // namespace

Currency FundebShare(Currency revenue) {
    return Currency::FromUnits(revenue.Units() / (100 / kFundebPercent));
}

QString PercentText(Currency part, Currency whole) {
    const std::int64_t p = part.Units();
    const std::int64_t w = whole.Units();
    constexpr std::int64_t kBasisPoints = 10000;
    if (w <= 0 || p > std::numeric_limits<std::int64_t>::max() / kBasisPoints ||
        p < -std::numeric_limits<std::int64_t>::max() / kBasisPoints)
        return {};
    const std::int64_t scaled = p * kBasisPoints;
    std::int64_t hundredths = scaled / w;
    const std::int64_t rest = scaled % w; // of the sign of `scaled`
    if (rest > 0 && rest >= w - rest)
        ++hundredths;
    else if (rest < 0 && -rest >= w + rest)
        --hundredths;
    return CentsDisplay(hundredths) + u'%';
}

void JudgeFundeb(CheckContext& context) {
    Figures& figures = context.figures;
    const Period& period = context.request.bimester.period;
    const std::array<int, 2> monthOf{period.month1Start.month(), period.month2Start.month()};
    const auto& sums = figures.fundebSums.sums;
    const auto& deductions = figures.fundebSums.deductions;
    // W04 tells a deduction above its revenue; it is that to mend, not the share.
    std::set<std::pair<std::string, std::size_t>> aboveRevenue;
    for (const DeductionExcess& d : DeductionExcesses(context))
        aboveRevenue.insert({d.code, d.month});
    std::set<std::string> entities;
    for (const auto& [key, months] : sums)
        entities.insert(key.first);
    const FundebYear none{};
    const auto find = [&](const std::string& entity, const std::string& code) -> const FundebYear& {
        const auto it = sums.find({entity, code});
        return it == sums.end() ? none : it->second;
    };
    for (const std::string& entity : entities)
        for (const std::string& deduction : deductions) {
            const std::string revenueCode = "1" + deduction.substr(1);
            const FundebYear& revenue = find(entity, revenueCode);
            const FundebYear& deducted = find(entity, deduction);
            for (std::size_t m = 0; m < 2; ++m) {
                const auto at = static_cast<std::size_t>(monthOf[m] - 1);
                const FundebMonthSum& r = revenue[at];
                const FundebMonthSum& d = deducted[at];
                if (r.postings == 0 && d.postings == 0) {
                    FundebGap gap{entity, revenueCode, m, {}, 0};
                    for (std::size_t earlier = 0; earlier < at; ++earlier)
                        if (revenue[earlier].postings > 0) {
                            gap.earlier += revenue[earlier].amount;
                            ++gap.earlierMonths;
                        }
                    if (gap.earlierMonths > 0)
                        figures.fundebGaps.push_back(gap);
                    continue;
                }
                if (aboveRevenue.contains({deduction, m}))
                    continue;
                if (OffShare(r.amount, -d.amount, std::max(r.postings, d.postings)))
                    figures.fundebOff.push_back(
                        {entity, revenueCode, deduction, m, r.amount, -d.amount, r.postings, d.postings, {}});
            }
        }
}

} // namespace lrf::check
