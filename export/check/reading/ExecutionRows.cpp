// The year's execution of each category (DES_RZDA) and each function and subfunction (DFS_RZDA) against
// its commitments and its updated allocation (W03), and what the accountant opens to mend an excess: the
// commitments or allocation lines behind it. Those are asked for only for an excess the sums show, with
// statements of this check's own, and only their first rows are fetched.
#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "export/base/EntityFilter.h"
#include "export/base/RecordConventions.h"
#include "export/check/CheckData.h"
#include "settings/Join.h"

#include <algorithm>
#include <functional>
#include <set>

namespace lrf::check {

using namespace Qt::StringLiterals;

void EachItemList(const std::vector<std::string>& items,
                  const std::function<void(const std::string& in)>& ask) {
    constexpr std::size_t kItemsPerAsk = 500;
    for (std::size_t from = 0; from < items.size(); from += kItemsPerAsk) {
        std::string in;
        for (std::size_t k = from; k < std::min(items.size(), from + kItemsPerAsk); ++k)
            in += (k > from ? "," : "") + items[k];
        ask(in);
    }
}

QString CommitmentNumber::Text(const TSQLClientDataSet& row) const {
    return QString::fromStdString(row.FieldByName("NUMERO").AsString()) +
           (column == "PKEMP" ? kInternalNumber : QString());
}

QString ReadingFailure(const std::exception& error, const RunStop* stop) {
    if (stop != nullptr && stop->Requested())
        throw ExportInterrupted();
    return dynamic_cast<const CurrencyOverflow*>(&error) != nullptr
               ? u"valores além do que a conferência soma"_s
               : ReasonLine(error);
}

void ReadCommitments(const RunStop* stop, const std::function<void(const CommitmentNumber&)>& read) {
    try {
        read({"NUMEMP"});
        return;
    } catch (const DatabaseError&) {
        if (stop != nullptr && stop->Requested())
            throw ExportInterrupted();
    }
    read({"PKEMP"});
}

ExecutionLines::ExecutionLines(const std::vector<ExpenseGroup>& groups) {
    for (const ExpenseGroup& g : groups) {
        if (g.extraN && g.catec)
            categories_.insert(*g.catec);
        if (g.extraN && g.funcao && g.subfuncao)
            pairs_.insert({*g.funcao, *g.subfuncao});
    }
}

bool ExecutionLines::HasCategory(const std::optional<std::string>& catec) const {
    return catec && categories_.contains(*catec);
}

bool ExecutionLines::HasPair(const std::optional<std::string>& funcao,
                             const std::optional<std::string>& subfuncao) const {
    return funcao && subfuncao && pairs_.contains({*funcao, *subfuncao});
}

std::map<std::vector<std::string>, ExecutionSums> ExecutionByKey(const Figures& figures, FileIndex file) {
    // Only keys with a line in the file: what has none (extra-budget items alone) is no excess the court
    // sees, and W02 tells what of the budget's is left out.
    const ExecutionLines lines(figures.expense);
    std::map<std::vector<std::string>, ExecutionSums> sums;
    for (const ExpenseGroup& g : figures.expense) {
        if (file == kDesRzda ? !lines.HasCategory(g) : !lines.HasPair(g))
            continue;
        ExecutionSums& s =
            sums[file == kDesRzda ? std::vector{*g.catec} : std::vector{*g.funcao, *g.subfuncao}];
        s.committed += g.empYear;
        s.liquidated += g.liqYear;
        s.allocation += g.dotac;
        s.allocation += g.altTo[1];
    }
    return sums;
}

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

struct Reader {
    TCRSQLConnection& connection;
    std::string yearStart, end, clause;
    CommitmentNumber number;
    std::vector<OverAllocatedItem>& overAllocated;
    std::vector<OverLiquidatedCommitment>& overLiquidated;

