// What to mend, once each: the things in the accounting that several checks trip over. A ficha without a
// category or a function sends its commitments to no file, leaves an empty code in a file and makes the
// budget by category differ from the budget by function; the report names it once, with its amounts and
// where it is mended, and each finding it explains refers to it.
#include "export/base/EntitySelection.h"
#include "export/base/RecordConventions.h"
#include "export/check/judging/Judging.h"
#include "settings/AsciiText.h"

#include <algorithm>
#include <set>

namespace lrf::check {

using namespace Qt::StringLiterals;

// Lists each month where a FUNDEB deduction exceeds the revenue it pairs with. FindCauses makes
// each one a cause and W04 reports it. The list is empty unless the database gave figures for both
// DED_RZDA and REC_RZDA.
std::vector<DeductionExcess> DeductionExcesses(const CheckContext& context) {
    std::vector<DeductionExcess> excesses;
    const auto& deductions = context.figures.expected[kDedRzda];
    const auto& revenue = context.figures.expected[kRecRzda];
    if (!deductions || !revenue)
        return excesses;
    for (const auto& [key, figures] : *deductions) {
        // 97... pairs with 17...: the same code with its first "9" read as "1".
        const std::string revenueKey = "1" + key.substr(1);
        // A deduction whose revenue code is not in REC_RZDA is compared with zero, so any positive
        // deduction under it is an excess.
        const auto it = revenue->find(revenueKey);
        // Each month of the bimester is compared on its own: deducting 100 in the first month
        // against 60 received gives an excess even if the second month makes up the difference.
        for (std::size_t month = 0; month < 2; ++month) {
            const Currency deducted = figures.amounts[ded_rzda::kDeducted[month]];
            const Currency received =
                it == revenue->end() ? Currency() : it->second.amounts[rec_rzda::kRealized[month]];
            if (deducted.Units() > received.Units())
                excesses.push_back({key, revenueKey, month, deducted, received});
        }
    }
    return excesses;
}

// A numeric entity code is named by the selection's line for it; any other text is shown as
// "entidade" followed by the text itself.
QString EntityText(const CheckContext& context, const std::string& entity) {
    const auto code = ParseWholeNumber<std::int64_t>(entity);
    if (!code)
        return u"entidade %1"_s.arg(QString::fromStdString(entity));
    return context.request.entities.LineOf(*code);
}

namespace {

// One cause while it is being gathered. The key is kept beside it so the number can still be
// stored under that key after the cause is moved into context.causes.
struct Found {
    std::string key;
    CheckCause cause;
    bool first = false; // before the others of its level: a bimester the court already holds
};

QString Missing(const ItemWithoutCode& item) {
    if (item.noCategory && item.noFunction)
        return u"sem categoria econômica e sem função e subfunção"_s;
    return item.noCategory ? u"sem categoria econômica"_s : u"sem função e subfunção"_s;
}

// Returns the absolute value of whichever of a and b is larger in magnitude, a on a tie:
// Larger(-500, 300) gives 500. Causes are ranked by this, so a negative amount ranks by its size.
Currency Larger(Currency a, Currency b) {
    const Currency absA = a.Units() < 0 ? -a : a;
    const Currency absB = b.Units() < 0 ? -b : b;
    return absA.Units() >= absB.Units() ? absA : absB;
}

} // namespace

// Builds every cause once. Its keys let several checks that trip over the same item, commitment,
// deduction, FUNDEB month or sent line share one numbered cause. It then numbers the causes and
// stores the numbers in causeNumbers for CauseOf. It must run before the checks; its numbers stay
// dense only until LinkCauses drops the unused ones.
void FindCauses(CheckContext& context) {
    const Figures& figures = context.figures;
    std::map<std::string, Found> found;
    // An item's cause is keyed by entity and item, so an item both without a code and over its
    // allocation gets one cause, and the over-allocation loop appends to its text.
    const auto item = [&](const std::string& entity, const std::string& number) -> CheckCause& {
        Found& f = found[ItemCause(entity, number)];
        f.key = ItemCause(entity, number);
        f.cause.entity = EntityText(context, entity);
        return f.cause;
    };
    for (const ItemWithoutCode& w : figures.itemsWithoutCode) {
        QStringList amounts;
        amounts << u"dotação atualizada %1"_s.arg(MoneyDisplay(w.allocation));
        if (w.committedPeriod.Units() != 0)
            amounts << u"empenhado no bimestre %1 em %2 empenho(s)"_s.arg(MoneyDisplay(w.committedPeriod))
                           .arg(w.commitments);
        // The year's commitments are shown only when they differ from the bimester's, which would
        // repeat the same number.
        if (w.committedYear.Units() != 0 && w.committedYear != w.committedPeriod)
            amounts << u"empenhado no ano %1"_s.arg(MoneyDisplay(w.committedYear));
        CheckCause& cause = item(w.entity, w.item);
        cause.text = u"ficha %1 %2%3: %4"_s.arg(QString::fromStdString(w.item), Missing(w),
                                                w.extraN ? QString() : u", extraorçamentária"_s,
                                                amounts.join(u", "_s));
        QStringList mends;
        if (w.noCategory)
            mends << u"a categoria econômica"_s;
        if (w.noFunction)
            mends << u"a função e a subfunção"_s;
        cause.mend = u"no cadastro da ficha de despesa, informe "_s + mends.join(u" e "_s);
        // The cause ranks by the largest, in magnitude, of the item's allocation and commitments.
        cause.amount = Larger(Larger(w.allocation, w.committedPeriod), w.committedYear);
    }
    std::set<std::string> overAllocated; // an item may be over both in its category and in its function
    for (const OverAllocatedItem& o : figures.overAllocated) {
        // A second entry for the same item is skipped, so its excess is told once even when it is
        // listed under both category and function.
        if (!overAllocated.insert(ItemCause(o.entity, o.item)).second)
            continue;
        CheckCause& cause = item(o.entity, o.item);
        const QString excess = u"empenhado no ano %1 acima da dotação atualizada %2"_s.arg(
            MoneyDisplay(o.committed), MoneyDisplay(o.allocation));
        // Empty text means the item has no cause for a missing code; otherwise the excess and its
        // mend are appended to that cause.
        if (cause.text.isEmpty()) {
            cause.text = u"ficha %1: "_s.arg(QString::fromStdString(o.item)) + excess;
            cause.mend = u"na dotação da ficha (crédito adicional) ou nos seus empenhos (anulação)"_s;
        } else {
            cause.text += u"; "_s + excess;
            cause.mend += u"; e a dotação da ficha (crédito adicional) ou os seus empenhos (anulação)"_s;
        }
        cause.amount = Larger(cause.amount, o.committed);
    }
    for (const OverLiquidatedCommitment& o : figures.overLiquidated) {
        Found& f = found[CommitmentCause(o.entity, o.number)];
        f.key = CommitmentCause(o.entity, o.number);
        f.cause.entity = EntityText(context, o.entity);
        f.cause.text = u"empenho %1 de %2, ficha %3: liquidado %4 acima do empenhado %5"_s.arg(
            o.numberText, o.day, QString::fromStdString(o.item), MoneyDisplay(o.liquidated),
            MoneyDisplay(o.committed));
        f.cause.mend = u"nas liquidações do empenho (estorno) ou no empenho (reforço)"_s;
        f.cause.amount = o.liquidated;
    }
    for (const DeductionExcess& d : DeductionExcesses(context)) {
        // Keyed by code and month, with no entity: each entry of DeductionExcesses becomes its own
        // cause.
        Found& f = found[DeductionCause(d.code, d.month)];
        f.key = DeductionCause(d.code, d.month);
        const QDate month = d.month == 0 ? context.request.bimester.period.month1Start
                                         : context.request.bimester.period.month2Start;
        f.cause.text = u"dedução para o FUNDEB %1 em %2: %3, maior que a receita %4 do mês: %5"_s.arg(
            KeyText(d.code), MonthName(month), MoneyDisplay(d.deducted), KeyText(d.revenueCode),
            MoneyDisplay(d.received));
        f.cause.mend = u"no lançamento da receita %1 ou da dedução %2 do mês (data e valor)"_s.arg(
            KeyText(d.revenueCode), KeyText(d.code));
        f.cause.amount = d.deducted;
    }
    const QString percent = QString::number(kFundebPercent) + u'%';
    for (const FundebMonth& m : figures.fundebOff) {
        const std::string key = FundebCause(m.entity, m.revenueCode, m.month);
        Found& f = found[key];
        f.key = key;
        f.cause.entity = EntityText(context, m.entity);
        const QString month = MonthName(m.month == 0 ? context.request.bimester.period.month1Start
                                                     : context.request.bimester.period.month2Start);
        const Currency share = FundebShare(m.revenue);
        // difference is the deducted amount minus the share: positive means too much deducted,
        // negative too little, and its magnitude ranks the cause. Example: a share of 200,00 with
        // 150,00 deducted gives -50,00, shown as "a menos 50,00".
        const Currency difference = m.deducted + -share;
        // With no deduction postings, the text names the missing deduction and the share due
        // instead of a percentage.
        if (m.deductionPostings == 0) {
            f.cause.text = u"receita %1 de %2: %3 sem dedução para o FUNDEB (%4); os %5 são %6"_s.arg(
                KeyText(m.revenueCode), month, MoneyDisplay(m.revenue), KeyText(m.deductionCode), percent,
                MoneyDisplay(share));
        } else {
            const QString of = PercentText(m.deducted, m.revenue);
            f.cause.text =
                u"dedução para o FUNDEB %1 de %2: %3%4 da receita %5 do mês, %6; os %7 são %8: deduzido %9"_s
                    .arg(KeyText(m.deductionCode), month, MoneyDisplay(m.deducted),
                         of.isEmpty() ? QString() : u", "_s + of, KeyText(m.revenueCode),
                         MoneyDisplay(m.revenue), percent, MoneyDisplay(share),
                         (difference.Units() > 0 ? u"a mais "_s : u"a menos "_s) +
                             MoneyDisplay(difference.Units() < 0 ? -difference : difference));
        }
        f.cause.mend =
            u"nos lançamentos da dedução %1 de %2: %3 de cada lançamento da receita %4, na sua data"_s.arg(
                KeyText(m.deductionCode), month, percent, KeyText(m.revenueCode));
        f.cause.amount = difference.Units() < 0 ? -difference : difference;
        f.cause.rows = m.rows;
    }
    for (const EarlierBimester& earlier : context.earlier)
        for (const EarlierFile& file : earlier.files)
            for (const SentLineChange& change : file.changes) {
                const std::string key = SentChangeCause(earlier.bimester, file.file, change.key);
                Found& f = found[key];
                f.key = key;
                f.first = true;
                f.cause.text = SentChangeText(earlier, file, change);
                // The bimester checked, already sent: these files are its retificação, just exported.
                f.cause.mend = earlier.bimester == context.request.bimester.number
                                   ? u"envie estes arquivos ao TCE como retificação do %1"_s.arg(
                                         BimesterName(earlier.bimester))
                                   : u"exporte de novo o %1 e reenvie-o ao TCE (retificação)"_s.arg(
                                         BimesterName(earlier.bimester));
                f.cause.rows = change.postings;
                // The cause ranks by the largest change of any single amount, with a missing line
                // or amount counted as zero: sent 100 and 50 against today 120 and 10 gives 40.
                std::int64_t largest = 0;
                const std::size_t amounts = std::max(change.sent ? change.sent->cents.size() : 0,
                                                     change.today ? change.today->cents.size() : 0);
                for (std::size_t i = 0; i < amounts; ++i) {
                    const auto at = [&](const std::optional<FileKey>& line) {
                        return line && i < line->cents.size() ? line->cents[i] : 0;
                    };
                    const std::int64_t difference = at(change.today) - at(change.sent);
                    largest = std::max(largest, difference < 0 ? -difference : difference);
                }
                f.cause.amount = FromCents(largest);
            }
    std::vector<Found*> ordered;
    for (auto& [key, f] : found)
        ordered.push_back(&f);
    // A bimester already sent first, then the largest; equal amounts in the order of their keys, so a
    // report always reads alike.
    std::ranges::stable_sort(ordered, [](const Found* a, const Found* b) {
        // first is set only for lines changed in a sent bimester, and those come before every
        // other cause whatever their amounts.
        if (a->first != b->first)
            return a->first;
        return a->cause.amount.Units() > b->cause.amount.Units();
    });
    // Numbers start at 1 in sorted order, so a cause's number is its index in context.causes plus
    // one; the lookup below and LinkCauses both rely on this.
    for (Found* f : ordered) {
        f->cause.number = static_cast<int>(context.causes.size()) + 1;
        context.causeNumbers[f->key] = f->cause.number;
        context.causes.push_back(std::move(f->cause));
    }
    // Each item without a code made a cause in the first loop, so CauseOf finds it here and the
    // rows land on the sorted cause.
    for (const ItemWithoutCode& w : figures.itemsWithoutCode) {
        CheckCause& cause =
            context.causes[static_cast<std::size_t>(context.CauseOf(ItemCause(w.entity, w.item)) - 1)];
        if (!w.rows.Ok()) {
            cause.rows << u"o banco de dados não deu os empenhos a abrir: "_s + w.rows.Failure();
            continue;
        }
        cause.rows += w.rows.Value();
        // Commitments beyond the rows the database listed are only counted.
        if (w.commitments > w.rows.Value().size())
            cause.rows << MoreRows(w.commitments - w.rows.Value().size(), u"empenho(s)"_s);
    }
}

// Splits rows in two. A row whose cause has a number adds that number to causes once and is not
// listed, since the cause lists it; a row without a numbered cause is listed as text.
void ListRows(const CheckContext& context, const std::vector<CauseRow>& rows, QStringList& listed,
              std::vector<int>& causes) {
    for (const CauseRow& row : rows) {
        if (const int number = context.CauseOf(row.cause); number > 0) {
            if (std::ranges::find(causes, number) == causes.end())
                causes.push_back(number);
        } else {
            listed << row.text;
        }
    }
}

// Runs after every check. It records in each cause which checks refer to it, drops causes no
// finding refers to, renumbers the rest from 1 in their order, and rewrites each finding's
// numbers. Example: with causes 1, 2 and 3 and nothing referring to 2, cause 3 becomes 2.
void LinkCauses(std::vector<CheckCause>& causes, std::vector<CheckFinding>& findings) {
    for (CheckFinding& finding : findings) {
        // Sorted before renumbering; the new numbers keep the old order, so the list stays sorted
        // afterwards.
        std::ranges::sort(finding.causes);
        for (const int number : finding.causes) {
            auto& checks = causes[static_cast<std::size_t>(number - 1)].checks;
            if (std::ranges::find(checks, finding.id) == checks.end())
                checks.push_back(finding.id);
        }
    }
    // Indexed by old number, which runs from 1 to causes.size(); an entry stays 0 only for a
    // dropped cause, which no finding refers to.
    std::vector<int> renumbered(causes.size() + 1, 0);
    std::vector<CheckCause> kept;
    for (CheckCause& cause : causes) {
        if (cause.checks.empty())
            continue;
        // Sorted so the cause's "Explica" list reads in id order.
        std::ranges::sort(cause.checks);
        renumbered[static_cast<std::size_t>(cause.number)] = static_cast<int>(kept.size()) + 1;
        cause.number = static_cast<int>(kept.size()) + 1;
        kept.push_back(std::move(cause));
    }
    for (CheckFinding& finding : findings)
        for (int& number : finding.causes)
            number = renumbered[static_cast<std::size_t>(number)];
    causes = std::move(kept);
}

} // namespace lrf::check
