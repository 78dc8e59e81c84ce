// The year's execution of each category (DES_RZDA) and each function and subfunction (DFS_RZDA) against
// its commitments and its updated allocation (W03), and what the accountant opens to mend an excess: the
// commitments or allocation lines behind it. Those are asked for only for an excess the sums show, with
// statements of this check's own, and only their first rows are fetched.
#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "export/base/EntityFilter.h"
#include "export/base/RecordConventions.h"
#include "export/check/FileCheckContext.h"
#include "settings/Join.h"

#include <functional>
#include <set>

namespace lrf::check {

using namespace Qt::StringLiterals;

// Works in two passes. The first collects the keys of groups with extraN set. The second sums
// committed, liquidated and allocation over every group of those keys, including groups without
// extraN. For example, category "3" with extraN on one group and not on another adds both groups'
// amounts.
std::map<std::vector<std::string>, ExecutionSums> ExecutionByKey(const Figures& figures, FileIndex file) {
    // DES_RZDA is keyed by category alone, and DFS_RZDA by function and subfunction. A group
    // lacking any part of its key, or any other file, gives no key and is skipped in both passes.
    const auto keyOf = [file](const ExpenseGroup& g) -> std::optional<std::vector<std::string>> {
        if (file == kDesRzda && g.catec)
            return std::vector{*g.catec};
        if (file == kDfsRzda && g.funcao && g.subfuncao)
            return std::vector{*g.funcao, *g.subfuncao};
        return std::nullopt;
    };
    // Only keys with a line in the file: what has none (extra-budget items alone) is no excess the court
    // sees, and W02 tells what of the budget's is left out.
    std::set<std::vector<std::string>> lines;
    for (const ExpenseGroup& g : figures.expense)
        if (const auto key = keyOf(g); key && g.extraN)
            lines.insert(*key);
    // A std::map, so the caller meets the keys in lexicographic order; that order decides which
    // excesses fit under kRowsListed.
    std::map<std::vector<std::string>, ExecutionSums> sums;
    for (const ExpenseGroup& g : figures.expense) {
        const auto found = keyOf(g);
        if (!found || !lines.contains(*found))
            continue;
        const std::vector<std::string>& key = *found;
        ExecutionSums& s = sums[key];
        s.committed += g.empYear;
        s.liquidated += g.liqYear;
        s.allocation += g.dotac;
        s.allocation += g.altTo[1];
    }
    return sums;
}

// A pair whose two fields are both zero or blank is named as having none. Otherwise each field is
// escaped by KeyText and joined, e.g. {"10","301"} gives "10/301".
QString ExecutionName(const std::vector<std::string>& key) {
    if (key.size() == 2 && ZeroOrBlank(key[0]) && ZeroOrBlank(key[1]))
        return u"sem função e subfunção"_s;
    QStringList parts;
    for (const std::string& field : key)
        parts << KeyText(field);
    return parts.join(u'/');
}

namespace {

// The items of one category or pair, as a condition on DESDIS E.
std::string KeyCondition(FileIndex file, const std::vector<std::string>& key) {
    // Values are quoted through SqlStringText. key[1] is read only for DFS_RZDA, whose keys have
    // two fields.
    if (file == kDesRzda)
        return "E.CATEC=" + SqlStringText(key[0]);
    return Join({"E.FUNCAO=", SqlStringText(key[0]), " AND E.SUBFUNCAO=", SqlStringText(key[1])});
}

QString Text(const TSQLClientDataSet& row, const char* column) {
    return QString::fromStdString(row.FieldByName(column).AsString());
}

QString DateText(const TSQLClientDataSet& row) {
    return DayText(QDate::fromString(Text(row, "DATA"), Qt::ISODate));
}

std::string Raw(const TSQLClientDataSet& row, const char* column) {
    return row.FieldByName(column).AsString();
}

// Holds the span and entity clause as SQL text and appends every item it finds to the caller's
// vectors, so what it collects belongs to one attempt of ReadExecutionRows.
struct Reader {
    TCRSQLConnection& connection;
    std::string yearStart, end, clause;
    const char* number; // D.NUMEMP, or D.PKEMP where the installation has no NUMEMP
    std::vector<OverAllocatedItem>& overAllocated;
    std::vector<OverLiquidatedCommitment>& overLiquidated;

