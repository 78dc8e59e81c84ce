// The year's execution of each category and each function and subfunction against
// its commitments and its updated allocation (W03), and what the accountant opens to mend an excess: the
// commitments or allocation lines behind it. Those are asked for only for an excess the sums show, with
// statements of this check's own, and only their first rows are fetched.
#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "export/base/EntityFilter.h"
#include "export/base/RecordConventions.h"
#include "export/check/reading/Reading.h"
#include "settings/Join.h"

#include <algorithm>
#include <functional>
#include <set>

namespace lrf::check {

using namespace Qt::StringLiterals;

namespace {

// The items of one category, or of one function and subfunction, as a condition on DESDIS E.
std::string KeyCondition(const std::vector<std::string>& key) {
    // A key of one part is a category and matches CATEC. Any other key is read as function then
    // subfunction through key[0] and key[1], with no size check, so callers pass keys of one or
    // two parts only.
    if (key.size() == 1)
        return "E.CATEC=" + SqlStringText(key[0]);
    return Join({"E.FUNCAO=", SqlStringText(key[0]), " AND E.SUBFUNCAO=", SqlStringText(key[1])});
}

// Text gives a column as a QString for display lines, while Raw below keeps the std::string for
// the stored records, so both read the same field by one name.
QString Text(const TSQLClientDataSet& row, const char* column) {
    return QString::fromStdString(row.FieldByName(column).AsString());
}

// DATA is always selected as CAST(DATAE AS VARCHAR(10)), so the text is parsed as an ISO date
// before DayText formats it.
QString DateText(const TSQLClientDataSet& row) {
    return DayText(QDate::fromString(Text(row, "DATA"), Qt::ISODate));
}

std::string Raw(const TSQLClientDataSet& row, const char* column) {
    return row.FieldByName(column).AsString();
}

// Reader ties one commitment numbering to the year window and the entity clause. Its two queries
// append to the caller's overAllocated and overLiquidated lists, which outlive it and are cleared
// by the caller before each run.
struct Reader {
    TCRSQLConnection& connection;
    std::string yearStart, end, clause;
    CommitmentNumber number;
    std::vector<OverAllocatedItem>& overAllocated;
    std::vector<OverLiquidatedCommitment>& overLiquidated;

    // Needs the NUMERO, DATA, FICHA and EMPRESA columns that CommitmentColumns selects.
    QString Commitment(const TSQLClientDataSet& row) const {
        return u"empenho %1 de %2, ficha %3 da entidade %4"_s.arg(number.Text(row), DateText(row),
                                                                  Text(row, "FICHA"), Text(row, "EMPRESA"));
    }
    // The numbering's own column is aliased NUMERO, so number.Text and Raw read it the same way
    // whichever column the numbering uses.
    std::string CommitmentColumns() const {
        return Join({"SELECT FIRST ", std::to_string(kRowsListed), " D.", number.column,
                     " AS NUMERO, E.EMPRESA, CAST(D.DATAE AS VARCHAR(10)) AS DATA, D.FICHA, D.VADEM"});
    }
    // The year's commitments, from January 1 to the bimester's end, of the items the condition
    // picks. The entity clause is appended last, after the closing quote, so it carries its own
    // connective.
    std::string Commitments(const std::string& condition) const {
        return Join({" FROM DESPES D INNER JOIN DESDIS E ON E.FICHA=D.FICHA WHERE ", condition,
                     " AND D.DATAE>='", yearStart, "' AND D.DATAE<='", end, "'", clause});
    }

