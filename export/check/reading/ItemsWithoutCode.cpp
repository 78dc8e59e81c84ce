// The ticked entities' expense items without a category, or without a function and subfunction.
#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "export/base/EntityFilter.h"
#include "export/base/EntitySelection.h"
#include "export/base/RecordConventions.h"
#include "export/check/reading/Reading.h"
#include "settings/AsciiText.h"
#include "settings/Join.h"

#include <algorithm>

namespace lrf::check {

using namespace Qt::StringLiterals;

namespace {

// A null column gives nullopt, so an absent code is told apart from blank text.
std::optional<std::string> Code(const TSQLClientDataSet& row, const char* column) {
    const auto& field = row.FieldByName(column);
    if (field.IsNull())
        return std::nullopt;
    return field.AsString();
}

// False for empty text. Example: "0012" is true and "12a" is false.
bool IsDigits(const std::string& text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// Finds the ticked entities' items missing a category, or missing a function or subfunction. It
// sums their allocation and commitments, then lists each one's first bimester commitments. Only a
// complete pass is appended to itemsWithoutCode.
void ReadItemsWithoutCode(CheckContext& context, TCRSQLConnection& connection) {
    Figures& figures = context.figures;
    const Period& period = context.request.bimester.period;
    const PeriodTexts texts(period);
    const std::string yearStart = SqlDateText(QDate(period.month1Start.year(), 1, 1));
    const std::string clause = context.request.entities.Clause().For("E.EMPRESA");
    // Keyed by item text, so items come out in that order and a repeated row updates one entry.
    std::map<std::string, ItemWithoutCode> items;
    try {
        // Every item of the ticked entities, judged here: a blank and a code of zeros both say "none",
        // whatever type the installation gave its code columns.
        EachRow(
            connection,
            Join(
                {"SELECT E.FICHA, E.EMPRESA, E.CATEC, E.FUNCAO, E.SUBFUNCAO, E.EXTRA FROM DESDIS E WHERE 1=1",
                 clause, " ORDER BY E.FICHA"}),
            [&](const TSQLClientDataSet& row) {
                const std::string item = row.FieldByName("FICHA").AsString();
                const auto category = Code(row, "CATEC");
                const auto function = Code(row, "FUNCAO");
                const auto subfunction = Code(row, "SUBFUNCAO");
                // A category is missing when it is null or only spaces. Function and subfunction
                // count as missing when either one is zero or blank.
                const bool noCategory = !category || Trimmed(*category, " ").empty();
                const bool noFunction = ZeroOrBlank(function) || ZeroOrBlank(subfunction);
                // Only all-digit item numbers are kept; these are the values later put into IN
                // lists.
                if (!IsDigits(item) || (!noCategory && !noFunction))
                    return;
                ItemWithoutCode& found = items[item];
                found.item = item;
                found.entity = row.FieldByName("EMPRESA").AsString();
                found.noCategory = noCategory;
                found.noFunction = noFunction;
                // functionBlank is true only when a code is null or blank, as opposed to written
                // as zeros.
                found.functionBlank = !function || !subfunction || Trimmed(*function, " ").empty() ||
                                      Trimmed(*subfunction, " ").empty();
                found.extraN = IsExtraN(Code(row, "EXTRA"));
            });
        if (items.empty())
            return;
        std::vector<std::string> list;
        for (const auto& [item, found] : items)
            list.push_back(item);
        // EachItemList hands over the items in batches, each as text for an IN list.
        EachItemList(list, [&](const std::string& in) {
            // Three plain grouped sums joined here: the engine joining them itself recomputed each sum for
            // every item (a minute at scale 50).
            const auto item = [&](const TSQLClientDataSet& row) -> ItemWithoutCode* {
                const auto it = items.find(row.FieldByName("FICHA").AsString());
                return it == items.end() ? nullptr : &it->second;
            };
            // The allocation adds DOTAC and then, in the next query, the changes up to the
            // bimester's end, into the same field.
            EachRow(connection,
                    Join({"SELECT E.FICHA, COALESCE(E.DOTAC, 0) AS DOTAC FROM DESDIS E WHERE E.FICHA IN (",
                          in, ")"}),
                    [&](const TSQLClientDataSet& row) {
                        if (ItemWithoutCode* found = item(row))
                            found->allocation += row.FieldByName("DOTAC").AsCurrency();
                    });
            EachRow(connection,
                    Join({"SELECT A.FICHA, SUM(A.VALOR) AS ALTERADO FROM DESALD A WHERE A.FICHA IN (", in,
                          ") AND A.DTLAN<='", texts.month2End, "' GROUP BY A.FICHA"}),
                    [&](const TSQLClientDataSet& row) {
                        if (ItemWithoutCode* found = item(row))
                            found->allocation += row.FieldByName("ALTERADO").AsCurrency();
                    });
            // One pass gives three figures per item: the bimester's sum, the year's sum, and the
            // count of nonzero bimester commitments. Example: 100 in January, plus 50 and 0 in the
            // bimester, gives 50, 150 and 1.
            EachRow(
                connection,
                Join({"SELECT D.FICHA, SUM(CASE WHEN D.DATAE>='", texts.month1Start,
                      "' THEN D.VADEM ELSE 0 END) AS BIMESTRE, SUM(D.VADEM) AS ANO, SUM(CASE WHEN D.DATAE>='",
                      texts.month1Start,
                      "' AND D.VADEM<>0 THEN 1 ELSE 0 END) AS EMPENHOS FROM DESPES D WHERE D.FICHA IN (", in,
                      ") AND D.DATAE>='", yearStart, "' AND D.DATAE<='", texts.month2End,
                      "' GROUP BY D.FICHA"}),
                [&](const TSQLClientDataSet& row) {
                    if (ItemWithoutCode* found = item(row)) {
                        found->committedPeriod = row.FieldByName("BIMESTRE").AsCurrency();
                        found->committedYear = row.FieldByName("ANO").AsCurrency();
                        found->commitments = static_cast<int>(row.FieldByName("EMPENHOS").AsInteger());
                    }
                });
        });
        // The bimester's first commitments of each.
        try {
            // Each run clears every item's rows, so only the last run's listing stands.
            ReadCommitments(context.request.stop, [&](const CommitmentNumber& number) {
                for (auto& [item, found] : items)
                    found.rows = QStringList();
                EachItemList(list, [&](const std::string& in) {
                    // ROW_NUMBER per item keeps the first kRowsListed nonzero commitments of the
                    // bimester, ordered by date then PKEMP.
                    EachRow(
                        connection,
                        Join({"SELECT NUMERO, FICHA, DATA, VADEM FROM (SELECT D.", number.column,
                              " AS NUMERO, D.FICHA, CAST(D.DATAE AS VARCHAR(10)) AS DATA, D.VADEM, ",
                              "ROW_NUMBER() OVER (PARTITION BY D.FICHA ORDER BY D.DATAE, D.PKEMP) AS ORDEM ",
                              "FROM DESPES D WHERE D.FICHA IN (", in, ") AND D.VADEM<>0 AND D.DATAE>='",
                              texts.month1Start, "' AND D.DATAE<='", texts.month2End,
                              "') WHERE ORDEM<=", std::to_string(kRowsListed), " ORDER BY FICHA, ORDEM"}),
                        [&](const TSQLClientDataSet& row) {
                            const auto it = items.find(row.FieldByName("FICHA").AsString());
                            if (it == items.end())
                                return;
                            it->second.rows.Value() << u"empenho %1 de %2: %3"_s.arg(
                                number.Text(row),
                                DayText(QDate::fromString(
                                    QString::fromStdString(row.FieldByName("DATA").AsString()), Qt::ISODate)),
                                MoneyDisplay(row.FieldByName("VADEM").AsCurrency()));
                        });
                });
            });
        } catch (const DatabaseError& error) {
            // The stop request is checked first, so an interruption is not recorded as a listing
            // failure.
            if (context.request.stop != nullptr && context.request.stop->Requested())
                throw ExportInterrupted();
            // The items and their sums stand; only their commitments go unlisted, and the rows say why.
            for (auto& [item, found] : items)
                found.rows = Outcome<QStringList>::Failed(ReasonLine(error));
        }
    } catch (const ExportInterrupted&) {
        throw;
    } catch (const std::exception& error) {
        // The checks stand without them; only what they explain goes unnamed.
        figures.itemsFailure = ReadingFailure(error, context.request.stop);
        // Returning here leaves itemsWithoutCode untouched, so none of the items found stands
        // without its sums.
        return;
    }
    for (auto& [item, found] : items)
        figures.itemsWithoutCode.push_back(std::move(found));
}

} // namespace lrf::check