    QString NumberText(const TSQLClientDataSet& row) const {
        return Text(row, "NUMERO") + (std::string_view(number) == "D.PKEMP" ? kInternalNumber : QString());
    }
    QString Commitment(const TSQLClientDataSet& row) const {
        return u"empenho %1 de %2, ficha %3 da entidade %4"_s.arg(NumberText(row), DateText(row),
                                                                  Text(row, "FICHA"), Text(row, "EMPRESA"));
    }
    // FIRST kRowsListed caps the rows fetched per statement. More then compares the count
    // EachFirstRow returns with that cap.
    std::string CommitmentColumns() const {
        return Join({"SELECT FIRST ", std::to_string(kRowsListed), " ", number,
                     " AS NUMERO, E.EMPRESA, CAST(D.DATAE AS VARCHAR(10)) AS DATA, D.FICHA, D.VADEM"});
    }
    std::string Commitments(const std::string& condition) const {
        return Join({" FROM DESPES D INNER JOIN DESDIS E ON E.FICHA=D.FICHA WHERE ", condition,
                     " AND D.DATAE>='", yearStart, "' AND D.DATAE<='", end, "'", clause});
    }

    // The commitments whose liquidations pass their own amount.
    std::vector<CauseRow> OverLiquidated(const std::string& condition) const {
        // Liquidations are summed per commitment within the same year-to-end span as the
        // commitments. Only commitments whose sum passes their own D.VADEM remain.
        const std::string from = Join(
            {" FROM DESPES D INNER JOIN DESDIS E ON E.FICHA=D.FICHA INNER JOIN (SELECT L.PKEMP, "
             "SUM(L.VADEM) AS LIQUIDADO FROM VIEWLIQ L WHERE L.DATAE>='",
             yearStart, "' AND L.DATAE<='", end, "' GROUP BY L.PKEMP) L ON L.PKEMP=D.PKEMP WHERE ", condition,
             " AND D.DATAE>='", yearStart, "' AND D.DATAE<='", end, "' AND L.LIQUIDADO>D.VADEM", clause});
        std::vector<CauseRow> rows;
        const int count = EachFirstRow(
            connection, CommitmentColumns() + ", L.LIQUIDADO",
            Join({from, " ORDER BY D.DATAE, D.FICHA, D.PKEMP"}), [&](const TSQLClientDataSet& row) {
                // Each row is kept twice: raw in overLiquidated, and as a display row tied to its
                // CommitmentCause.
                const OverLiquidatedCommitment& found = overLiquidated.emplace_back(OverLiquidatedCommitment{
                    Raw(row, "EMPRESA"), Raw(row, "FICHA"), Raw(row, "NUMERO"), NumberText(row),
                    DateText(row), row.FieldByName("VADEM").AsCurrency(),
                    row.FieldByName("LIQUIDADO").AsCurrency()});
                rows.push_back({CommitmentCause(found.entity, found.number),
                                u"    %1: empenhado %2, liquidado %3"_s.arg(Commitment(row),
                                                                            MoneyDisplay(found.committed),
                                                                            MoneyDisplay(found.liquidated))});
            });
        return More(rows, count, u"empenho(s)"_s);
    }

    // The allocation lines whose year's commitments pass their updated allocation; else the largest
    // commitments, since then the excess is only the category's or pair's as a whole.
    std::vector<CauseRow> OverAllocation(const std::string& condition) const {
        // Commitments are summed per ficha within the year. Allocation changes are summed up to
        // the end with no lower bound. The LEFT JOIN and COALESCE count a missing change or a null
        // DOTAC as zero. For example, DOTAC 1000, changes 200 and 1500 committed list the ficha
        // with an updated allocation of 1200.
        const std::string from = Join(
            {" FROM DESDIS E INNER JOIN (SELECT D.FICHA, SUM(D.VADEM) AS EMPENHADO FROM DESPES D WHERE "
             "D.DATAE>='",
             yearStart, "' AND D.DATAE<='", end,
             "' GROUP BY D.FICHA) M ON M.FICHA=E.FICHA LEFT JOIN (SELECT A.FICHA, SUM(A.VALOR) AS ALTERADO "
             "FROM DESALD A WHERE A.DTLAN<='",
             end, "' GROUP BY A.FICHA) A ON A.FICHA=E.FICHA WHERE ", condition,
             " AND M.EMPENHADO>COALESCE(E.DOTAC, 0)+COALESCE(A.ALTERADO, 0)", clause});
        std::vector<CauseRow> rows;
        const int items = EachFirstRow(
            connection,
            Join({"SELECT FIRST ", std::to_string(kRowsListed),
                  " E.FICHA, E.EMPRESA, M.EMPENHADO, COALESCE(E.DOTAC, 0)+COALESCE(A.ALTERADO, 0) AS "
                  "ATUALIZADA"}),
            Join({from, " ORDER BY E.FICHA, E.EMPRESA"}), [&](const TSQLClientDataSet& row) {
                const OverAllocatedItem& found = overAllocated.emplace_back(OverAllocatedItem{
                    Raw(row, "EMPRESA"), Raw(row, "FICHA"), row.FieldByName("EMPENHADO").AsCurrency(),
                    row.FieldByName("ATUALIZADA").AsCurrency()});
                rows.push_back({ItemCause(found.entity, found.item),
                                u"    ficha %1 da entidade %2: empenhado %3, dotação atualizada %4"_s.arg(
                                    Text(row, "FICHA"), Text(row, "EMPRESA"), MoneyDisplay(found.committed),
                                    MoneyDisplay(found.allocation))});
            });
        // With no ficha over its own allocation, the excess exists only in the sum over the key,
        // so the fallback below lists commitments instead.
        if (items > 0)
            return More(rows, items, u"ficha(s)"_s);
        // A row with an empty cause serves as the heading of the commitments that follow.
        rows.push_back({{}, u"    nenhuma ficha passa da sua dotação atualizada; os maiores empenhos:"_s});
        // Zero commitments are left out, and the largest come first.
        const int count = EachFirstRow(
            connection, CommitmentColumns(),
            Join({Commitments(condition + " AND D.VADEM<>0"),
                  " ORDER BY D.VADEM DESC, D.DATAE, D.FICHA, D.PKEMP"}),
            [&](const TSQLClientDataSet& row) {
                rows.push_back({{},
                                u"    %1: %2"_s.arg(Commitment(row),
                                                    MoneyDisplay(row.FieldByName("VADEM").AsCurrency()))});
            });
        return More(rows, count, u"empenho(s)"_s);
    }