    // The commitments whose liquidations pass their own amount.
    std::vector<CauseRow> OverLiquidated(const std::string& condition) const {
        // Liquidations are summed per commitment over the same year window. The inner join drops
        // commitments with no liquidation. Only sums above VADEM stay: committed 1.000,00 and
        // liquidated 1.200,00 is listed, while 1.000,00 against 1.000,00 is not.
        const std::string from = Join(
            {" FROM DESPES D INNER JOIN DESDIS E ON E.FICHA=D.FICHA INNER JOIN (SELECT L.PKEMP, "
             "SUM(L.VADEM) AS LIQUIDADO FROM VIEWLIQ L WHERE L.DATAE>='",
             yearStart, "' AND L.DATAE<='", end, "' GROUP BY L.PKEMP) L ON L.PKEMP=D.PKEMP WHERE ", condition,
             " AND D.DATAE>='", yearStart, "' AND D.DATAE<='", end, "' AND L.LIQUIDADO>D.VADEM", clause});
        std::vector<CauseRow> rows;
        // The returned count goes to More, which adds one line for whatever passes kRowsListed.
        const int count = EachFirstRow(
            connection, CommitmentColumns() + ", L.LIQUIDADO",
            Join({from, " ORDER BY D.DATAE, D.FICHA, D.PKEMP"}), [&](const TSQLClientDataSet& row) {
                // Each listed commitment is also kept in overLiquidated, and the row's cause names
                // it by entity and number so it can be opened.
                const OverLiquidatedCommitment& found = overLiquidated.emplace_back(OverLiquidatedCommitment{
                    Raw(row, "EMPRESA"), Raw(row, "FICHA"), Raw(row, "NUMERO"), number.Text(row),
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
        // Commitments are summed per item over the year, and allocation changes up to the
        // bimester's end. The updated allocation is DOTAC plus those changes, with nulls taken as
        // zero, and the LEFT JOIN keeps items with no change. Example: DOTAC 500, changes +100,
        // committed 700 gives 700 > 600, so the item is listed.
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
        // When any single item passes its own updated allocation, those items alone explain the
        // excess.
        if (items > 0)
            return More(rows, items, u"ficha(s)"_s);
        // Otherwise no item is over on its own, only the sum over them, so the largest nonzero
        // commitments are listed instead. This header and those rows carry an empty cause.
        rows.push_back({{}, u"    nenhuma ficha passa da sua dotação atualizada; os maiores empenhos:"_s});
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

    // Example: a count of kRowsListed + 3 adds a line telling of 3 more; a count of kRowsListed or
    // less adds nothing.
    static std::vector<CauseRow> More(std::vector<CauseRow> rows, int count, const QString& what) {
        if (count > kRowsListed)
            rows.push_back({{}, u"    "_s + MoreRows(count - kRowsListed, what)});
        return rows;
    }
};

} // namespace

void ReadExecutionRows(CheckContext& context, TCRSQLConnection& connection,
                       const std::vector<ExecutionExcess>& excesses) {
    Figures& figures = context.figures;
    const Period& period = context.request.bimester.period;
    const std::string clause = context.request.entities.Clause().For("E.EMPRESA");
    // The year runs from January 1 of the bimester's first month's year to the end of its second
    // month.
    const std::string yearStart = SqlDateText(QDate(period.month1Start.year(), 1, 1));
    const std::string end = PeriodTexts(period).month2End;
    std::map<ExecutionExcess, std::vector<CauseRow>> rows;
    std::vector<OverAllocatedItem> overAllocated;
    std::vector<OverLiquidatedCommitment> overLiquidated;
    try {
        // Each run of the body starts by clearing the map and both lists, so what stands
        // afterwards is only what the last run gathered.
        ReadCommitments(context.request.stop, [&](const CommitmentNumber& number) {
            rows.clear();
            overAllocated.clear();
            overLiquidated.clear();
            const Reader reader{connection, yearStart, end, clause, number, overAllocated, overLiquidated};
            // The excess's kind picks the query: liquidated ones list commitments over their
            // liquidation, the others list items over their allocation.
            for (const ExecutionExcess& excess : excesses)
                rows[excess] = excess.liquidated ? reader.OverLiquidated(KeyCondition(excess.key))
                                                 : reader.OverAllocation(KeyCondition(excess.key));
        });
    } catch (const ExportInterrupted&) {
        // An interruption passes through untouched, while any other error is recorded as a reading
        // failure.
        throw;
    } catch (const std::exception& error) {
        // Only these rows are lost: the sums, and so the excesses themselves, stand.
        figures.executionFailure = ReadingFailure(error, context.request.stop);
        // Returning here leaves the figures' rows and lists as they were, so no partial run is
        // stored.
        return;
    }
    figures.executionRows = std::move(rows);
    figures.overAllocated = std::move(overAllocated);
    figures.overLiquidated = std::move(overLiquidated);
}

} // namespace lrf::check
