// What lies behind each changed amount of a bimester already sent, today:
// the commitments, liquidations, revenue postings and alterations of that month on the line's fichas.
// The accountant opens them to see which entry moved the figures the court holds.
#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "export/base/EntityFilter.h"
#include "export/base/RecordConventions.h"
#include "export/check/reading/Reading.h"
#include "export/files/HealthStatementLines.h"
#include "settings/AsciiText.h"
#include "settings/Join.h"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

namespace lrf::check {

using namespace Qt::StringLiterals;

namespace {

// How many postings a changed amount lists, the largest first; the rest are counted and summed.
constexpr std::size_t kPostingsListed = 5;

enum class Movement { Receipts, RevenueChanges, Commitments, Liquidations, ExpenseChanges };

// What a movement table of the cards is, for the words of its postings.
Movement MovementOf(const movement::Table& table) {
    if (&table == &movement::kReceipts)
        return Movement::Receipts;
    if (&table == &movement::kRevenueChanges)
        return Movement::RevenueChanges;
    if (&table == &movement::kCommitments)
        return Movement::Commitments;
    if (&table == &movement::kLiquidations)
        return Movement::Liquidations;
    return Movement::ExpenseChanges;
}

// Where an amount of a file comes from, as its card sums it: a movement dated in one of the bimester's two
// months, or, for an updated allocation or forecast, every alteration dated up to that month's end.
struct AmountOrigin {
    const movement::Table* table;
    int month; // 0: the bimester's first month
    bool upToMonthEnd;
};

std::optional<AmountOrigin> OriginOf(FileIndex file, std::size_t amount) {
    const FileCard& card = Card(file);
    const std::string_view column = card.layout.AmountField(amount).column;
    for (const MovementSum& sum : card.sums.movements)
        if (column == sum.month1 || column == sum.month2)
            return AmountOrigin{sum.table, column == sum.month1 ? 0 : 1,
                                sum.span == movement::Span::UpToMonthEnd};
    return std::nullopt;
}

// The ticked entities' fichas with the key each gives its file's line, written as the file writes it.
std::string ItemKeysSql(FileIndex file, const std::string& entityClause) {
    switch (file) {
    case kRecRzda:
    case kDedRzda:
        return Join({"SELECT E.FICHA, E.CODRE AS K1 FROM RECDIS E WHERE E.CODRE IS NOT NULL", entityClause});
    case kExecution.byCategory:
        return Join({"SELECT E.FICHA, E.CATEC AS K1 FROM DESDIS E WHERE E.CATEC IS NOT NULL", entityClause});
    case kDfsRzda:
        return Join({"SELECT E.FICHA, E.FUNCAO AS K1, E.SUBFUNCAO AS K2 FROM DESDIS E WHERE E.FUNCAO IS NOT "
                     "NULL AND E.SUBFUNCAO IS NOT NULL",
                     entityClause});
    case kDsaOrcd:
        return Join({"SELECT E.FICHA, ", health::LineOfItem("E."), " AS K1 FROM DESDIS E WHERE (E.FUNCAO=10)",
                     entityClause});
    default:
        return {};
    }
}

std::string WithoutTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The key of `row` as its file's line has it; empty when the item has no line in the file.
std::string ItemKey(FileIndex file, const TSQLClientDataSet& row) {
    const TField first = row.FieldByName("K1");
    if (first.IsNull())
        return {};
    const std::string code = first.AsString();
    switch (file) {
    case kRecRzda:
        return code.starts_with('9') ? std::string() : RevenueCodeText(code);
    case kDedRzda:
        return code.starts_with("97") ? RevenueCodeText(code) : std::string();
    case kDfsRzda:
        return WithoutTrailingBlanks(code) + ';' + WithoutTrailingBlanks(row.FieldByName("K2").AsString());
    default:
        return WithoutTrailingBlanks(code);
    }
}

std::string LineKey(const std::string& key) {
    std::string text;
    std::size_t from = 0;
    for (std::size_t semicolon;; from = semicolon + 1) {
        semicolon = key.find(';', from);
        text += WithoutTrailingBlanks(key.substr(from, semicolon - from));
        if (semicolon == std::string::npos)
            return text;
        text += ';';
    }
}

bool IsDigits(const std::string& text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

std::uint64_t Magnitude(Currency amount) {
    const std::int64_t units = amount.Units();
    return units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
}

struct Posting {
    std::string item;
    QString text; // "empenho 12 de 03/01/2024, ficha 203"
    Currency amount;
};

// The postings of one movement over one span of days, by ficha.
struct Span {
    const movement::Table* table;
    std::string from, to; // from empty: from the beginning
    bool operator<(const Span& other) const {
        return std::tuple(MovementOf(*table), from, to) <
               std::tuple(MovementOf(*other.table), other.from, other.to);
    }
};

QString Day(const TSQLClientDataSet& row) {
    return DayText(
        QDate::fromString(QString::fromStdString(row.FieldByName("DATA").AsString()), Qt::ISODate));
}

// The statement of a span's postings on the fichas `in`, over the movement table as the cards sum it;
// `number` is the column of the commitment's number, on the commitment that holds the FICHA.
std::string PostingsSql(const Span& span, const std::string& in, std::string_view number) {
    const movement::Table& t = *span.table;
    const Movement movement = MovementOf(t);
    const bool numbered = movement == Movement::Commitments || movement == Movement::Liquidations;
    const std::string_view commitment = t.ficha.substr(0, t.ficha.find('.'));
    return Join({"SELECT ",
                 t.ficha,
                 " AS FICHA, CAST(",
                 t.date,
                 " AS VARCHAR(10)) AS DATA, ",
                 t.amount,
                 " AS VALOR",
                 numbered ? Join({", ", commitment, ".", number, " AS NUMERO"}) : std::string(),
                 " FROM ",
                 t.from,
                 " WHERE ",
                 t.ficha,
                 " IN (",
                 in,
                 ") AND ",
                 t.date,
                 "<='",
                 span.to,
                 "'",
                 span.from.empty() ? std::string() : Join({" AND ", t.date, ">='", span.from, "'"})});
}

QString PostingText(Movement movement, const TSQLClientDataSet& row, const std::string& item,
                    const CommitmentNumber& numbered) {
    const QString ficha = QString::fromStdString(item);
    const auto number = [&] { return numbered.Text(row); };
    switch (movement) {
    case Movement::Receipts:
        return u"lançamento de %1 na ficha %2"_s.arg(Day(row), ficha);
    case Movement::RevenueChanges:
        return u"alteração da previsão de %1 na ficha %2"_s.arg(Day(row), ficha);
    case Movement::Commitments:
        return u"empenho %1 de %2, ficha %3"_s.arg(number(), Day(row), ficha);
    case Movement::Liquidations:
        return u"liquidação de %1 do empenho %2, ficha %3"_s.arg(Day(row), number(), ficha);
    case Movement::ExpenseChanges:
        return u"alteração da dotação de %1 na ficha %2"_s.arg(Day(row), ficha);
    }
    return {};
}

// What one changed amount asks for: the postings of its span on the fichas of its line.
struct Wanted {
    SentLineChange* change;
    std::size_t amount;
    QString name; // "empenhado em janeiro"
    std::int64_t difference;
    Span span;
    const std::set<std::string>* items;
};

class ChangeReader {
public:
    ChangeReader(CheckContext& context, TCRSQLConnection& connection)
        : context_(context), connection_(connection),
          entityClause_(context.request.entities.Clause().For("E.EMPRESA")) {}

    void Read() {
        for (EarlierBimester& earlier : context_.earlier)
            for (EarlierFile& file : earlier.files)
                if (file.keptFault.isEmpty() && file.todayFailure.isEmpty())
                    Want(earlier, file);
        if (wanted_.empty())
            return;
        try {
            ReadPostings();
        } catch (const ExportInterrupted&) {
            throw;
        } catch (const std::exception& error) {
            const QString reason = ReadingFailure(error, context_.request.stop);
            for (Wanted& w : wanted_)
                w.change->postings = {u"o banco de dados não deu os lançamentos a abrir: "_s + reason};
            return;
        }
        for (Wanted& w : wanted_)
            List(w);
    }

private:
    void Stopped() const {
        if (context_.request.stop != nullptr && context_.request.stop->Requested())
            throw ExportInterrupted();
    }

    // What each changed amount asks for, from the changes judged between the copy and today.
    void Want(const EarlierBimester& earlier, EarlierFile& file) {
        const std::size_t amounts = Layout(file.file).Amounts();
        if (!Card(file.file).HasSums())
            return;
        const PeriodTexts dates(earlier.period);
        for (SentLineChange& change : file.changes) {
            const std::vector<std::int64_t> none(amounts, 0);
            const auto& before = change.sent ? change.sent->cents : none;
            const auto& after = change.today ? change.today->cents : none;
            for (std::size_t i = 0; i < amounts; ++i) {
                const auto origin = OriginOf(file.file, i);
                if (before[i] == after[i] || !origin)
                    continue;
                Span span{origin->table, {}, origin->month == 0 ? dates.month1End : dates.month2End};
                if (!origin->upToMonthEnd)
                    span.from = origin->month == 0 ? dates.month1Start : dates.month2Start;
                wanted_.push_back({&change, i, AmountName(file.file, i, earlier.period), after[i] - before[i],
                                   std::move(span), &ItemsOf(file.file, change.key)});
            }
        }
    }

    // The fichas whose lines make the key `key` of `file` today.
    const std::set<std::string>& ItemsOf(FileIndex file, const std::string& key) {
        auto known = itemsByKey_.find(file);
        if (known == itemsByKey_.end()) {
            known = itemsByKey_.emplace(file, std::map<std::string, std::set<std::string>>()).first;
            keysToRead_.insert(file);
        }
        return known->second[LineKey(key)];
    }

    void ReadPostings() {
        for (FileIndex file : keysToRead_) {
            auto& byKey = itemsByKey_[file];
            EachRow(connection_, ItemKeysSql(file, entityClause_), [&](const TSQLClientDataSet& row) {
                const std::string item = row.FieldByName("FICHA").AsString();
                const std::string key = ItemKey(file, row);
                if (!key.empty() && IsDigits(item))
                    if (const auto it = byKey.find(key); it != byKey.end())
                        it->second.insert(item);
            });
            Stopped();
        }
        std::map<Span, std::set<std::string>> spans;
        for (const Wanted& w : wanted_)
            spans[w.span].insert(w.items->begin(), w.items->end());
        for (const auto& [span, items] : spans)
            ReadSpan(span, items);
    }

    void ReadSpan(const Span& span, const std::set<std::string>& items) {
        const std::vector<std::string> list(items.begin(), items.end());
        const Movement movement = MovementOf(*span.table);
        std::vector<Posting> read;
        const auto readAll = [&](const CommitmentNumber& number) {
            read.clear();
            EachItemList(list, [&](const std::string& in) {
                EachRow(connection_, PostingsSql(span, in, number.column), [&](const TSQLClientDataSet& row) {
                    const std::string item = row.FieldByName("FICHA").AsString();
                    read.push_back({item, PostingText(movement, row, item, number),
                                    row.FieldByName("VALOR").AsCurrency()});
                });
                Stopped();
            });
        };
        if (movement == Movement::Commitments || movement == Movement::Liquidations)
            ReadCommitments(context_.request.stop, readAll);
        else
            readAll({"NUMEMP"}); // no number asked for
        postings_[span] = std::move(read);
    }

    void List(const Wanted& w) {
        std::vector<const Posting*> found;
        Currency total;
        for (const Posting& posting : postings_[w.span])
            if (w.items->contains(posting.item)) {
                found.push_back(&posting);
                total += posting.amount;
            }
        if (w.items->empty()) {
            w.change->postings << u"%1: nenhuma ficha tem hoje esta linha"_s.arg(w.name);
            return;
        }
        if (found.empty()) {
            w.change->postings << u"%1: nenhum lançamento hoje"_s.arg(w.name);
            return;
        }
        // A posting of the difference's own size is most likely the one entered or undone late.
        const auto ofDifference = [&](const Posting* p) {
            const std::int64_t units = p->amount.Units();
            const std::int64_t difference = w.difference * 100;
            return units == difference || units == -difference;
        };
        std::ranges::stable_sort(found, [&](const Posting* a, const Posting* b) {
            if (ofDifference(a) != ofDifference(b))
                return ofDifference(a);
            return Magnitude(a->amount) > Magnitude(b->amount);
        });
        // An updated amount is the initial budget plus every alteration up to the month's end.
        const QString head =
            w.span.from.empty()
                ? u"%1, hoje %2 alteração(ões) até o fim do mês, somadas ao orçamento inicial: %3"_s
                : u"%1, hoje %2 lançamento(s) que somam %3"_s;
        w.change->postings << head.arg(w.name).arg(found.size()).arg(MoneyDisplay(total));
        // One posting of exactly the difference is the answer: it stands alone.
        const bool alone = std::ranges::count_if(found, ofDifference) == 1;
        const std::size_t listed = alone ? 1 : std::min(found.size(), kPostingsListed);
        for (std::size_t k = 0; k < listed; ++k)
            w.change->postings << u"%1: %2: %3%4"_s.arg(
                w.name, found[k]->text, MoneyDisplay(found[k]->amount),
                ofDifference(found[k]) ? u" (o valor da diferença)"_s : QString());
        if (!alone && found.size() > kPostingsListed)
            w.change->postings << w.name + u": "_s +
                                      MoreRows(static_cast<qint64>(found.size() - kPostingsListed));
    }

    CheckContext& context_;
    TCRSQLConnection& connection_;
    std::string entityClause_;
    std::vector<Wanted> wanted_;
    std::set<FileIndex> keysToRead_;
    std::map<FileIndex, std::map<std::string, std::set<std::string>>> itemsByKey_;
    std::map<Span, std::vector<Posting>> postings_;
};

} // namespace

void ReadSentChanges(CheckContext& context, TCRSQLConnection& connection) {
    ChangeReader(context, connection).Read();
}

} // namespace lrf::check
