// The FUNDEB's share of each revenue that forms it, month by month. Which revenues form it is read from
// the accounting itself: a revenue whose deduction code (97...) is budgeted or posted.
#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "export/base/EntityFilter.h"
#include "export/base/RecordConventions.h"
#include "export/check/CheckData.h"
#include "export/files/ItemMovements.h"
#include "settings/Join.h"

#include <algorithm>
#include <limits>
#include <set>

namespace lrf::check {

using namespace Qt::StringLiterals;

namespace {

// Half a cent in ten-thousandths.
constexpr std::int64_t kHalfCent = 50;

struct MonthSum {
    Currency amount;
    int postings = 0;
};
using Months = std::array<MonthSum, 12>; // January first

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

std::string FundebCause(const std::string& entity, const std::string& code, std::size_t month) {
    return "fundeb:" + entity + ":" + code + ":" + std::to_string(month);
}

void ReadFundeb(CheckContext& context, TCRSQLConnection& connection) {
    Figures& figures = context.figures;
    const Period& period = context.request.bimester.period;
    const PeriodTexts texts(period);
    const std::string clause = context.request.entities.Clause().For("E.EMPRESA");
    const std::array<int, 2> monthOf{period.month1Start.month(), period.month2Start.month()};
    try {
        // Deduction codes budgeted for the ticked entities, as written in the files.
        std::set<std::string> deductions;
        for (const char* table : {"RECORC", "RECDIS"})
            EachRow(connection,
                    Join({"SELECT DISTINCT E.CODRE FROM ", table,
                          " E WHERE E.CODRE STARTING WITH '97' AND E.TOTOR<>0", clause}),
                    [&](const TSQLClientDataSet& row) {
                        deductions.insert(RevenueCodeText(row.FieldByName("CODRE").AsString()));
                    });
        // Every revenue and deduction posting of the year up to the bimester's end, per entity, code and
        // month.
        std::map<std::pair<std::string, std::string>, Months> sums;
        std::map<std::string, std::set<std::string>> stored; // written code -> stored codes
        // Each revenue and deduction item adds the year's postings the conferência read once.
        const ItemMovements::ByItem& postings = context.movements.Table(movement::kReceipts);
        EachRow(connection,
                Join({"SELECT E.EMPRESA, E.CODRE, E.FICHA FROM RECDIS E WHERE (E.CODRE STARTING WITH '97' OR "
                      "E.CODRE STARTING WITH '1')",
                      clause}),
                [&](const TSQLClientDataSet& row) {
                    std::string ficha = row.FieldByName("FICHA").AsString();
                    ficha.erase(ficha.find_last_not_of(' ') + 1);
                    const auto moved = postings.find(ficha);
                    if (row.FieldByName("FICHA").IsNull() || moved == postings.end())
                        return;
                    const auto& item = moved->second;
                    const auto upTo = item.postings.begin() + monthOf[1] + 1;
                    if (std::all_of(item.postings.begin() + 1, upTo, [](std::int64_t n) { return n == 0; }))
                        return;
                    const std::string code = row.FieldByName("CODRE").AsString();
                    const std::string written = RevenueCodeText(code);
                    Months& months = sums[{row.FieldByName("EMPRESA").AsString(), written}];
                    for (std::size_t m = 1; m <= static_cast<std::size_t>(monthOf[1]); ++m) {
                        months[m - 1].amount += item.amounts[m];
                        months[m - 1].postings += static_cast<int>(item.postings[m]);
                    }
                    stored[written].insert(code);
                    if (code.starts_with("97"))
                        deductions.insert(written);
                });
        if (context.request.stop != nullptr && context.request.stop->Requested())
            throw ExportInterrupted();
        // W04 tells a deduction above its revenue; it is that to mend, not the share.
        std::set<std::pair<std::string, std::size_t>> aboveRevenue;
        for (const DeductionExcess& d : DeductionExcesses(context))
            aboveRevenue.insert({d.code, d.month});
        std::set<std::string> entities;
        for (const auto& [key, months] : sums)
            entities.insert(key.first);
        const Months none{};
        const auto find = [&](const std::string& entity, const std::string& code) -> const Months& {
            const auto it = sums.find({entity, code});
            return it == sums.end() ? none : it->second;
        };
        for (const std::string& entity : entities)
            for (const std::string& deduction : deductions) {
                const std::string revenueCode = "1" + deduction.substr(1);
                const Months& revenue = find(entity, revenueCode);
                const Months& deducted = find(entity, deduction);
                for (std::size_t m = 0; m < 2; ++m) {
                    const auto at = static_cast<std::size_t>(monthOf[m] - 1);
                    const MonthSum& r = revenue[at];
                    const MonthSum& d = deducted[at];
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
                        figures.fundebOff.push_back({entity,
                                                     revenueCode,
                                                     deduction,
                                                     m,
                                                     r.amount,
                                                     -d.amount,
                                                     r.postings,
                                                     d.postings,
                                                     {}});
                }
            }
        if (figures.fundebOff.empty())
            return;
        // The postings of each month off its share, on both codes, to open in the accounting system.
        std::set<std::string> codes;
        for (const FundebMonth& f : figures.fundebOff)
            for (const std::string* written : {&f.revenueCode, &f.deductionCode})
                if (const auto it = stored.find(*written); it != stored.end())
                    codes.insert(it->second.begin(), it->second.end());
        if (codes.empty())
            return;
        std::string in;
        for (const std::string& code : codes)
            in += (in.empty() ? "" : ",") + SqlStringText(code);
        std::map<std::tuple<std::string, std::string, std::size_t>, FundebMonth*> byMonth;
        struct Side {
            QStringList rows;
            int count = 0;
        };
        std::map<FundebMonth*, std::array<Side, 2>> sides; // the revenue's postings, the deduction's
        for (FundebMonth& f : figures.fundebOff) {
            byMonth[{f.entity, f.revenueCode, f.month}] = &f;
            byMonth[{f.entity, f.deductionCode, f.month}] = &f;
        }
        EachRow(connection,
                // The day by its parts, whether the installation keeps a date or a date and time.
                Join({"SELECT E.EMPRESA, E.CODRE, E.FICHA, EXTRACT(YEAR FROM R.DTLAN) AS ANO, EXTRACT(MONTH "
                      "FROM R.DTLAN) AS MES, EXTRACT(DAY FROM R.DTLAN) AS DIA, R.VAREC "
                      "FROM RECEIT R INNER JOIN RECDIS E ON E.FICHA=R.FICHA WHERE R.DTLAN>='",
                      texts.month1Start, "' AND R.DTLAN<='", texts.month2End, "' AND E.CODRE IN (", in, ")",
                      clause, " ORDER BY E.CODRE, R.DTLAN, E.FICHA"}),
                [&](const TSQLClientDataSet& row) {
                    const std::string code = row.FieldByName("CODRE").AsString();
                    const std::string written = RevenueCodeText(code);
                    const QDate day(static_cast<int>(row.FieldByName("ANO").AsInteger()),
                                    static_cast<int>(row.FieldByName("MES").AsInteger()),
                                    static_cast<int>(row.FieldByName("DIA").AsInteger()));
                    const std::size_t m = day.month() == monthOf[0] ? 0 : 1;
                    const auto it = byMonth.find({row.FieldByName("EMPRESA").AsString(), written, m});
                    if (it == byMonth.end())
                        return;
                    FundebMonth& f = *it->second;
                    const bool isDeduction = code.starts_with("97");
                    const Currency amount = row.FieldByName("VAREC").AsCurrency();
                    Side& side = sides[&f][isDeduction ? 1 : 0];
                    if (side.count++ < kRowsListed)
                        side.rows << u"%1 %2: lançamento de %3 na ficha %4: %5"_s.arg(
                            isDeduction ? u"dedução"_s : u"receita"_s, KeyText(written), DayText(day),
                            QString::fromStdString(row.FieldByName("FICHA").AsString()),
                            MoneyDisplay(isDeduction ? -amount : amount));
                });
        for (auto& [f, both] : sides)
            for (std::size_t k = 0; k < 2; ++k) {
                f->rows += both[k].rows;
                if (both[k].count > kRowsListed)
                    f->rows << MoreRows(both[k].count - kRowsListed, k == 1 ? u"lançamento(s) da dedução"_s
                                                                            : u"lançamento(s) da receita"_s);
            }
    } catch (const ExportInterrupted&) {
        throw;
    } catch (const std::exception& error) {
        figures.fundebFailure = ReadingFailure(error, context.request.stop);
        figures.fundebOff.clear();
        figures.fundebGaps.clear();
    }
}

} // namespace lrf::check
