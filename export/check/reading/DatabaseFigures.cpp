// What the database gives for each file, through statements of the check's own: plain sums with GROUP BY,
// no correlated sub-select, put together by key here. Read inside the run's snapshot, they see the very
// rows the files were written from.
//
// Each movement is first summed per item (FICHA), then the few thousand items are grouped. Most sum as
// the engine walks the item's index and sort nothing; liquidations, which reach their item only through
// their commitment, are sorted by item a month at a time, so the check stays within the run's memory.
#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "export/base/EntityFilter.h"
#include "export/base/RecordConventions.h"
#include "export/check/reading/Reading.h"
#include "export/files/HealthStatementLines.h"
#include "export/files/ItemMovements.h"
#include "settings/Join.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <set>
#include <tuple>

namespace lrf::check {

namespace {

using namespace Qt::StringLiterals;

constexpr std::string_view kHealth = "CASE WHEN E.FUNCAO=10 THEN 1 ELSE 0 END";

// The ticked entities' revenue items: code and budget.
std::string RevenueItemsSql(const std::string& clause) {
    return Join({"SELECT D.FICHA, D.CODRE, SUM(D.TOTOR) AS TOTOR, COUNT(*) AS LINHAS FROM RECDIS D ",
                 "WHERE D.CODRE IS NOT NULL", clause, " GROUP BY D.FICHA, D.CODRE"});
}

std::string DeductionBudgetSql(const std::string& clause) {
    return Join({"SELECT D.CODRE, SUM(D.TOTOR) AS TOTOR, COUNT(*) AS LINHAS FROM RECORC D ",
                 "WHERE D.CODRE STARTING WITH '97'", clause, " GROUP BY D.CODRE"});
}

std::string BudgetRowsSql(std::string_view table, const std::string& clause) {
    return Join({"SELECT COUNT(*) AS LINHAS FROM ", table, " D WHERE 1=1", clause});
}

// The columns the expense files group by, and whether the item is of function 10.
const std::string kExpenseGroup = Join({"E.CATEC, E.FUNCAO, E.SUBFUNCAO, E.EXTRA, ", kHealth});

// The ticked entities' expense items, each with the columns the files group by.
std::string ExpenseItemsSql(const std::string& clause) {
    return Join({"SELECT E.FICHA, ", kExpenseGroup, " AS SAUDE, E.DOTAC FROM DESDIS E WHERE 1=1", clause});
}

// A line that gives, for each month, what was executed in it (at `executedAt[m]`) and the budget updated up
// to its end (at `updatedAt[m]`).
template <typename Amount>
void AddMonths(std::vector<Currency>& amounts, const Amount (&executedAt)[2], const Amount (&updatedAt)[2],
               const std::array<Currency, 2>& executed, Currency budget,
               const std::array<Currency, 2>& changesTo) {
    for (std::size_t m = 0; m < 2; ++m) {
        amounts[executedAt[m]] += executed[m];
        amounts[updatedAt[m]] += budget;
        amounts[updatedAt[m]] += changesTo[m];
    }
}

std::size_t AmountsOf(FileIndex file) {
    return Layout(file).Amounts();
}

std::optional<std::string> Text(const TSQLClientDataSet& cds, const char* column) {
    const TField field = cds.FieldByName(column);
    if (field.IsNull())
        return std::nullopt;
    return field.AsString();
}

KeyFigures& Entry(FileFigures& figures, const std::string& key, std::size_t amounts) {
    KeyFigures& entry = figures[key];
    entry.amounts.resize(amounts);
    return entry;
}

bool Wanted(const CheckContext& context, std::initializer_list<FileIndex> files) {
    for (FileIndex file : files)
        if (context.files[file].wanted)
            return true;
    return false;
}

// Runs one part of the reading; a statement the database refuses is told for the files it feeds.
void Guarded(CheckContext& context, std::initializer_list<FileIndex> files,
             const std::function<void()>& part) {
    QString why;
    try {
        part();
        return;
    } catch (const ExportInterrupted&) {
        throw;
    } catch (const CurrencyOverflow&) {
        why = u"as somas do banco passam de %1, o maior valor que a conferência soma"_s.arg(
            MoneyDisplay(Currency::FromUnits(std::numeric_limits<std::int64_t>::max())));
    } catch (const std::exception& error) {
        // A statement cancelled by a stop fails with the database's own error: the stop is what ended it.
        if (context.request.stop != nullptr && context.request.stop->Requested())
            throw ExportInterrupted();
        why = ReasonLine(error);
    }
    for (FileIndex file : files) {
        context.figures.expected[file].reset();
        if (context.figures.failure[file].isEmpty())
            context.figures.failure[file] = why;
    }
}

struct StoredCode {
    Currency budget;
    std::array<Currency, 2> month, to; // postings in each month; alterations up to each month's end
    int rows = 0;
    bool posted = false;
};

// The months of the bimester, as the year's reading numbers them.
std::array<std::size_t, 2> MonthsOf(const Period& period) {
    return {static_cast<std::size_t>(period.month1Start.month()),
            static_cast<std::size_t>(period.month2Start.month())};
}

// An item's movements in the year's reading; nullptr when the table was not read or has none of it.
const ItemMovements::Item* Moved(const ItemMovements::ByItem* table, const TSQLClientDataSet& row) {
    return table == nullptr ? nullptr : ItemMovements::Find(*table, row.FieldByName("FICHA"));
}

void ReadRevenue(CheckContext& context, TCRSQLConnection& connection) {
    Figures& figures = context.figures;
    const std::string clause = context.request.entities.Clause().For("D.EMPRESA");
    const auto months = MonthsOf(context.request.bimester.period);
    const ItemMovements::ByItem* postings = nullptr;
    const ItemMovements::ByItem* alterations = nullptr;
    if (Wanted(context, {kRecRzda, kDedRzda})) {
        postings = &context.movements.Table(movement::kReceipts);
        alterations = &context.movements.Table(movement::kRevenueChanges);
    }
    std::map<std::string, StoredCode> codes;
    EachRow(connection, RevenueItemsSql(clause), [&](const TSQLClientDataSet& row) {
        StoredCode& code = codes[row.FieldByName("CODRE").AsString()];
        code.budget += row.FieldByName("TOTOR").AsCurrency();
        const auto rows = static_cast<int>(row.FieldByName("LINHAS").AsInteger());
        code.rows += rows;
        figures.recdisRows = true;
        // An item's postings count once for each of its rows, as a join on the item counts them.
        for (int i = 0; i < rows; ++i) {
            if (const auto* moved = Moved(postings, row)) {
                for (std::size_t m = 0; m < 2; ++m)
                    code.month[m] += moved->amounts[months[m]];
                code.posted = code.posted || moved->postings[months[0]] > 0 || moved->postings[months[1]] > 0;
            }
            if (const auto* moved = Moved(alterations, row)) {
                for (std::size_t m = 0; m < 2; ++m)
                    code.to[m] += moved->Between(0, months[m]);
            }
        }
    });
    FileFigures recOrcd, recRzda, dedRzda;
    for (const auto& [stored, code] : codes) {
        const std::string written = RevenueCodeText(stored);
        if (stored.starts_with("97")) {
            figures.recdisCodes[written].insert(stored);
            KeyFigures& line = Entry(dedRzda, written, AmountsOf(kDedRzda));
            line.rows += code.rows;
            for (std::size_t m = 0; m < 2; ++m) {
                line.amounts[ded_rzda::kDeducted[m]] += -code.month[m];
                line.amounts[ded_rzda::kUpdated[m]] += -(code.budget + code.to[m]);
            }
        } else if (stored.starts_with('9')) {
            if (code.posted)
                figures.ninePostings[stored] = code.month[0] + code.month[1];
        } else if (code.rows > 0) {
            figures.recdisCodes[written].insert(stored);
            KeyFigures& budget = Entry(recOrcd, written, AmountsOf(kRecOrcd));
            budget.rows += 1;
            budget.amounts[rec_orcd::kBudgeted] += code.budget;
            KeyFigures& line = Entry(recRzda, written, AmountsOf(kRecRzda));
            line.rows += 1;
            AddMonths(line.amounts, rec_rzda::kRealized, rec_rzda::kUpdated, code.month, code.budget,
                      code.to);
        }
    }
    figures.expected[kRecOrcd] = std::move(recOrcd);
    figures.expected[kRecRzda] = std::move(recRzda);
    figures.expected[kDedRzda] = std::move(dedRzda);
}

void ReadDeductionBudget(CheckContext& context, TCRSQLConnection& connection) {
    Figures& figures = context.figures;
    const std::string clause = context.request.entities.Clause().For("D.EMPRESA");
    FileFigures dedOrcd;
    EachRow(connection, DeductionBudgetSql(clause), [&](const TSQLClientDataSet& row) {
        const std::string stored = row.FieldByName("CODRE").AsString();
        const std::string written = RevenueCodeText(stored);
        figures.recorcCodes[written].insert(stored);
        KeyFigures& line = Entry(dedOrcd, written, AmountsOf(kDedOrcd));
        line.rows += static_cast<int>(row.FieldByName("LINHAS").AsInteger());
        line.amounts[ded_orcd::kBudgeted] += -row.FieldByName("TOTOR").AsCurrency();
    });
    EachRow(connection, BudgetRowsSql("RECORC", clause), [&](const TSQLClientDataSet& row) {
        figures.recorcRows = row.FieldByName("LINHAS").AsInteger() > 0;
    });
    figures.expected[kDedOrcd] = std::move(dedOrcd);
}

using GroupKey = std::tuple<std::optional<std::string>, std::optional<std::string>,
                            std::optional<std::string>, bool, bool>;

void Keep(Figures& figures, const std::map<GroupKey, ExpenseGroup>& groups) {
    for (const auto& [key, g] : groups)
        figures.expense.push_back(g);
}

// Each commitment of the period whose category or pair reaches no file, by its number where the
// database has one (NUMEMP), else by its key (PKEMP). Only the items left out are asked for, a few
// hundred at a time, and only the first rows of each ask are fetched: the driver holds a whole result.
void ReadLeftOutCommitments(CheckContext& context, TCRSQLConnection& connection, const PeriodTexts& dates,
                            const std::string& clause) {
    Figures& figures = context.figures;
    const ExecutionLines lines(figures.expense);
    std::map<FileIndex, std::vector<std::string>> items;
    EachRow(connection,
            Join({"SELECT E.FICHA, E.CATEC, E.FUNCAO, E.SUBFUNCAO, E.EXTRA FROM DESDIS E WHERE 1=1", clause}),
            [&](const TSQLClientDataSet& row) {
                const std::string item = row.FieldByName("FICHA").AsString();
                if (item.empty() || !std::ranges::all_of(item, [](char c) { return c >= '0' && c <= '9'; }))
                    return;
                // Extra-budget items (withholdings, consignments) rightly reach no file.
                if (!IsExtraN(Text(row, "EXTRA")))
                    return;
                if (!lines.HasCategory(Text(row, "CATEC")))
                    items[kExecution.byCategory].push_back(item);
                if (!lines.HasPair(Text(row, "FUNCAO"), Text(row, "SUBFUNCAO")))
                    items[kDfsRzda].push_back(item);
            });
    std::map<FileIndex, Figures::LeftOut> leftOut;
    try {
        ReadCommitments(context.request.stop, [&](const CommitmentNumber& number) {
            leftOut.clear();
            for (const auto& [file, list] : items) {
                // Sorted by date, item and key across the asks, as one statement would give them; each ask
                // holds its own items, so the stable sort keeps an ask's order among equal dates and items.
                std::vector<std::pair<std::string, CauseRow>> rows;
                int count = 0;
                EachItemList(list, [&](const std::string& in) {
                    const std::string where =
                        Join({" FROM DESPES D INNER JOIN DESDIS E ON E.FICHA=D.FICHA WHERE D.FICHA IN (", in,
                              ") AND D.VADEM<>0 AND D.DATAE>='", dates.month1Start, "' AND D.DATAE<='",
                              dates.month2End, "'", clause});
                    count += EachFirstRow(
                        connection,
                        Join({"SELECT FIRST ", std::to_string(kRowsListed), " D.", number.column,
                              " AS NUMERO, E.EMPRESA, CAST(D.DATAE AS VARCHAR(10)) AS DATA, D.FICHA, "
                              "D.VADEM"}),
                        Join({where, " ORDER BY D.DATAE, D.FICHA, D.PKEMP"}),
                        [&](const TSQLClientDataSet& row) {
                            const std::string day = row.FieldByName("DATA").AsString();
                            const QDate date = QDate::fromString(QString::fromStdString(day), Qt::ISODate);
                            const std::string item = row.FieldByName("FICHA").AsString();
                            const std::string entity = row.FieldByName("EMPRESA").AsString();
                            rows.emplace_back(
                                day + std::string(12 - std::min<std::size_t>(item.size(), 12), '0') + item,
                                CauseRow{ItemCause(entity, item),
                                         u"empenho %1 de %2, ficha %3 da entidade %4: %5"_s.arg(
                                             number.Text(row), DayText(date), QString::fromStdString(item),
                                             QString::fromStdString(entity),
                                             MoneyDisplay(row.FieldByName("VADEM").AsCurrency()))});
                        });
                });
                if (count == 0)
                    continue;
                std::ranges::stable_sort(rows, {}, &std::pair<std::string, CauseRow>::first);
                Figures::LeftOut& left = leftOut[file];
                left.count = count;
                for (std::size_t k = 0; k < rows.size() && k < static_cast<std::size_t>(kRowsListed); ++k)
                    left.rows.push_back(rows[k].second);
            }
        });
    } catch (const DatabaseError& error) {
        if (context.request.stop != nullptr && context.request.stop->Requested())
            throw ExportInterrupted();
        // Only the commitments' rows are lost: the sums left out stand.
        figures.leftOut = Outcome<std::map<FileIndex, Figures::LeftOut>>::Failed(ReasonLine(error));
        return;
    }
    figures.leftOut = std::move(leftOut);
}

void ReadExpense(CheckContext& context, TCRSQLConnection& connection, const PeriodTexts& dates,
                 bool movements) {
    Figures& figures = context.figures;
    const std::string clause = context.request.entities.Clause().For("E.EMPRESA");
    const auto months = MonthsOf(context.request.bimester.period);
    const ItemMovements::ByItem* committed = nullptr;
    const ItemMovements::ByItem* liquidated = nullptr;
    const ItemMovements::ByItem* altered = nullptr;
    if (movements) {
        committed = &context.movements.Table(movement::kCommitments);
        liquidated = &context.movements.Table(movement::kLiquidations);
        altered = &context.movements.Table(movement::kExpenseChanges);
    }
    std::map<GroupKey, ExpenseGroup> groups;
    // Each item adds its allocation and its movements to its group: the year's from January, the
    // alterations' from their start, as the updated allocation counts them.
    EachRow(connection, ExpenseItemsSql(clause), [&](const TSQLClientDataSet& row) {
        const GroupKey key{Text(row, "CATEC"), Text(row, "FUNCAO"), Text(row, "SUBFUNCAO"),
                           IsExtraN(Text(row, "EXTRA")), row.FieldByName("SAUDE").AsInteger() == 1};
        ExpenseGroup& g = groups[key];
        std::tie(g.catec, g.funcao, g.subfuncao, g.extraN, g.health) = key;
        g.dotac += row.FieldByName("DOTAC").AsCurrency();
        figures.desdisRows = true;
        if (!movements)
            return;
        if (const auto* moved = Moved(committed, row)) {
            for (std::size_t m = 0; m < 2; ++m)
                g.emp[m] += moved->amounts[months[m]];
            g.empYear += moved->Between(1, months[1]);
        }
        if (const auto* moved = Moved(liquidated, row)) {
            for (std::size_t m = 0; m < 2; ++m)
                g.liq[m] += moved->amounts[months[m]];
            g.liqYear += moved->Between(1, months[1]);
        }
        if (const auto* moved = Moved(altered, row)) {
            for (std::size_t m = 0; m < 2; ++m) {
                g.alt[m] += moved->amounts[months[m]];
                g.altTo[m] += moved->Between(0, months[m]);
            }
        }
    });
    EachRow(connection,
            Join({"SELECT E.FICHA, E.EMPRESA, E.EXTRA FROM DESDIS E WHERE (E.CATEC IS NULL OR E.CATEC='')",
                  clause, " ORDER BY E.FICHA"}),
            [&](const TSQLClientDataSet& row) {
                if (IsExtraN(Text(row, "EXTRA")))
                    figures.uncategorised.push_back(u"ficha %1 da entidade %2, sem categoria econômica"_s.arg(
                        QString::fromStdString(row.FieldByName("FICHA").AsString()),
                        QString::fromStdString(row.FieldByName("EMPRESA").AsString())));
            });
    Keep(figures, groups);
    if (!movements)
        return;
    figures.expenseMovements = true;
    ReadLeftOutCommitments(context, connection, dates, clause);
}

std::string PairKey(const ExpenseGroup& g) {
    return g.funcao.value_or("") + ";" + g.subfuncao.value_or("");
}

bool InStatementLine(const ExpenseGroup& g, const health::StatementLine& line) {
    if (!g.health || !g.catec)
        return false;
    for (std::string_view pattern : line.patterns) {
        pattern.remove_suffix(1); // the LIKE's "%"
        if (g.catec->starts_with(pattern))
            return true;
    }
    return false;
}

// The expected lines of the six expense files, from the groups.
void ExpenseFiles(CheckContext& context) {
    Figures& figures = context.figures;
    const auto& groups = figures.expense;
    FileFigures desOrcd, desRzda, dfsOrcd, dfsRzda, dsoOrcd, dsaOrcd;
    for (const ExpenseGroup& g : groups) {
        if (g.catec) {
            KeyFigures& line = Entry(desOrcd, *g.catec, AmountsOf(kDesOrcd));
            line.rows = 1;
            line.amounts[des_orcd::kAllocation] += g.dotac;
        }
        if (!g.extraN)
            continue;
        KeyFigures& pairBudget = Entry(dfsOrcd, PairKey(g), AmountsOf(kDfsOrcd));
        pairBudget.rows = 1;
        pairBudget.amounts[dfs_orcd::kAllocation] += g.dotac;
        Entry(desRzda, g.catec.value_or(""), AmountsOf(kExecution.byCategory)).rows = 1;
        KeyFigures& pair = Entry(dfsRzda, PairKey(g), AmountsOf(kDfsRzda));
        pair.rows = 1;
        for (const auto updated : dfs_rzda::kUpdated)
            pair.amounts[updated] += g.dotac; // the pair's allocation; changes added below
    }
    // The movements of every item (any EXTRA) count where its category or pair has a line.
    for (const ExpenseGroup& g : groups) {
        if (g.catec) {
            if (auto it = desRzda.find(*g.catec); it != desRzda.end()) {
                auto& a = it->second.amounts;
                for (std::size_t m = 0; m < 2; ++m) {
                    a[by_category::kCommitted[m]] += g.emp[m];
                    a[by_category::kLiquidated[m]] += g.liq[m];
                    a[by_category::kAltered[m]] += g.alt[m];
                }
            }
        }
        if (g.funcao && g.subfuncao) {
            if (auto it = dfsRzda.find(PairKey(g)); it != dfsRzda.end()) {
                auto& a = it->second.amounts;
                for (std::size_t m = 0; m < 2; ++m) {
                    a[dfs_rzda::kCommitted[m]] += g.emp[m];
                    a[dfs_rzda::kLiquidated[m]] += g.liq[m];
                    a[dfs_rzda::kUpdated[m]] += g.altTo[m];
                }
            }
        }
    }
    for (const health::StatementLine& line : health::StatementLines()) {
        const std::string code(line.code);
        KeyFigures& budget = Entry(dsoOrcd, code, AmountsOf(kDsoOrcd));
        KeyFigures& executed = Entry(dsaOrcd, code, AmountsOf(kDsaOrcd));
        budget.rows = executed.rows = 1;
        for (const ExpenseGroup& g : groups) {
            if (!InStatementLine(g, line))
                continue;
            budget.amounts[dso_orcd::kAllocation] += g.dotac;
            AddMonths(executed.amounts, dsa_orcd::kLiquidated, dsa_orcd::kUpdated, g.liq, g.dotac, g.altTo);
        }
    }
    figures.expected[kDesOrcd] = std::move(desOrcd);
    figures.expected[kDfsOrcd] = std::move(dfsOrcd);
    figures.expected[kDsoOrcd] = std::move(dsoOrcd);
    if (figures.expenseMovements) {
        figures.expected[kExecution.byCategory] = std::move(desRzda);
        figures.expected[kDfsRzda] = std::move(dfsRzda);
        figures.expected[kDsaOrcd] = std::move(dsaOrcd);
    }
}

} // namespace

void EachRow(TCRSQLConnection& connection, const std::string& sql,
             const std::function<void(const TSQLClientDataSet&)>& row) {
    TSQLClientDataSet cds(&connection);
    cds.CommandText = sql;
    cds.Open();
    for (; !cds.Eof(); cds.Next())
        row(cds);
    cds.Close();
}

int EachFirstRow(TCRSQLConnection& connection, const std::string& select, const std::string& rest,
                 const std::function<void(const TSQLClientDataSet&)>& row) {
    int count = 0;
    EachRow(connection, Join({select, ", COUNT(*) OVER () AS N_TODAS", rest}),
            [&](const TSQLClientDataSet& r) {
                count = static_cast<int>(r.FieldByName("N_TODAS").AsInteger());
                row(r);
            });
    return count;
}

void ReadFigures(CheckContext& context, TCRSQLConnection& connection) {
    const Period& period = context.request.bimester.period;
    const PeriodTexts texts(period);

    if (Wanted(context, {kRecOrcd, kRecRzda, kDedRzda}))
        Guarded(context, {kRecOrcd, kRecRzda, kDedRzda}, [&] { ReadRevenue(context, connection); });
    if (Wanted(context, {kDedOrcd}))
        Guarded(context, {kDedOrcd}, [&] { ReadDeductionBudget(context, connection); });
    if (Wanted(context, {kDesOrcd, kExecution.byCategory, kDfsOrcd, kDfsRzda, kDsoOrcd, kDsaOrcd})) {
        const bool movements = Wanted(context, {kExecution.byCategory, kDfsRzda, kDsaOrcd});
        Guarded(context, {kDesOrcd, kExecution.byCategory, kDfsOrcd, kDfsRzda, kDsoOrcd, kDsaOrcd}, [&] {
            ReadExpense(context, connection, texts, movements);
            ExpenseFiles(context);
            ReadItemsWithoutCode(context, connection);
            context.figures.expenseWhole = movements;
        });
    }
}

bool FundebWanted(const CheckContext& context) {
    return Wanted(context, {kRecRzda, kDedRzda});
}

void ForgetUnasked(CheckContext& context) {
    for (std::size_t f = 0; f < kFileCount; ++f)
        if (!context.files[f].wanted)
            context.figures.expected[f].reset();
}

} // namespace lrf::check