    QString Commitment(const TSQLClientDataSet& row) const {
        return u"empenho %1 de %2, ficha %3 da entidade %4"_s.arg(number.Text(row), DateText(row),
                                                                  Text(row, "FICHA"), Text(row, "EMPRESA"));
    }
    std::string CommitmentColumns() const {
        return Join({"SELECT FIRST ", std::to_string(kRowsListed), " D.", number.column,
                     " AS NUMERO, E.EMPRESA, CAST(D.DATAE AS VARCHAR(10)) AS DATA, D.FICHA, D.VADEM"});
    }
    std::string Commitments(const std::string& condition) const {
        return Join({" FROM DESPES D INNER JOIN DESDIS E ON E.FICHA=D.FICHA WHERE ", condition,
                     " AND D.DATAE>='", yearStart, "' AND D.DATAE<='", end, "'", clause});
    }

    // The commitments whose liquidations pass their own amount.
    std::vector<CauseRow> OverLiquidated(const std::string& condition) const {
        const std::string from = Join(
            {" FROM DESPES D INNER JOIN DESDIS E ON E.FICHA=D.FICHA INNER JOIN (SELECT L.PKEMP, "
             "SUM(L.VADEM) AS LIQUIDADO FROM VIEWLIQ L WHERE L.DATAE>='",
             yearStart, "' AND L.DATAE<='", end, "' GROUP BY L.PKEMP) L ON L.PKEMP=D.PKEMP WHERE ", condition,
             " AND D.DATAE>='", yearStart, "' AND D.DATAE<='", end, "' AND L.LIQUIDADO>D.VADEM", clause});
        std::vector<CauseRow> rows;
        const int count = EachFirstRow(
            connection, CommitmentColumns() + ", L.LIQUIDADO",
            Join({from, " ORDER BY D.DATAE, D.FICHA, D.PKEMP"}), [&](const TSQLClientDataSet& row) {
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
        if (items > 0)
            return More(rows, items, u"ficha(s)"_s);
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

    static std::vector<CauseRow> More(std::vector<CauseRow> rows, int count, const QString& what) {
        if (count > kRowsListed)
            rows.push_back({{}, u"    "_s + MoreRows(count - kRowsListed, what)});
        return rows;
    }
};

} // namespace

void ReadExecutionRows(CheckContext& context, TCRSQLConnection& connection) {
    Figures& figures = context.figures;
    const Period& period = context.request.bimester.period;
    const std::string clause = context.request.entities.Clause().For("E.EMPRESA");
    const std::string yearStart = SqlDateText(QDate(period.month1Start.year(), 1, 1));
    const std::string end = PeriodTexts(period).month2End;
    std::map<ExecutionExcess, std::vector<CauseRow>> rows;
    std::vector<OverAllocatedItem> overAllocated;
    std::vector<OverLiquidatedCommitment> overLiquidated;
    try {
        ReadCommitments(context.request.stop, [&](const CommitmentNumber& number) {
            rows.clear();
            overAllocated.clear();
            overLiquidated.clear();
            const Reader reader{connection, yearStart, end, clause, number, overAllocated, overLiquidated};
            for (const FileIndex file : {kDesRzda, kDfsRzda}) {
                if (!context.files[file].Usable())
                    continue;
                int shown = 0; // as many as the finding lists
                for (const auto& [key, sums] : ExecutionByKey(figures, file)) {
                    if (sums.OverLiquidated() && shown++ < kRowsListed)
                        rows[{file, key, true}] = reader.OverLiquidated(KeyCondition(file, key));
                    if (sums.OverAllocation() && shown++ < kRowsListed)
                        rows[{file, key, false}] = reader.OverAllocation(KeyCondition(file, key));
                }
            }
        });
    } catch (const ExportInterrupted&) {
        throw;
    } catch (const std::exception& error) {
        // Only these rows are lost: the sums, and so the excesses themselves, stand.
        figures.executionFailure = ReadingFailure(error, context.request.stop);
        return;
    }
    figures.executionRows = std::move(rows);
    figures.overAllocated = std::move(overAllocated);
    figures.overLiquidated = std::move(overLiquidated);
}

} // namespace lrf::check
