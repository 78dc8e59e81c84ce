// The FUNDEB's share of each revenue that forms it, month by month. Which revenues form it is read from
// the accounting itself: a revenue whose deduction code (97...) is budgeted or posted.
#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "export/base/EntityFilter.h"
#include "export/base/RecordConventions.h"
#include "export/check/reading/Reading.h"
#include "export/files/ItemMovements.h"
#include "settings/Join.h"

#include <algorithm>
#include <limits>
#include <set>

namespace lrf::check {

using namespace Qt::StringLiterals;

// Builds everything into a local FundebSums and moves it into the figures only after all queries
// and the stop check pass. It returns false after recording fundebFailure, and rethrows an
// interruption.
bool ReadFundebSums(CheckContext& context, TCRSQLConnection& connection) {
    Figures& figures = context.figures;
    const Period& period = context.request.bimester.period;
    const std::string clause = context.request.entities.Clause().For("E.EMPRESA");
    // The bimester's two month numbers, 1 to 12, used as indexes into the per-month postings.
    const std::array<int, 2> monthOf{period.month1Start.month(), period.month2Start.month()};
    try {
        FundebSums read;
        std::set<std::string>& deductionsRead = read.deductions;
        // Deduction codes budgeted for the ticked entities, as written in the files.
        for (const char* table : {"RECORC", "RECDIS"})
            EachRow(connection,
                    Join({"SELECT DISTINCT E.CODRE FROM ", table,
                          " E WHERE E.CODRE STARTING WITH '97' AND E.TOTOR<>0", clause}),
                    [&](const TSQLClientDataSet& row) {
                        // Deduction codes beginning with 97 and with a nonzero TOTOR in either
                        // budget table. They are kept in written form via RevenueCodeText so they
                        // compare with the codes the files hold.
                        deductionsRead.insert(RevenueCodeText(row.FieldByName("CODRE").AsString()));
                    });
        // Every revenue and deduction posting of the year up to the bimester's end, per entity, code and
        // month.
        auto& sums = read.sums;
        // stored maps each written code to the raw codes behind it, which ReadFundebPostings later
        // puts into its IN list.
        auto& stored = read.stored;
        // Each revenue and deduction item adds the year's postings the conferência read once.
        const ItemMovements::ByItem& postings = context.movements.Table(movement::kReceipts);
        // Items coded 97... or 1...; each one is looked up by FICHA in the receipts movements
        // already read, and items with no movement are skipped.
        EachRow(connection,
                Join({"SELECT E.EMPRESA, E.CODRE, E.FICHA FROM RECDIS E WHERE (E.CODRE STARTING WITH '97' OR "
                      "E.CODRE STARTING WITH '1')",
                      clause}),
                [&](const TSQLClientDataSet& row) {
                    const ItemMovements::Item* moved =
                        ItemMovements::Find(postings, row.FieldByName("FICHA"));
                    if (moved == nullptr)
                        return;
                    const auto& item = *moved;
                    // Postings are indexed by month number, with index 0 unused. upTo is one past
                    // the bimester's second month. Example: a bimester ending in April checks
                    // indexes 1 to 4, and an item with no posting from January to April adds
                    // nothing.
                    const auto upTo = item.postings.begin() + monthOf[1] + 1;
                    if (std::all_of(item.postings.begin() + 1, upTo, [](std::int64_t n) { return n == 0; }))
                        return;
                    const std::string code = row.FieldByName("CODRE").AsString();
                    const std::string written = RevenueCodeText(code);
                    // Month m goes into slot m-1. Several items of one entity and written code add
                    // into the same year.
                    FundebYear& months = sums[{row.FieldByName("EMPRESA").AsString(), written}];
                    for (std::size_t m = 1; m <= static_cast<std::size_t>(monthOf[1]); ++m) {
                        months[m - 1].amount += item.amounts[m];
                        months[m - 1].postings += static_cast<int>(item.postings[m]);
                    }
                    stored[written].insert(code);
                    // A 97 code with postings counts as a deduction even when no budget line named
                    // it.
                    if (code.starts_with("97"))
                        deductionsRead.insert(written);
                });
        // Checked after the reads, so a stop requested while they ran throws rather than storing
        // sums.
        if (context.request.stop != nullptr && context.request.stop->Requested())
            throw ExportInterrupted();
        figures.fundebSums = std::move(read);
        return true;
    } catch (const ExportInterrupted&) {
        throw;
    } catch (const std::exception& error) {
        figures.fundebFailure = ReadingFailure(error, context.request.stop);
        return false;
    }
}

// Lists the bimester's postings behind each month in fundebOff, on its revenue and its deduction
// code. It relies on fundebSums.stored, which ReadFundebSums filled.
void ReadFundebPostings(CheckContext& context, TCRSQLConnection& connection) {
    Figures& figures = context.figures;
    const Period& period = context.request.bimester.period;
    const PeriodTexts texts(period);
    const std::string clause = context.request.entities.Clause().For("E.EMPRESA");
    const std::array<int, 2> monthOf{period.month1Start.month(), period.month2Start.month()};
    const auto& stored = figures.fundebSums.stored;
    try {
        if (figures.fundebOff.empty())
            return;
        // The postings of each month off its share, on both codes, to open in the accounting system.
        std::set<std::string> codes;
        // Each written code of an off month is turned back into the raw codes stored for it.
        for (const FundebMonth& f : figures.fundebOff)
            for (const std::string* written : {&f.revenueCode, &f.deductionCode})
                if (const auto it = stored.find(*written); it != stored.end())
                    codes.insert(it->second.begin(), it->second.end());
        // With no raw code, no query runs; an empty IN list would not be valid SQL.
        if (codes.empty())
            return;
        std::string in;
        for (const std::string& code : codes)
            in += (in.empty() ? "" : ",") + SqlStringText(code);
        // Both the revenue and the deduction code of a month point to the same FundebMonth. The
        // month is an index, 0 or 1, into the bimester.
        std::map<std::tuple<std::string, std::string, std::size_t>, FundebMonth*> byMonth;
        struct Side {
            QStringList rows;
            int count = 0;
        };
        // Kept per month so both sides can be appended in a fixed order after the query.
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
                    // The WHERE keeps only the bimester's days, so any month other than the first
                    // is the second.
                    const std::size_t m = day.month() == monthOf[0] ? 0 : 1;
                    const auto it = byMonth.find({row.FieldByName("EMPRESA").AsString(), written, m});
                    if (it == byMonth.end())
                        return;
                    FundebMonth& f = *it->second;
                    const bool isDeduction = code.starts_with("97");
                    const Currency amount = row.FieldByName("VAREC").AsCurrency();
                    Side& side = sides[&f][isDeduction ? 1 : 0];
                    // The count goes on past kRowsListed so the rest can be told as a number.
                    if (side.count++ < kRowsListed)
                        side.rows << u"%1 %2: lançamento de %3 na ficha %4: %5"_s.arg(
                            isDeduction ? u"dedução"_s : u"receita"_s, KeyText(written), DayText(day),
                            QString::fromStdString(row.FieldByName("FICHA").AsString()),
                            MoneyDisplay(isDeduction ? -amount : amount));
                });
        // Revenue rows come first, then deduction rows, each followed by a more-rows line when its
        // count passed kRowsListed.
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
        // On failure the off months and gaps are dropped, along with any rows already attached to
        // them.
        figures.fundebFailure = ReadingFailure(error, context.request.stop);
        figures.fundebOff.clear();
        figures.fundebGaps.clear();
    }
}

} // namespace lrf::check
