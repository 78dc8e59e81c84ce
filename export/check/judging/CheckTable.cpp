// The checks of the conferência, one entry each: adding a check is adding a function and its line in
// the table at the end of this file.
#include "export/base/RecordConventions.h"
#include "export/check/judging/Judging.h"
#include "export/files/HealthStatementLines.h"

#include <QDir>

#include <algorithm>
#include <charconv>
#include <limits>

namespace lrf::check {

using namespace Qt::StringLiterals;

namespace {

// How many rows a finding lists; the text says how many there were.

// The rows of a finding: the first ones kept, the others only counted, however many the files give.
class Rows {
public:
    // Every row is counted, but only the first kRowsListed are kept, so a finding lists a bounded
    // number of rows however many there are. size() is the full count, used by texts such as E04's
    // number of differences.
    Rows& operator<<(const QString& row) {
        if (shown_.size() < kRowsListed)
            shown_ << row;
        ++count_;
        return *this;
    }
    bool isEmpty() const { return count_ == 0; }
    qsizetype size() const { return count_; }
    // The kept rows plus one MoreRows line counting those not kept; nothing is added when all of
    // them fit.
    QStringList Listed() const {
        QStringList rows = shown_;
        if (count_ > shown_.size())
            rows << MoreRows(count_ - shown_.size());
        return rows;
    }

private:
    QStringList shown_;
    qsizetype count_ = 0;
};

QStringList Listed(const Rows& rows) {
    return rows.Listed();
}

// Half a cent in ten-thousandths: a written amount may differ from the exact sum by this much per line.
constexpr std::int64_t kHalfCent = kUnitsPerCent / 2;

// Whether an amount written in cents matches the exact database sum of a key, allowing half a cent
// of rounding for each line summed. Example: 3 lines allow 1,5 cents, so a written 10,00 agrees
// with an exact 10,014 but not with 10,016.
bool Agrees(std::int64_t cents, Currency exact, int lines) {
    if (cents > kLargestCents || cents < -kLargestCents)
        return false; // beyond any Currency
    const std::int64_t written = FromCents(cents).Units();
    // Both lie in 64 bits, so their distance fits in 64 unsigned bits.
    const std::uint64_t difference =
        written > exact.Units()
            ? static_cast<std::uint64_t>(written) - static_cast<std::uint64_t>(exact.Units())
            : static_cast<std::uint64_t>(exact.Units()) - static_cast<std::uint64_t>(written);
    // Zero lines are treated as one, so a key still gets half a cent.
    return difference <=
           static_cast<std::uint64_t>(kHalfCent) * static_cast<std::uint64_t>(std::max(lines, 1));
}

// Lines too short to have the amount add nothing.
std::int64_t TotalCents(const FileOnDisk& file, std::size_t amount) {
    std::int64_t total = 0;
    for (const LineOnDisk& line : file.lines)
        if (amount < line.cents.size())
            total += line.cents[amount];
    return total;
}

// Each distinct key once, sorted, so repeated keys collapse into one.
std::set<std::string> Keys(const FileOnDisk& file) {
    std::set<std::string> keys;
    for (const LineOnDisk& line : file.lines)
        keys.insert(line.key);
    return keys;
}

QString Money(std::int64_t cents) {
    return CentsDisplay(cents);
}

constexpr unsigned Bit(FileIndex file) {
    return 1u << file;
}

// ---- Errors: hold by construction -------------------------------------------------------------------

void WholeFiles(const CheckContext& c, CheckOutput& out) {
    // E01: for each file asked for, says why it could not be read, whether the bytes in the folder
    // are those this run wrote, and how many lines break the layout.
    for (std::size_t f = 0; f < kFileCount; ++f) {
        const auto file = static_cast<FileIndex>(f);
        const FileOnDisk& disk = c.files[f];
        if (!disk.wanted)
            continue;
        // A file the run failed to create is told once, with the run's reason when it has one, and
        // nothing else is checked for it.
        if (disk.failedInRun) {
            const QString& reason = disk.written->reason;
            out.push_back(Finding(file, reason.isEmpty() ? u"o arquivo não foi criado nesta execução"_s
                                                         : u"não foi criado: "_s + reason));
            continue;
        }
        // An absent file is told with the reason the reading gave.
        if (!disk.present) {
            out.push_back(Finding(file, disk.notRead));
            continue;
        }
        // The bytes are compared only when the file was read and this run wrote it: first the
        // size, then the SHA-256 when the sizes agree.
        if (!disk.notRead.isEmpty())
            out.push_back(Finding(file, disk.notRead));
        else if (disk.written != nullptr) {
            if (disk.size != disk.written->size)
                out.push_back(Finding(
                    file, u"o arquivo na pasta tem %1 bytes; a execução gravou %2"_s.arg(disk.size).arg(
                              disk.written->size)));
            else if (disk.sha256 != disk.written->sha256)
                out.push_back(
                    Finding(file, u"o conteúdo do arquivo na pasta não é o que a execução gravou"_s));
        }
        // Form faults are reported on top of any other finding for the file; formFaults holds only
        // the first ones, and the rest are counted with MoreRows.
        if (disk.formFaultCount > 0) {
            QStringList rows(disk.formFaults.begin(), disk.formFaults.end());
            if (disk.formFaultCount > static_cast<int>(disk.formFaults.size()))
                rows.push_back(MoreRows(disk.formFaultCount - static_cast<int>(disk.formFaults.size())));
            out.push_back(
                Finding(file, u"%1 linha(s) fora do formato do arquivo"_s.arg(disk.formFaultCount), rows));
        }
    }
}

// A repeated key in a revenue file is W07's case when its written code comes from more than one
// stored code, that is, two accounting codes the file writes alike.
bool ExplainedByW07(const CheckContext& c, FileIndex file, const std::string& key) {
    if (file != kRecOrcd && file != kRecRzda)
        return false;
    const auto it = c.figures.recdisCodes.find(key);
    return it != c.figures.recdisCodes.end() && it->second.size() > 1;
}

// E02: in each usable file whose layout forbids repeated keys, each key must appear on one line
// only. The two health statements must also have each statement line and no other. All problems of
// a file go into one finding.
void UniqueKeys(const CheckContext& c, CheckOutput& out) {
    for (std::size_t f = 0; f < kFileCount; ++f) {
        const auto file = static_cast<FileIndex>(f);
        const FileOnDisk& disk = c.files[f];
        if (!disk.Usable() || Layout(file).keyRepeats)
            continue;
        Rows rows;
        // Without the database's codes, a repeated revenue code may be two stored codes written alike (W07).
        const bool codesUnknown = (file == kRecOrcd || file == kRecRzda) && !c.figures.failure[f].isEmpty();
        int unjudged = 0;
        for (const auto& [key, sum] : SumByKey(disk, Layout(file).Amounts()))
            if (sum.lines > 1 && codesUnknown)
                ++unjudged;
            else if (sum.lines > 1 && !ExplainedByW07(c, file, key))
                rows << u"%1 aparece em %2 linhas"_s.arg(KeyText(key)).arg(sum.lines);
        if (unjudged > 0)
            out.notes
                << u"%1: %2 código(s) repetido(s) não julgado(s): o banco não deu os seus códigos (veja E04)"_s
                       .arg(FileName(file))
                       .arg(unjudged);
        // Both health files are checked against the fixed statement lines: each missing line and
        // each line not of the statement is a row.
        if (file == kDsoOrcd || file == kDsaOrcd) {
            const std::set<std::string> keys = Keys(disk);
            for (const health::StatementLine& line : health::StatementLines())
                if (!keys.contains(std::string(line.code)))
                    rows << u"falta a linha %1 do demonstrativo"_s.arg(KeyText(line.code));
            for (const std::string& key : keys) {
                bool known = false;
                for (const health::StatementLine& line : health::StatementLines())
                    known = known || line.code == key;
                if (!known)
                    rows << u"linha %1 não é do demonstrativo"_s.arg(KeyText(key));
            }
        }
        if (!rows.isEmpty())
            out.push_back(Finding(file, u"códigos repetidos ou faltando"_s, Listed(rows)));
    }
}

// E03: the pairs of files that must carry the same codes; the finding goes to the second file of
// the pair.
void SameKeys(const CheckContext& c, CheckOutput& out) {
    struct Pair {
        FileIndex first, second;
        bool subset; // the second's keys among the first's, not the same set
    };
    for (const Pair& pair : {Pair{kRecOrcd, kRecRzda, false}, Pair{kDfsOrcd, kDfsRzda, false},
                             Pair{kDesOrcd, kExecution.byCategory, true}, Pair{kDsoOrcd, kDsaOrcd, false}}) {
        const FileOnDisk& a = c.files[pair.first];
        const FileOnDisk& b = c.files[pair.second];
        // A pair is compared only when both files were read whole; NotCompared tells what was left
        // aside.
        if (!a.Usable() || !b.Usable())
            continue;
        const std::set<std::string> first = Keys(a);
        const std::set<std::string> second = Keys(b);
        Rows rows;
        // In the subset pair only this direction counts: the execution by category may lack a
        // budget code, but not hold one the budget lacks.
        for (const std::string& key : second)
            // Items without a category have a line of their own in the execution by category; W02 names them.
            if (!first.contains(key) && !(pair.subset && key.empty()))
                rows << u"%1 está em %2 e não em %3"_s.arg(KeyText(key), FileName(pair.second),
                                                           FileName(pair.first));
        if (!pair.subset)
            for (const std::string& key : first)
                if (!second.contains(key))
                    rows << u"%1 está em %2 e não em %3"_s.arg(KeyText(key), FileName(pair.first),
                                                               FileName(pair.second));
        if (!rows.isEmpty())
            out.push_back(Finding(
                pair.second,
                u"%1 e %2 não têm os mesmos códigos"_s.arg(FileName(pair.first), FileName(pair.second)),
                Listed(rows)));
    }
}

// E04: compares each usable file, key by key, with the database's figures for it: keys on one side
// only, line counts where keys may repeat, and each amount within Agrees' rounding.
void AgainstDatabase(const CheckContext& c, CheckOutput& out) {
    for (std::size_t f = 0; f < kFileCount; ++f) {
        const auto file = static_cast<FileIndex>(f);
        const FileOnDisk& disk = c.files[f];
        // The file is told missing by E01; why its figures are missing too is said here, once.
        if (disk.wanted && !disk.Usable() && !c.figures.failure[f].isEmpty())
            out.notes << FileName(file) + u": o banco não deu os valores para conferir: "_s +
                             c.figures.failure[f];
        if (!disk.Usable())
            continue;
        // A database failure on a usable file is an error here, since nothing can be compared;
        // other checks that need these figures only name it.
        if (!c.figures.failure[f].isEmpty()) {
            out.push_back(
                Finding(file, u"o banco não deu os valores para conferir: "_s + c.figures.failure[f]));
            continue;
        }
        // No figures and no failure: nothing to compare and nothing said.
        if (!c.figures.expected[f])
            continue;
        const FileFigures& expected = *c.figures.expected[f];
        const FileLayout& layout = Layout(file);
        const auto written = SumByKey(disk, layout.Amounts());
        // A line E01 could not read is not compared: its key's sums would be short of it.
        if (disk.linesWithoutAmounts > 0)
            out.notes
                << u"%1: %2 linha(s) com valores ilegíveis não comparada(s) com a contabilidade (veja E01)"_s
                       .arg(FileName(file))
                       .arg(disk.linesWithoutAmounts);
        Rows rows;
        for (const auto& [key, sum] : written)
            if (!expected.contains(key))
                rows << u"%1: está no arquivo e não na contabilidade"_s.arg(KeyText(key));
        for (const auto& [key, figures] : expected) {
            const auto it = written.find(key);
            if (it == written.end()) {
                rows << u"%1: está na contabilidade e não no arquivo"_s.arg(KeyText(key));
                continue;
            }
            const FileKey& sum = it->second;
            // Line counts are compared only for layouts that let a key span several lines;
            // elsewhere E02 already requires one line per key.
            if (layout.keyRepeats && sum.lines != figures.rows)
                rows << u"%1: %2 linha(s) no arquivo, %3 na contabilidade"_s.arg(KeyText(key))
                            .arg(sum.lines)
                            .arg(figures.rows);
            // Amounts are compared only when every line of the key was read (sum.unread is 0), so
            // a key with an unreadable line is not reported as differing.
            for (std::size_t i = 0; i < figures.amounts.size() && sum.unread == 0; ++i)
                if (!Agrees(sum.cents[i], figures.amounts[i], sum.lines))
                    rows << u"%1, %2: arquivo %3, contabilidade %4"_s.arg(
                        KeyText(key), AmountName(file, i, c.request.bimester.period), Money(sum.cents[i]),
                        MoneyDisplay(figures.amounts[i]));
        }
        // The text counts every difference; the rows list only the first ones.
        if (!rows.isEmpty())
            out.push_back(Finding(file, u"%1 diferença(s) em relação à contabilidade"_s.arg(rows.size()),
                                  Listed(rows)));
    }
}

// ---- Warnings: hold when the accounting data is consistent ------------------------------------------

QString CategoryText(const ExpenseGroup& g) {
    // A group without a category shows kNoCategory, which the report's legend explains.
    return g.catec ? KeyText(*g.catec) : kNoCategory;
}
// When both parts are zero or blank, the group reads as having neither; otherwise each missing
// part is named alone, as in "04/sem subfunção".
QString PairText(const ExpenseGroup& g) {
    if (ZeroOrBlank(g.funcao) && ZeroOrBlank(g.subfuncao))
        return u"sem função e subfunção"_s;
    return (g.funcao ? KeyText(*g.funcao) : u"sem função"_s) + u"/"_s +
           (g.subfuncao ? KeyText(*g.subfuncao) : u"sem subfunção"_s);
}

// The causes of items without a category or function that a finding of `file` comes from.
std::vector<int> ItemCauses(const CheckContext& c, bool (*explains)(const ItemWithoutCode&)) {
    // Numbers of the causes of the items the predicate picks, in itemsWithoutCode order; items
    // with no numbered cause are skipped.
    std::vector<int> causes;
    for (const ItemWithoutCode& w : c.figures.itemsWithoutCode)
        if (explains(w))
            if (const int number = c.CauseOf(ItemCause(w.entity, w.item)); number > 0)
                causes.push_back(number);
    return causes;
}

// Said on a finding the items without a code would explain, when they could not be read: the finding
// stands, only its causes go unnamed.
void TellItemsFailure(const CheckContext& c, CheckFinding& finding) {
    // Only when the items could not be read; the failure is then added as a row.
    if (!c.figures.itemsFailure.isEmpty())
        finding.rows << u"o banco não deu as fichas sem categoria ou sem função a nomear: "_s +
                            c.figures.itemsFailure;
}

// Where a group of items is to be found in the accounting system: its category and its function.
QString GroupText(const ExpenseGroup& g) {
    return u"categoria %1, função %2"_s.arg(CategoryText(g), PairText(g));
}

// Amounts of groups summed under the text that names them, listed as "text: amount suffix".
class GroupAmounts {
public:
    // Zero amounts are dropped, and groups with the same category and function text add into one
    // amount. Rows come in the sorted order of those texts.
    void Add(const ExpenseGroup& g, Currency amount) {
        if (amount.Units() != 0)
            amounts_[GroupText(g)] += amount;
    }
    // `text` holds %1 for the amount.
    void ListInto(Rows& rows, const QString& text) const {
        for (const auto& [name, amount] : amounts_)
            rows << name + u": "_s + text.arg(MoneyDisplay(amount));
    }

private:
    std::map<QString, Currency> amounts_;
};

// W01: the total allocation, then each month's commitments and liquidations, must be the same by
// category and by function. Each difference lists the groups counted on one side only.
void BudgetAndExecutionAgree(const CheckContext& c, CheckOutput& out) {
    const FileOnDisk& desOrcd = c.files[kDesOrcd];
    const FileOnDisk& dfsOrcd = c.files[kDfsOrcd];
    // Amount 0 of both budget files is the allocation the finding's text names.
    if (desOrcd.Usable() && dfsOrcd.Usable() && TotalCents(desOrcd, 0) != TotalCents(dfsOrcd, 0)) {
        Rows rows;
        rows << u"DES_ORCD.TXT %1, DFS_ORCD.TXT %2, diferença %3"_s.arg(
            Money(TotalCents(desOrcd, 0)), Money(TotalCents(dfsOrcd, 0)),
            Money(TotalCents(desOrcd, 0) - TotalCents(dfsOrcd, 0)));
        // The items one total counts and the other does not.
        GroupAmounts categoryOnly, functionOnly;
        // The lists follow the texts: extra-budget items with a category count only in DES_ORCD,
        // and budget items without a category only in DFS_ORCD.
        for (const ExpenseGroup& g : c.figures.expense) {
            if (g.catec && !g.extraN)
                categoryOnly.Add(g, g.dotac);
            if (!g.catec && g.extraN)
                functionOnly.Add(g, g.dotac);
        }
        categoryOnly.ListInto(rows, u"dotação %1 de fichas extraorçamentárias, só em DES_ORCD.TXT"_s);
        functionOnly.ListInto(rows, u"dotação %1 de fichas sem categoria econômica, só em DFS_ORCD.TXT"_s);
        CheckFinding finding =
            Finding(kDfsOrcd, u"a dotação por categoria difere da dotação por função"_s, Listed(rows));
        // The causes are the budget items without a category that have an allocation, the ones
        // behind the second list.
        finding.causes = ItemCauses(c, [](const ItemWithoutCode& w) {
            return w.extraN && w.noCategory && w.allocation.Units() != 0;
        });
        TellItemsFailure(c, finding);
        out.push_back(std::move(finding));
    }
    const FileOnDisk& desRzda = c.files[kExecution.byCategory];
    const FileOnDisk& dfsRzda = c.files[kExecution.byFunction];
    if (!desRzda.Usable() || !dfsRzda.Usable())
        return;
    struct Measure {
        std::size_t des, dfs; // amount index in each file
    };
    Rows rows;
    for (const Measure& m : {Measure{by_category::kCommitted1, dfs_rzda::kCommitted1},
                             Measure{by_category::kCommitted2, dfs_rzda::kCommitted2},
                             Measure{by_category::kLiquidated1, dfs_rzda::kLiquidated1},
                             Measure{by_category::kLiquidated2, dfs_rzda::kLiquidated2}}) {
        const std::int64_t des = TotalCents(desRzda, m.des);
        const std::int64_t dfs = TotalCents(dfsRzda, m.dfs);
        // Only measures that differ become rows; when all four agree, no finding is made.
        if (des != dfs)
            rows << u"%1: %2 %3, %4 %5, diferença %6"_s.arg(
                AmountName(kExecution.byCategory, m.des, c.request.bimester.period),
                FileName(kExecution.byCategory), Money(des), FileName(kExecution.byFunction), Money(dfs),
                Money(des - dfs));
    }
    if (rows.isEmpty())
        return;
    // The items whose movements reach one file and not the other (those reaching neither are W02's).
    const ExecutionLines lines(c.figures.expense);
    // Each stage on its own: an amount empenhado and one liquidado are never one sum.
    GroupAmounts categoryCommitted, functionCommitted, categoryLiquidated, functionLiquidated;
    // A group reaching only the category file, or only the function file, explains part of the
    // difference; its commitments and liquidations are listed apart.
    for (const ExpenseGroup& g : c.figures.expense) {
        if (lines.HasCategory(g) && !lines.HasPair(g)) {
            categoryCommitted.Add(g, g.emp[0] + g.emp[1]);
            categoryLiquidated.Add(g, g.liq[0] + g.liq[1]);
        }
        if (!lines.HasCategory(g) && lines.HasPair(g)) {
            functionCommitted.Add(g, g.emp[0] + g.emp[1]);
            functionLiquidated.Add(g, g.liq[0] + g.liq[1]);
        }
    }
    categoryCommitted.ListInto(rows, u"empenhado no bimestre %1, só em "_s + FileName(kExecution.byCategory));
    categoryLiquidated.ListInto(rows,
                                u"liquidado no bimestre %1, só em "_s + FileName(kExecution.byCategory));
    functionCommitted.ListInto(rows, u"empenhado no bimestre %1, só em DFS_RZDA.TXT"_s);
    functionLiquidated.ListInto(rows, u"liquidado no bimestre %1, só em DFS_RZDA.TXT"_s);
    CheckFinding finding =
        Finding(kDfsRzda, u"a execução por categoria difere da execução por função"_s, Listed(rows));
    // Causes of items missing exactly one of category and function, with commitments in the
    // bimester: they reach one file and not the other.
    finding.causes = ItemCauses(c, [](const ItemWithoutCode& w) {
        return w.noCategory != w.noFunction && w.committedPeriod.Units() != 0;
    });
    TellItemsFailure(c, finding);
    out.push_back(std::move(finding));
}

void CommitmentsLeftOut(const CheckContext& c, CheckOutput& out) {
    // Runs only when the figures hold the expense movements.
    if (!c.figures.expenseMovements)
        return;
    const auto& groups = c.figures.expense;
    const ExecutionLines lines(groups);
    // What one execution file lacks: amounts by category or by pair, and their total.
    struct LeftOut {
        FileIndex file;
        std::map<QString, Currency> amounts;
        Currency total;
    };
    LeftOut des{kExecution.byCategory, {}, {}}, dfs{kExecution.byFunction, {}, {}};
    // A budget item with commitments in the bimester is left out of the category file when it has
    // no category line, and out of the function file when it has no pair line. It can be left out
    // of both.
    for (const ExpenseGroup& g : groups) {
        const Currency committed = g.emp[0] + g.emp[1];
        // Extra-budget items (withholdings, consignments) rightly reach no file.
        if (committed.Units() == 0 || !g.extraN)
            continue;
        if (!lines.HasCategory(g)) {
            des.amounts[CategoryText(g)] += committed;
            des.total += committed;
        }
        if (!lines.HasPair(g)) {
            dfs.amounts[PairText(g)] += committed;
            dfs.total += committed;
        }
    }
    for (const LeftOut* left : {&des, &dfs}) {
        // A file that is not usable, or that lacks nothing, gets no finding.
        if (!c.files[left->file].Usable() || left->amounts.empty())
            continue;
        Rows rows;
        for (const auto& [name, amount] : left->amounts)
            rows << u"%1: %2"_s.arg(name, MoneyDisplay(amount));
        QStringList listed = Listed(rows);
        std::vector<int> causes;
        // What to open in the accounting system: each commitment, after the sums by category or pair;
        // those of an item with a cause are listed under it.
        const auto& leftOut = c.figures.leftOut;
        const Figures::LeftOut* commitments = nullptr;
        if (leftOut.Ok())
            if (const auto it = leftOut.Value().find(left->file); it != leftOut.Value().end())
                commitments = &it->second;
        // With the commitments known, items with a cause are named by number, and the other
        // commitments are listed one by one after the sums.
        if (commitments != nullptr) {
            causes = ItemCauses(
                c, left->file == kExecution.byCategory
                       ? +[](const ItemWithoutCode&
                                 w) { return w.extraN && w.noCategory && w.committedPeriod.Units() != 0; }
                       : +[](const ItemWithoutCode& w) {
                             return w.extraN && w.noFunction && w.committedPeriod.Units() != 0;
                         });
            ListRows(c, commitments->rows, listed, causes);
            std::ranges::sort(causes);
            // The count of commitments beyond the listed rows is added only when no cause was
            // named.
            if (causes.empty() && commitments->count > static_cast<int>(commitments->rows.size()))
                listed << MoreRows(commitments->count - static_cast<int>(commitments->rows.size()),
                                   u"empenho(s)"_s);
        }
        // A failure to list the commitments becomes a row of the finding; the sums still stand.
        if (!leftOut.Ok())
            listed << u"o banco não deu os empenhos a abrir: "_s + leftOut.Failure();
        CheckFinding finding = Finding(
            left->file,
            u"empenhos do bimestre que não chegam ao arquivo: %1"_s.arg(MoneyDisplay(left->total)), listed);
        finding.causes = std::move(causes);
        TellItemsFailure(c, finding);
        out.push_back(std::move(finding));
    }
}

// W03: in each usable execution file, every key whose execution for the year passes its
// commitments or its allocation is a row. The first rows are followed by the commitments and items
// to open, with their cause numbers.
void ExecutionWithinBudget(const CheckContext& c, CheckOutput& out) {
    if (!c.figures.expenseMovements)
        return;
    for (const FileIndex file : {kExecution.byCategory, kExecution.byFunction}) {
        if (!c.files[file].Usable())
            continue;
        Rows rows;
        QStringList listed; // each excess, then what to open in the accounting system to mend it
        std::vector<int> causes;
        // Counts every excess, but only the first kRowsListed get their line and the rows under
        // it. The line's index is kept so its cause numbers can be appended after ListRows.
        const auto excess = [&](const std::vector<std::string>& key, bool liquidated, const QString& row) {
            rows << row;
            if (rows.size() > kRowsListed)
                return;
            const qsizetype at = listed.size();
            listed << row;
            if (const auto it = c.figures.executionRows.find({file, key, liquidated});
                it != c.figures.executionRows.end()) {
                std::vector<int> own;
                ListRows(c, it->second, listed, own);
                // The excess's own line says which causes make it up.
                if (!own.empty()) {
                    std::ranges::sort(own);
                    QStringList numbers;
                    for (const int number : own)
                        numbers << QString::number(number);
                    listed[at] += u" (veja O que corrigir: "_s + numbers.join(u", "_s) + u')';
                }
                for (const int number : own)
                    if (std::ranges::find(causes, number) == causes.end())
                        causes.push_back(number);
            }
        };
        // A key can be both over-liquidated and over its allocation, and then it gives two rows.
        for (const auto& [key, s] : ExecutionByKey(c.figures, file)) {
            const QString name = ExecutionName(key);
            if (s.OverLiquidated())
                excess(key, true,
                       u"%1: liquidado %2 acima do empenhado %3"_s.arg(name, MoneyDisplay(s.liquidated),
                                                                       MoneyDisplay(s.committed)));
            if (s.OverAllocation())
                excess(key, false,
                       u"%1: empenhado %2 acima da dotação atualizada %3"_s.arg(
                           name, MoneyDisplay(s.committed), MoneyDisplay(s.allocation)));
        }
        // Excesses beyond those listed are only counted here, since this finding uses listed
        // instead of Rows' own count line.
        if (rows.size() > kRowsListed)
            listed << MoreRows(rows.size() - kRowsListed);
        // The failure is said under the finding, while the excesses themselves still stand.
        if (!c.figures.executionFailure.isEmpty())
            listed << u"o banco não deu os empenhos e as fichas a abrir: "_s + c.figures.executionFailure;
        // No excess, no finding, even when the database failed to list the rows.
        if (!rows.isEmpty()) {
            CheckFinding finding = Finding(file, u"execução do ano acima do empenho ou da dotação"_s, listed);
            std::ranges::sort(causes);
            finding.causes = std::move(causes);
            out.push_back(std::move(finding));
        }
    }
}

// W04: each excess from DeductionExcesses is named by its cause number when FindCauses numbered
// it, and listed as a row otherwise.
void DeductionsWithinRevenue(const CheckContext& c, CheckOutput& out) {
    Rows rows;
    std::vector<int> causes;
    for (const DeductionExcess& d : DeductionExcesses(c)) {
        if (const int number = c.CauseOf(DeductionCause(d.code, d.month)); number > 0)
            causes.push_back(number);
        else
            rows << u"%1 em %2: dedução %3, receita %4 de %5"_s.arg(
                KeyText(d.code),
                MonthName(d.month == 0 ? c.request.bimester.period.month1Start
                                       : c.request.bimester.period.month2Start),
                MoneyDisplay(d.deducted), MoneyDisplay(d.received), KeyText(d.revenueCode));
    }
    if (rows.isEmpty() && causes.empty())
        return;
    CheckFinding finding =
        Finding(kDedRzda, u"dedução para o FUNDEB maior que a sua receita no mês"_s, Listed(rows));
    finding.causes = std::move(causes);
    out.push_back(std::move(finding));
}

void FundebShares(const CheckContext& c, CheckOutput& out) {
    // Without the monthly figures no case can be judged: the reason goes into a note, which also
    // keeps the check from showing OK.
    if (!c.figures.fundebFailure.isEmpty()) {
        out.notes << u"o banco não deu as receitas e as deduções do FUNDEB de cada mês: "_s +
                         c.figures.fundebFailure;
        return;
    }
    std::vector<int> causes;
    for (const FundebMonth& m : c.figures.fundebOff)
        if (const int number = c.CauseOf(FundebCause(m.entity, m.revenueCode, m.month)); number > 0)
            causes.push_back(number);
    // Only cases with a cause number are counted and reported.
    if (causes.empty())
        return;
    CheckFinding finding =
        Finding(kDedRzda,
                u"dedução para o FUNDEB diferente de %1% da receita no mês: %2 caso(s)"_s.arg(kFundebPercent)
                    .arg(causes.size()));
    finding.causes = std::move(causes);
    out.push_back(std::move(finding));
}

void FundebMonths(const CheckContext& c, CheckOutput& out) {
    // The note only points to W10, which gives the reason.
    if (!c.figures.fundebFailure.isEmpty())
        out.notes << u"o banco não deu as receitas do FUNDEB de cada mês (veja W10)"_s;
    if (c.figures.fundebGaps.empty())
        return;
    Rows rows;
    // One row per gap: the entity, the revenue, the month without a posting, and what was posted
    // from January up to then.
    for (const FundebGap& gap : c.figures.fundebGaps)
        rows << u"%1: receita %2 sem lançamento em %3; de janeiro até lá, %4 em %5 mês(es)"_s
                    .arg(EntityText(c, gap.entity), KeyText(gap.revenueCode),
                         MonthName(gap.month == 0 ? c.request.bimester.period.month1Start
                                                  : c.request.bimester.period.month2Start),
                         MoneyDisplay(gap.earlier))
                    .arg(gap.earlierMonths);
    out.push_back(Finding(kRecRzda,
                          u"receitas que formam o FUNDEB sem lançamento num mês do bimestre, depois de "
                          u"lançadas nos meses anteriores: confira se não foram lançadas noutro mês"_s,
                          Listed(rows)));
}

// Whether a key field is function 10. Spaces around it are trimmed, and the rest must be one whole
// number equal to 10: " 10 " and "010" match, but "10a", "1" and an empty field do not.
bool IsFunction10(const std::string& text) {
    std::string_view digits = text;
    while (digits.starts_with(' '))
        digits.remove_prefix(1);
    while (digits.ends_with(' '))
        digits.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && value == 10;
}

std::int64_t Function10Cents(const FileOnDisk& file, std::size_t amount) {
    std::int64_t total = 0;
    // The function is the key's first field, up to the first ';', or the whole key when it has
    // none.
    for (const LineOnDisk& line : file.lines)
        if (amount < line.cents.size() && IsFunction10(line.key.substr(0, line.key.find(';'))))
            total += line.cents[amount];
    return total;
}

// W05: the health allocation must not pass function 10's allocation, and each month's health
// liquidations must not pass function 10's.
void HealthWithinFunction10(const CheckContext& c, CheckOutput& out) {
    const FileOnDisk& dso = c.files[kDsoOrcd];
    const FileOnDisk& dfsOrcd = c.files[kDfsOrcd];
    // Only a health total above function 10's is reported.
    if (dso.Usable() && dfsOrcd.Usable() && TotalCents(dso, 0) > Function10Cents(dfsOrcd, 0)) {
        Rows rows;
        rows << u"DSO_ORCD.TXT: %1"_s.arg(Money(TotalCents(dso, 0)))
             << u"%1, %2 10: %3"_s.arg(FileName(kDfsOrcd), KeyName(kDfsOrcd, 0),
                                       Money(Function10Cents(dfsOrcd, 0)));
        GroupAmounts notInFunction;
        // Extra-budget health items count in the health statement but stay outside DFS_ORCD, which
        // accounts for part of the excess.
        for (const ExpenseGroup& g : c.figures.expense)
            if (g.health && !g.extraN)
                notInFunction.Add(g, g.dotac);
        notInFunction.ListInto(rows, u"dotação %1 de fichas extraorçamentárias, fora de DFS_ORCD.TXT"_s);
        out.push_back(Finding(kDsoOrcd, u"a dotação da saúde passa da dotação da função 10"_s, Listed(rows)));
    }
    const FileOnDisk& dsa = c.files[kDsaOrcd];
    const FileOnDisk& dfsRzda = c.files[kDfsRzda];
    if (!dsa.Usable() || !dfsRzda.Usable())
        return;
    Rows rows;
    for (std::size_t month = 0; month < 2; ++month) {
        const std::int64_t health = TotalCents(dsa, dsa_orcd::kLiquidated[month]);
        const std::int64_t function10 = Function10Cents(dfsRzda, dfs_rzda::kLiquidated[month]);
        if (health > function10)
            rows << u"%1: DSA_ORCD.TXT %2, %3 %4 10 %5"_s.arg(
                AmountName(kDsaOrcd, dsa_orcd::kLiquidated[month], c.request.bimester.period), Money(health),
                FileName(kDfsRzda), KeyName(kDfsRzda, 0), Money(function10));
    }
    if (rows.isEmpty())
        return;
    const ExecutionLines lines(c.figures.expense);
    GroupAmounts notInFunction;
    // Health groups with no pair line liquidate outside DFS_RZDA.
    for (const ExpenseGroup& g : c.figures.expense)
        if (g.health && !lines.HasPair(g))
            notInFunction.Add(g, g.liq[0] + g.liq[1]);
    notInFunction.ListInto(rows, u"liquidado no bimestre %1, sem linha em DFS_RZDA.TXT"_s);
    out.push_back(Finding(kDsaOrcd, u"o liquidado da saúde passa o da função 10"_s, Listed(rows)));
}

void PostingsOnNoFile(const CheckContext& c, CheckOutput& out) {
    // Said only when some such posting exists and one of the files the deductions concern was
    // asked for.
    if (c.figures.ninePostings.empty() || !(c.files[kRecRzda].wanted || c.files[kDedRzda].wanted))
        return;
    Rows rows;
    Currency total;
    // Deductions are posted negative; the files, and so the report, show them positive.
    for (const auto& [code, amount] : c.figures.ninePostings) {
        // Each code is shown as RevenueCodeText writes it; the negated amounts add into the total
        // the finding's text gives.
        rows << u"%1: %2"_s.arg(KeyText(RevenueCodeText(code)), MoneyDisplay(-amount));
        total += -amount;
    }
    out.push_back(Finding(
        u"deduções da receita lançadas no bimestre em códigos 9 que não são do FUNDEB (97), e que não "
        u"vão a arquivo nenhum: %1"_s.arg(MoneyDisplay(total)),
        Listed(rows)));
}

void CodesThatMeet(const CheckContext& c, CheckOutput& out) {
    // Two maps of written code to stored codes; the second, with budget set, sends all its rows to
    // DED_ORCD.
    for (auto [codes, budget] :
         {std::pair{&c.figures.recdisCodes, false}, std::pair{&c.figures.recorcCodes, true}}) {
        std::map<FileIndex, Rows> rows;
        for (const auto& [written, stored] : *codes) {
            // Only a written code that comes from two or more stored codes becomes a row.
            if (stored.size() < 2)
                continue;
            QStringList names;
            for (const std::string& code : stored)
                names << KeyText(code);
            const QString row = u"%1 vem de %2"_s.arg(KeyText(written), names.join(u", "_s));
            // In the first map, a written code starting "9.7" goes to DED_RZDA, and any other goes
            // to both revenue files.
            const bool deduction = written.starts_with("9.7");
            if (budget)
                rows[kDedOrcd] << row;
            else if (deduction)
                rows[kDedRzda] << row;
            else {
                rows[kRecOrcd] << row;
                rows[kRecRzda] << row;
            }
        }
        // One finding per file, in file index order, and only for files asked for.
        for (const auto& [file, list] : rows)
            if (c.files[file].wanted)
                out.push_back(Finding(file,
                                      u"códigos diferentes na contabilidade que o arquivo escreve iguais"_s,
                                      Listed(list)));
    }
}

// W08: every negative amount of a usable file, except in fields of the Alteration kind, and a file
// that is empty while the database has postings for it.
void NegativeOrEmpty(const CheckContext& c, CheckOutput& out) {
    for (std::size_t f = 0; f < kFileCount; ++f) {
        const auto file = static_cast<FileIndex>(f);
        const FileOnDisk& disk = c.files[f];
        const FileLayout& layout = Layout(file);
        if (!disk.Usable())
            continue;
        Rows rows;
        // An amount past the layout's fields has no kind and is reported whenever it is negative.
        for (const LineOnDisk& line : disk.lines)
            for (std::size_t i = 0; i < line.cents.size(); ++i)
                if (line.cents[i] < 0 &&
                    (i >= layout.Amounts() || layout.AmountField(i).kind != FieldKind::Alteration))
                    rows << u"linha %1, %2, %3: %4"_s.arg(line.number)
                                .arg(KeyText(line.key), AmountName(file, i, c.request.bimester.period),
                                     Money(line.cents[i]));
        if (!rows.isEmpty())
            out.push_back(Finding(file, u"%1 valor(es) negativo(s)"_s.arg(rows.size()), Listed(rows)));
        // Which database flag decides whether the file should have lines: recorcRows for DED_ORCD,
        // recdisRows for REC_ORCD, REC_RZDA and DED_RZDA, and desdisRows for every other file.
        const bool rowsInDatabase = file == kDedOrcd ? c.figures.recorcRows
                                    : (file == kRecOrcd || file == kRecRzda || file == kDedRzda)
                                        ? c.figures.recdisRows
                                        : c.figures.desdisRows;
        // Empty means no lines and zero bytes, so a file with bytes but no lines is not reported
        // here.
        if (disk.lines.empty() && disk.size == 0 && rowsInDatabase)
            out.push_back(
                Finding(file, u"o arquivo está vazio, mas a contabilidade tem lançamentos das entidades"_s));
    }
}

// No value, an empty string or only spaces all count as blank.
bool Blank(const std::optional<std::string>& text) {
    return !text || text->find_first_not_of(' ') == std::string::npos;
}

// A key has an empty field when it is empty, starts or ends with ';', or has two in a row: "04;"
// and ";122" do, "04;122" does not.
bool KeyFieldEmpty(std::string_view key) {
    return key.empty() || key.front() == ';' || key.back() == ';' || key.find(";;") != std::string_view::npos;
}

// W09: lists the lines of each usable file whose key has an empty field. For the execution by
// category and the DFS files, it adds what lies behind them.
void EmptyCodes(const CheckContext& c, CheckOutput& out) {
    for (std::size_t f = 0; f < kFileCount; ++f) {
        const auto file = static_cast<FileIndex>(f);
        const FileOnDisk& disk = c.files[f];
        if (!disk.Usable())
            continue;
        Rows rows;
        for (const LineOnDisk& line : disk.lines)
            if (KeyFieldEmpty(line.key))
                rows << u"linha %1"_s.arg(line.number);
        if (rows.isEmpty())
            continue;
        std::vector<int> causes;
        // The items behind the execution's line without a category: their causes, else their numbers.
        if (file == kExecution.byCategory) {
            // The causes of budget items without a category; only when none is numbered are the
            // uncategorised items listed by name.
            causes = ItemCauses(c, [](const ItemWithoutCode& w) { return w.extraN && w.noCategory; });
            if (causes.empty())
                for (const QString& item : c.figures.uncategorised)
                    rows << item;
        }
        // And the items without a function or subfunction behind DFS's: their causes, else their categories.
        if (file == kDfsOrcd || file == kDfsRzda)
            causes = ItemCauses(c, [](const ItemWithoutCode& w) { return w.extraN && w.functionBlank; });
        // When no cause is numbered, each group with a blank function or subfunction is named
        // once, by its category and function.
        if ((file == kDfsOrcd || file == kDfsRzda) && causes.empty()) {
            std::set<QString> named;
            for (const ExpenseGroup& g : c.figures.expense)
                if (g.extraN && (Blank(g.funcao) || Blank(g.subfuncao)) && named.insert(GroupText(g)).second)
                    rows << u"%1: fichas sem função ou subfunção"_s.arg(GroupText(g));
        }
        CheckFinding finding = Finding(file, u"linha(s) com o código vazio"_s, Listed(rows));
        finding.causes = std::move(causes);
        // The items' failure is told only for these three files, whose empty lines the items
        // explain.
        if (file == kExecution.byCategory || file == kDfsOrcd || file == kDfsRzda)
            TellItemsFailure(c, finding);
        out.push_back(std::move(finding));
    }
}

// ---- The bimesters already sent ----------------------------------------------------------------------

// "código da receita 1.1.1.2", "função 04, subfunção 122"
QString KeyWords(FileIndex file, const std::string& key) {
    // Each field of the key, split at ';', is named by KeyName for its position; an empty field
    // shows "(vazio)".
    QStringList parts;
    std::size_t field = 0;
    for (std::size_t from = 0;; ++field) {
        const std::size_t semicolon = key.find(';', from);
        // After the last ';', semicolon is npos, so substr takes the rest of the key and the loop
        // then ends.
        const std::string part = key.substr(from, semicolon - from);
        parts << KeyName(file, field) + u' ' + (part.empty() ? u"(vazio)"_s : KeyText(part));
        if (semicolon == std::string::npos)
            break;
        from = semicolon + 1;
    }
    return parts.join(u", "_s);
}

// Positive differences get a '+'; negative ones already carry '-', and zero carries nothing.
QString SignedMoney(std::int64_t cents) {
    return (cents > 0 ? u"+"_s : QString()) + Money(cents);
}

// A line that only one side has, its amounts named.
QString LineAmounts(FileIndex file, const Period& period, const FileKey& line) {
    QStringList amounts;
    for (std::size_t i = 0; i < line.cents.size(); ++i)
        if (line.cents[i] != 0)
            amounts << AmountName(file, i, period) + u' ' + Money(line.cents[i]);
    // A line whose amounts are all zero is said to be so rather than left blank.
    return amounts.isEmpty() ? u"valores zerados"_s : amounts.join(u"; "_s);
}

// Which copy a bimester is compared with: the one marked as sent, else the newest export, said so.
QString SentCopyWords(const history::KeptRun& run, const QString& bimester) {
    const QString exported = run.time.toString(u"dd/MM/yyyy HH:mm"_s);
    // A run without a mark is compared anyway, and the text says it was never marked as sent.
    if (!run.mark)
        return u"%1: exportado em %2, não marcado como enviado; conferido com essa exportação"_s.arg(
            bimester, exported);
    return u"%1: conferido com a cópia enviada em %2%3 (exportada em %4)"_s.arg(
        bimester, run.mark->date.toString(u"dd/MM/yyyy"_s),
        run.mark->protocol.isEmpty() ? QString() : u", protocolo "_s + run.mark->protocol, exported);
}

// R01: compares each earlier bimester's kept copy with today's accounting. Copies that cannot be
// compared become notes, and each changed line becomes a finding.
void SentAgree(const CheckContext& c, CheckOutput& out) {
    // Without a history folder nothing is compared; the note is given only from the second
    // bimester on, when there are earlier bimesters.
    if (c.request.historyFolder.isEmpty()) {
        if (c.request.bimester.number > 1)
            out.notes << u"sem histórico nesta conferência: os bimestres já enviados não foram conferidos"_s;
        return;
    }
    // For the first bimester with nothing kept, the note says there is nothing earlier to compare.
    if (c.earlier.empty() && c.request.bimester.number <= 1)
        out.notes << u"não há bimestre anterior a conferir"_s;
    for (const EarlierBimester& earlier : c.earlier) {
        const QString name = BimesterName(earlier.bimester);
        if (earlier.run == nullptr) {
            out.notes << u"sem cópia do %1: não conferido"_s.arg(name);
            continue;
        }
        // Copies that cannot be compared are skipped with a note: none kept, kept by an earlier
        // version, or not whole, which R02 reports.
        if (earlier.run->olderVersion) {
            out.notes << u"%1: a cópia foi guardada por uma versão anterior do programa, que não marcava o "
                         u"registro como inteiro; não conferido"_s.arg(name);
            continue;
        }
        if (!earlier.run->fault.isEmpty()) {
            out.notes << u"%1: a exportação guardada não está inteira (veja R02); não conferido"_s.arg(name);
            continue;
        }
        // Each bimester that is compared says, as a remark, which copy it was compared with.
        out.remarks << SentCopyWords(*earlier.run, name);
        for (const EarlierFile& file : earlier.files) {
            if (!file.keptFault.isEmpty()) {
                out.notes << u"%1 do %2: a cópia guardada não é a enviada (veja R02); não conferido"_s.arg(
                    FileName(file.file), name);
                continue;
            }
            if (!file.todayFailure.isEmpty()) {
                out.notes << u"%1 do %2: o banco não deu as suas linhas de hoje (%3); não conferido"_s.arg(
                    FileName(file.file), name, file.todayFailure);
                continue;
            }
            // Each changed line is a cause of its own, with the postings behind it.
            for (const SentLineChange& change : file.changes) {
                // The finding has no file, so the report counts it in the "Sem arquivo" row. It
                // carries the cause's number, or the postings when no cause was numbered.
                CheckFinding finding = Finding(SentChangeText(earlier, file, change));
                if (const int number = c.CauseOf(SentChangeCause(earlier.bimester, file.file, change.key));
                    number > 0)
                    finding.causes = {number};
                else
                    finding.rows = change.postings;
                out.push_back(std::move(finding));
            }
        }
    }
}

// R02: a kept run that is not whole, unless an earlier version kept it, and each kept file copy
// with a fault are errors.
void KeptCopiesWhole(const CheckContext& c, CheckOutput& out) {
    bool any = false;
    for (const EarlierBimester& earlier : c.earlier) {
        if (earlier.run == nullptr)
            continue;
        // An earlier version's copy is no damage: R01 says it was not compared.
        if (!earlier.run->fault.isEmpty() && !earlier.run->olderVersion) {
            any = true;
            out.push_back(Finding(u"a exportação do %1 guardada em %2 não está inteira: %3; o %1 não foi "
                                  u"conferido"_s.arg(BimesterName(earlier.bimester),
                                                     QDir::toNativeSeparators(earlier.run->folder),
                                                     earlier.run->fault)));
        }
        for (const EarlierFile& file : earlier.files) {
            // Any earlier file, faulty or not, means there was something to check, so the closing
            // note appears only when there was neither a kept file nor a faulty run.
            any = true;
            if (!file.keptFault.isEmpty())
                out.push_back(Finding(u"a cópia de %1 do %2, guardada em %3: %4; ela não foi conferida"_s.arg(
                    FileName(file.file), BimesterName(earlier.bimester),
                    QDir::toNativeSeparators(earlier.run->folder), file.keptFault)));
        }
    }
    if (!any)
        out.notes << u"nenhuma cópia guardada a conferir"_s;
}

// CheckFiles runs these entries in this order, and the report lists them the same way. Each entry
// gives the id, the kind every one of its findings gets, the text of its line, the function, and
// the file sets NotCompared reads. Two flags follow where given, also read by NotCompared.
constexpr CheckDefinition kChecks[] = {
    {"E01",
     CheckKind::Error,
     "Arquivo íntegro: bytes gravados, fim de linha, campos e valores",
     &WholeFiles,
     {}},
    {"E02",
     CheckKind::Error,
     "Códigos sem repetição; demonstrativos da saúde com as oito linhas",
     &UniqueKeys,
     {kEachFile}},
    {"E03",
     CheckKind::Error,
     "Códigos iguais entre orçado e realizado",
     &SameKeys,
     {Bit(kRecOrcd) | Bit(kRecRzda), Bit(kDfsOrcd) | Bit(kDfsRzda),
      Bit(kDesOrcd) | Bit(kExecution.byCategory), Bit(kDsoOrcd) | Bit(kDsaOrcd)}},
    {"E04", CheckKind::Error, "Linhas e valores iguais aos da contabilidade", &AgainstDatabase, {kEachFile}},
    {"W01",
     CheckKind::Pending,
     "Orçado e executado iguais por categoria e por função",
     &BudgetAndExecutionAgree,
     {Bit(kDesOrcd) | Bit(kDfsOrcd), Bit(kExecution.byCategory) | Bit(kExecution.byFunction)}},
    {"W02",
     CheckKind::Pending,
     "Empenhos do bimestre que ficam fora dos arquivos",
     &CommitmentsLeftOut,
     {Bit(kExecution.byCategory), Bit(kExecution.byFunction)},
     false,
     true},
    {"W03",
     CheckKind::Pending,
     "Liquidado até o empenhado, empenhado até a dotação atualizada",
     &ExecutionWithinBudget,
     {Bit(kExecution.byCategory), Bit(kExecution.byFunction)},
     false,
     true},
    {"W04",
     CheckKind::Pending,
     "Dedução para o FUNDEB (97) até a sua receita (17) no mês",
     &DeductionsWithinRevenue,
     {Bit(kDedRzda) | Bit(kRecRzda)},
     true,
     true},
    {"W05",
     CheckKind::Pending,
     "Saúde dentro da função 10",
     &HealthWithinFunction10,
     {Bit(kDsoOrcd) | Bit(kDfsOrcd), Bit(kDsaOrcd) | Bit(kDfsRzda)}},
    {"W06",
     CheckKind::Observation,
     "Deduções da receita em códigos 9 que não vão a arquivo",
     &PostingsOnNoFile,
     {Bit(kRecRzda), Bit(kDedRzda)},
     true,
     true},
    {"W07",
     CheckKind::Observation,
     "Códigos distintos na contabilidade escritos iguais no arquivo",
     &CodesThatMeet,
     {Bit(kRecOrcd), Bit(kRecRzda), Bit(kDedOrcd), Bit(kDedRzda)},
     true,
     true},
    {"W08", CheckKind::Observation, "Valores negativos; arquivo vazio", &NegativeOrEmpty, {kEachFile}},
    {"W09", CheckKind::Pending, "Linhas com o código vazio", &EmptyCodes, {kEachFile}},
    {"W10",
     CheckKind::Pending,
     "Dedução para o FUNDEB de cada receita que o forma, na proporção da lei, mês a mês",
     &FundebShares,
     {Bit(kDedRzda) | Bit(kRecRzda)},
     true,
     true},
    {"W11",
     CheckKind::Observation,
     "Receitas que formam o FUNDEB lançadas em todos os meses do bimestre",
     &FundebMonths,
     {Bit(kDedRzda) | Bit(kRecRzda)},
     true,
     true},
    {"R01", CheckKind::Pending, "Bimestres já enviados iguais à contabilidade de hoje", &SentAgree, {}},
    {"R02", CheckKind::Error, "Cópias dos bimestres enviados intactas no histórico", &KeptCopiesWhole, {}},
};

} // namespace

// Describes one changed line of a sent bimester: its file and key, then either the sent amounts of
// a line that is gone, the amounts of a new line, or each changed amount with its sent and current
// values and signed difference. Initial-budget files say the initial budget changed after sending.
QString SentChangeText(const EarlierBimester& earlier, const EarlierFile& file,
                       const SentLineChange& change) {
    const QString name = BimesterName(earlier.bimester);
    const QString where =
        InitialBudget(file.file)
            ? u"o orçamento inicial mudou depois do envio do %1: %2"_s.arg(name, FileName(file.file))
            : u"%1 do %2"_s.arg(FileName(file.file), name);
    const QString head = where + u", "_s + KeyWords(file.file, change.key) + u": "_s;
    if (!change.today)
        return head + u"linha enviada que a contabilidade de hoje não dá mais ("_s +
               LineAmounts(file.file, earlier.period, *change.sent) + u')';
    if (!change.sent)
        return head + u"linha nova desde o envio ("_s +
               LineAmounts(file.file, earlier.period, *change.today) + u')';
    QStringList changes;
    // The sent line's amounts are walked; one missing from today's line counts as zero.
    for (std::size_t i = 0; i < change.sent->cents.size(); ++i) {
        const std::int64_t before = change.sent->cents[i];
        const std::int64_t after = i < change.today->cents.size() ? change.today->cents[i] : 0;
        if (before != after)
            changes << u"%1 enviado %2, hoje %3, diferença %4"_s.arg(AmountName(file.file, i, earlier.period),
                                                                     Money(before), Money(after),
                                                                     SignedMoney(after - before));
    }
    return head + changes.join(u"; "_s);
}

// The table has static storage, so the span stays valid for the whole program.
std::span<const CheckDefinition> CheckTable() {
    return kChecks;
}

} // namespace lrf::check