    // Adds the count line only past the cap. For example, count 35 with kRowsListed 30 appends
    // "... e mais 5 empenho(s)".
    static std::vector<CauseRow> More(std::vector<CauseRow> rows, int count, const QString& what) {
        if (count > kRowsListed)
            rows.push_back({{}, u"    "_s + MoreRows(count - kRowsListed, what)});
        return rows;
    }
};

} // namespace

// Tries D.NUMEMP first. A DatabaseError on that attempt repeats the whole reading with D.PKEMP,
// using fresh maps and vectors, so nothing from the failed attempt is kept. Results reach figures
// only when an attempt completes.
void ReadExecutionRows(CheckContext& context, TCRSQLConnection& connection) {
    Figures& figures = context.figures;
    const Period& period = context.request.period;
    const std::string clause = context.request.entities.Clause().For("E.EMPRESA");
    // The span runs from 1 January of the bimester's year to the end of its second month.
    const std::string yearStart = SqlDateText(QDate(period.month1Start.year(), 1, 1));
    const std::string end = PeriodTexts(period).month2End;
    for (const char* number : {"D.NUMEMP", "D.PKEMP"}) {
        std::map<ExecutionExcess, std::vector<CauseRow>> rows;
        std::vector<OverAllocatedItem> overAllocated;
        std::vector<OverLiquidatedCommitment> overLiquidated;
        const Reader reader{connection, yearStart, end, clause, number, overAllocated, overLiquidated};
        try {
            for (const FileIndex file : {kDesRzda, kDfsRzda}) {
                if (!context.files[file].Usable())
                    continue;
                // Both kinds of excess count against one budget per file. A key that is
                // over-liquidated and also over-allocated uses two of the kRowsListed slots, and
                // later excesses get no rows.
                int shown = 0; // as many as the finding lists
                for (const auto& [key, sums] : ExecutionByKey(figures, file)) {
                    if (sums.OverLiquidated() && shown++ < kRowsListed)
                        rows[{file, key, true}] = reader.OverLiquidated(KeyCondition(file, key));
                    if (sums.OverAllocation() && shown++ < kRowsListed)
                        rows[{file, key, false}] = reader.OverAllocation(KeyCondition(file, key));
                }
            }
        } catch (const ExportInterrupted&) {
            throw;
        } catch (const std::exception& error) {
            // Any failure after the stop was requested is treated as the stop itself.
            if (context.request.stop != nullptr && context.request.stop->Requested())
                throw ExportInterrupted();
            // Only a DatabaseError on the first attempt moves on to D.PKEMP. A CurrencyOverflow,
            // or any failure on the D.PKEMP attempt, is recorded instead.
            if (std::string_view(number) == "D.NUMEMP" &&
                dynamic_cast<const DatabaseError*>(&error) != nullptr)
                continue; // an installation without NUMEMP
            // Only these rows are lost: the sums, and so the excesses themselves, stand.
            figures.executionFailure = dynamic_cast<const CurrencyOverflow*>(&error) != nullptr
                                           ? u"valores além do que a conferência soma"_s
                                           : ReasonLine(error);
            return;
        }
        // Reached only after a full attempt, so the three fields always come from the same number
        // column.
        figures.executionRows = std::move(rows);
        figures.overAllocated = std::move(overAllocated);
        figures.overLiquidated = std::move(overLiquidated);
        return;
    }
}

} // namespace lrf::check
