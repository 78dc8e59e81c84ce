#pragma once
// What every check reads: the layout of each file, the file as it lies in the folder, and the figures the
// database gives for it through statements of its own (plain sums, grouped; never the files' statements).
#include "database/Currency.h"
#include "export/base/Outcome.h"
#include "export/base/RecordConventions.h"
#include "export/check/FileCheck.h"
#include "export/files/OutputFiles.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

class QIODevice;

namespace lrf {
class ItemMovements;
class TSQLClientDataSet;
} // namespace lrf

namespace lrf::check {

// The files in the order of the table of output files; each takes its number from its card.
enum FileIndex : std::size_t {
    kDedOrcd = FileOfCard(lrf::kDedOrcd),
    kDedRzda = FileOfCard(lrf::kDedRzda),
    kDesOrcd = FileOfCard(lrf::kDesOrcd),
    kDesRzda = FileOfCard(lrf::kDesRzda),
    kDfsOrcd = FileOfCard(lrf::kDfsOrcd),
    kDfsRzda = FileOfCard(lrf::kDfsRzda),
    kDsoOrcd = FileOfCard(lrf::kDsoOrcd),
    kDsaOrcd = FileOfCard(lrf::kDsaOrcd),
    kRecOrcd = FileOfCard(lrf::kRecOrcd),
    kRecRzda = FileOfCard(lrf::kRecRzda),
};

// The card of `file`.
inline const FileCard& Card(FileIndex file) {
    return *kOutputFiles[StepOfFile(file)].card;
}
const FileLayout& Layout(FileIndex file);
QString MonthName(const QDate& date); // "março"
// "realizado em março": what amount `amount` (counted after the key) of `file` is, for the bimester.
QString AmountName(FileIndex file, std::size_t amount, const Period& period);
QString KeyName(FileIndex file, std::size_t field); // "função": what key field `field` of `file` is

// A line of a file as the check read it back: its key and its amounts in cents.
struct LineOnDisk {
    int number = 0;                  // from 1
    std::string key;                 // the key fields joined by ";"
    std::vector<std::int64_t> cents; // one per amount; empty when an amount could not be read
};

// A file as the check read it. What is kept is bounded whatever the file holds: lines past the bound
// are still read for their form and counted, and the file then counts as not read whole.
struct FileOnDisk {
    bool wanted = false;
    bool failedInRun = false;
    const WrittenFile* written = nullptr; // what the run wrote, when it did
    bool present = false;                 // a plain file was opened under its name
    QString notRead; // what is there instead, or why it was not read to its end; empty when read whole
    qint64 size = 0;
    QByteArray sha256;
    std::vector<LineOnDisk> lines; // those whose key could be read
    int lineCount = 0;
    std::vector<QString> formFaults; // "linha 3: ..." for E01
    int formFaultCount = 0;
    int linesWithoutAmounts = 0; // lines kept for their key whose amounts could not be read
    bool Usable() const { return wanted && present && notRead.isEmpty(); }
};

// The database's figures for one key of a file: its amounts in file order, exact, and how many database
// rows (lines of a file whose key repeats, or stored codes behind one written code) stand behind it.
struct KeyFigures {
    std::vector<Currency> amounts;
    int rows = 0;
};
using FileFigures = std::map<std::string, KeyFigures>;

// One group of expense items of the ticked entities: the columns the files group by, with the sums.
struct ExpenseGroup {
    std::optional<std::string> catec, funcao, subfuncao;
    bool extraN = false; // only EXTRA 'N' items form the lines of DES_RZDA and DFS_RZDA
    bool health = false; // FUNCAO = 10
    Currency dotac;
    // Movements in each month of the bimester, and of the year up to the bimester's end.
    std::array<Currency, 2> emp, liq;
    Currency empYear, liqYear;
    std::array<Currency, 2> alt, altTo; // alterations in each month; and up to each month's end
};

// The categories and pairs with a line of their own in DES_RZDA and DFS_RZDA: those of EXTRA 'N' items.
// The one rule of which get a line, for every check that asks.
class ExecutionLines {
public:
    explicit ExecutionLines(const std::vector<ExpenseGroup>& groups);
    bool HasCategory(const std::optional<std::string>& catec) const;
    bool HasPair(const std::optional<std::string>& funcao, const std::optional<std::string>& subfuncao) const;
    bool HasCategory(const ExpenseGroup& g) const { return HasCategory(g.catec); }
    bool HasPair(const ExpenseGroup& g) const { return HasPair(g.funcao, g.subfuncao); }

private:
    std::set<std::string> categories_;
    std::set<std::pair<std::string, std::string>> pairs_;
};

// The year's execution of one category or one function and subfunction, up to the bimester's end.
struct ExecutionSums {
    Currency committed, liquidated, allocation; // allocation: updated to the bimester's end
    bool OverLiquidated() const { return liquidated.Units() > committed.Units(); }
    bool OverAllocation() const { return committed.Units() > allocation.Units(); }
};

// One excess W03 tells: of DES_RZDA by category {CATEC}, or of DFS_RZDA by {FUNCAO, SUBFUNCAO}.
struct ExecutionExcess {
    FileIndex file;
    std::vector<std::string> key;
    bool liquidated; // liquidated above committed; else committed above the updated allocation
    auto operator<=>(const ExecutionExcess&) const = default;
};

// A row a finding lists that names something to mend: a commitment, a ficha. `cause` is the key of the
// cause it belongs to ("ficha:1:203"), empty when it belongs to none; such a row is told once, under
// its cause, and the finding refers to the cause.
struct CauseRow {
    std::string cause;
    QString text;
};
std::string ItemCause(const std::string& entity, const std::string& item);
std::string CommitmentCause(const std::string& entity, const std::string& number);
std::string DeductionCause(const std::string& code, std::size_t month);
std::string FundebCause(const std::string& entity, const std::string& code, std::size_t month);

// An expense item (ficha) of the ticked entities without a category, or without a function and
// subfunction (blank, or written as zeros): its lines reach the wrong place or no place in the files.
struct ItemWithoutCode {
    std::string entity, item;
    bool noCategory = false, noFunction = false, extraN = false;
    bool functionBlank = false; // no function written at all: the files get an empty code
    Currency allocation;        // updated to the bimester's end
    Currency committedPeriod;   // in the bimester
    Currency committedYear;     // January to the bimester's end
    int commitments = 0;        // of the bimester
    Outcome<QStringList> rows;  // the first of them, to open, or why they could not be read
};

// An item committed in the year past its updated allocation (W03).
struct OverAllocatedItem {
    std::string entity, item;
    Currency committed, allocation;
};

// A commitment liquidated past its own amount (W03).
struct OverLiquidatedCommitment {
    std::string entity, item, number;
    QString numberText, day; // "12 (número interno)", "03/03/2024"
    Currency committed, liquidated;
};

// The FUNDEB's share of one base revenue of one entity in one month of the bimester, off its 20% (W10).
struct FundebMonth {
    std::string entity;
    std::string revenueCode, deductionCode; // as the files write them
    std::size_t month = 0;                  // 0: the bimester's first
    Currency revenue, deducted;             // the deduction as the files write it: positive
    int revenuePostings = 0, deductionPostings = 0;
    QStringList rows; // the month's postings of both codes, to open
};

// A month of the bimester without postings of a base revenue that came in earlier in the year (W11).
struct FundebGap {
    std::string entity, revenueCode;
    std::size_t month = 0;
    Currency earlier; // January to the month before
    int earlierMonths = 0;
};

struct Figures {
    std::array<std::optional<FileFigures>, kFileCount> expected;
    std::array<QString, kFileCount> failure; // why the figures could not be had
    // Stored revenue codes behind each written code, per source (RECDIS, RECORC): W07 and E02.
    std::map<std::string, std::set<std::string>> recdisCodes, recorcCodes;
    std::map<std::string, Currency> ninePostings; // stored code -> period postings (W06)
    std::vector<ExpenseGroup> expense;            // grouped by (CATEC, FUNCAO, SUBFUNCAO, EXTRA)
    bool expenseMovements = false;
    std::vector<QString> uncategorised; // the ticked entities' expense items without a category, as rows
    // The period's commitments whose category (DES_RZDA) or function and subfunction (DFS_RZDA) has no
    // line of its own: the first rows, to open in the accounting system, and how many there are.
    struct LeftOut {
        std::vector<CauseRow> rows;
        int count = 0;
    };
    Outcome<std::map<FileIndex, LeftOut>> leftOut;
    // W03's rows to open, under each excess it lists.
    std::map<ExecutionExcess, std::vector<CauseRow>> executionRows;
    QString executionFailure; // why they could not be read
    std::vector<OverAllocatedItem> overAllocated;
    std::vector<OverLiquidatedCommitment> overLiquidated;
    std::vector<ItemWithoutCode> itemsWithoutCode;
    QString itemsFailure; // why they could not be read
    std::vector<FundebMonth> fundebOff;
    std::vector<FundebGap> fundebGaps;
    QString fundebFailure; // why the FUNDEB's months could not be read

    bool recdisRows = false, recorcRows = false, desdisRows = false;
};

// The lines of one key of a file, their amounts summed.
struct FileKey {
    std::vector<std::int64_t> cents;
    int lines = 0;
    int unread = 0; // lines whose amounts could not be read: left out of the sums
};
// The lines of a file of the layout's field count, summed by key.
std::map<std::string, FileKey> SumByKey(const FileOnDisk& file, std::size_t amounts);

// A line of a bimester already sent that the database gives otherwise today; a line only one side has
// appeared or went away since.
struct SentLineChange {
    std::string key;
    std::optional<FileKey> sent, today;
    QStringList postings; // what lies behind each changed amount today, to open in the accounting system
};

// An earlier bimester's file: the copy kept when it was sent, and the same file derived again from the
// database in this conferência's snapshot, with the run's own statements.
struct EarlierFile {
    FileIndex file;
    FileOnDisk kept, today;
    QString keptFault;    // the copy is not the one recorded (changed, missing): the history's error
    QString todayFailure; // why the database did not give its lines today
    std::vector<SentLineChange> changes; // by key; none when a fault or a failure left it unchecked
};

struct EarlierBimester {
    int bimester = 0;
    Period period;
    const history::KeptRun* run = nullptr; // none kept
    std::vector<EarlierFile> files;
};

struct CheckContext {
    const CheckRequest& request;
    const RegionalSettings& regional;
    ItemMovements& movements; // the year's, up to the bimester's end: read once for every figure
    std::array<FileOnDisk, kFileCount> files;
    Figures figures;
    std::vector<CheckCause> causes;            // numbered by amount, before the checks run
    std::map<std::string, int> causeNumbers;   // a cause's key -> its number
    int CauseOf(const std::string& key) const; // 0: none
    std::vector<EarlierBimester> earlier;      // bimesters 1 to the one before the request's
};

// A line of a bimester already sent that changed since: where, which line, and its amounts then and now.
QString SentChangeText(const EarlierBimester& earlier, const EarlierFile& file, const SentLineChange& change);
std::string SentChangeCause(int bimester, FileIndex file, const std::string& key);
// The causes the figures show, numbered largest first, into context.causes.
void FindCauses(CheckContext& context);
// Each cause learns the checks whose findings refer to it; causes no finding refers to are dropped, and
// the numbers closed up, in the findings too.
void LinkCauses(std::vector<CheckCause>& causes, std::vector<CheckFinding>& findings);
// A finding's rows: those of a cause become a reference to it, the others are listed.
void ListRows(const CheckContext& context, const std::vector<CauseRow>& rows, QStringList& listed,
              std::vector<int>& causes);
// The deductions above their revenue in a month of the bimester (W04), with the revenue code.
struct DeductionExcess {
    std::string code, revenueCode;
    std::size_t month;
    Currency deducted, received;
};
std::vector<DeductionExcess> DeductionExcesses(const CheckContext& context);
// Reads each base revenue of the FUNDEB and its deduction month by month, into fundebOff and fundebGaps.
void ReadFundeb(CheckContext& context, TCRSQLConnection& connection);
// The FUNDEB takes 20% of each base revenue: Constituição, ADCT art. 212-A, II (Emenda 108/2020), and
// Lei 14.113/2020, art. 3º.
inline constexpr std::int64_t kFundebPercent = 20;
// What the FUNDEB takes of `revenue`.
Currency FundebShare(Currency revenue);
// "1 - PREFEITURA": an entity by its code as the database gives it.
QString EntityText(const CheckContext& context, const std::string& entity);
// "23,90%": `part` of `whole`, to the hundredth of a percent; empty when there is no such share.
QString PercentText(Currency part, Currency whole);
// Reads the ticked entities' items without a category or function into itemsWithoutCode.
void ReadItemsWithoutCode(CheckContext& context, TCRSQLConnection& connection);
bool ZeroOrBlank(const std::optional<std::string>& code); // no function: "", "00", "000"
// An item in the budget ("N"), as Firebird compares a CHAR: trailing blanks do not count.
bool IsExtraN(const std::optional<std::string>& extra);

// What one check gives: its findings, and lines that tell what it left aside without being findings.
struct CheckOutput {
    std::vector<CheckFinding> findings;
    QStringList notes;
    QStringList remarks; // what the check compared with: told under it, the check done all the same
    void push_back(CheckFinding finding) { findings.push_back(std::move(finding)); }
};

using CheckFunction = void (*)(const CheckContext&, CheckOutput&);

// The files a check compares, as sets of bits (1 << FileIndex): each set is compared only when all of
// its files were read. kEachFile: every wanted file on its own.
using FileSets = std::array<unsigned, 4>;
constexpr unsigned kEachFile = ~0u;

struct CheckDefinition {
    std::string_view id;
    CheckKind kind;
    const char* text; // Portuguese, UTF-8
    CheckFunction run;
    FileSets needs;            // empty: the check needs no file read (it tells the missing ones itself)
    bool fromDatabase = false; // compares the database's figures only: its files need be asked for, not read
    bool figures = false; // uses the database's figures of its files: not compared where they were not had
};

std::span<const CheckDefinition> CheckTable();

// Reading the folder and the database.
void ReadFiles(CheckContext& context);
// A file's bytes from `device`, read and bounded as a file of the folder is.
void ReadFileFrom(QIODevice& device, FileIndex index, const Period& period, FileOnDisk& file,
                  const RunStop* stop);
// A file as a run of one period would write it now, or why it could not.
struct DerivedFile {
    QByteArray bytes;
    QString failure;
};
// The file of each of `periods` as a run of it would write it now, from one reading of its lines for them
// all and the movements `movements` reads once for every file. A failure of those readings throws; one
// while a period's lines are written fails that period alone, as its own run would.
std::vector<DerivedFile> DeriveFiles(const FileCard& card, std::span<const Period> periods,
                                     const EntityClause& entities, TCRSQLConnection& connection,
                                     ItemMovements& movements, const RegionalSettings& regional,
                                     const RunStop* stop);
// The earlier bimesters: their kept copies, and the same files derived from the database today.
void ReadEarlier(CheckContext& context, TCRSQLConnection& connection);
// Each earlier file's lines that changed since it was sent, with the postings behind their amounts.
void ReadSentChanges(CheckContext& context, TCRSQLConnection& connection);
// "1º bimestre"
QString BimesterName(int bimester);
// The files of the initial budget: what their amounts hold does not move with the months.
bool InitialBudget(FileIndex file);
void ReadFigures(CheckContext& context, TCRSQLConnection& connection);
// Runs one of the check's statements and hands each row to `row`.
void EachRow(TCRSQLConnection& connection, const std::string& sql,
             const std::function<void(const TSQLClientDataSet&)>& row);
// Runs `select` (a SELECT FIRST n and its columns) with `rest` (FROM ... ORDER BY) and returns how many rows
// the statement has without FIRST: the window's count is taken before FIRST, so one pass gives both.
int EachFirstRow(TCRSQLConnection& connection, const std::string& select, const std::string& rest,
                 const std::function<void(const TSQLClientDataSet&)>& row);

// The fichas `items` asked for a few hundred at a time: the engine takes at most 1,500 values in one IN
// list. `ask` gets each list, joined by commas.
void EachItemList(const std::vector<std::string>& items,
                  const std::function<void(const std::string& in)>& ask);
// How the report numbers a commitment: by the number the accounting shows (NUMEMP) where the installation
// keeps one, else by its internal key (PKEMP), said as such.
struct CommitmentNumber {
    std::string_view column; // of DESPES: "NUMEMP" or "PKEMP"
    // The number a statement gave as NUMERO, " (número interno)" after the internal one.
    QString Text(const TSQLClientDataSet& row) const;
};
// Runs `read` with the commitments' own numbers and, when the database refuses that (an installation
// without them), once more from the start with the internal ones; a refusal once the stop is requested is
// the stop. Any other failure, and a refusal of the second, propagates.
void ReadCommitments(const RunStop* stop, const std::function<void(const CommitmentNumber&)>& read);

// W03: the sums of each category (kDesRzda) or pair (kDfsRzda) from the ticked entities' groups, and
// the key as the report names it ("3.3.90.39", "04/122").
std::map<std::vector<std::string>, ExecutionSums> ExecutionByKey(const Figures& figures, FileIndex file);
QString ExecutionName(const std::vector<std::string>& key);
// Reads the rows behind each excess the sums show, for the files read whole, into executionRows.
void ReadExecutionRows(CheckContext& context, TCRSQLConnection& connection);

// Shared by checks and report.
// How many rows a finding lists before it counts the rest ("... e mais N").
inline constexpr int kRowsListed = 30;
// The line that counts what a list left out: "... e mais 3", "... e mais 3 empenho(s)".
QString MoreRows(qint64 more, const QString& what = {});
// A failure's reason on one report line: Firebird's messages span several.
QString ReasonLine(const std::exception& error);
// Why a reading that the report goes on without failed, on one line. Once the stop is requested, whatever
// failed is the stop: it throws ExportInterrupted.
QString ReadingFailure(const std::exception& error, const RunStop* stop);

QString FileName(FileIndex file);
// How the report names the items without an economic category (explained once under "Detalhes").
inline const QString kNoCategory = QStringLiteral("(sem categoria)");
// A commitment's number where the installation has none of its own: the accounting's internal one.
inline const QString kInternalNumber = QStringLiteral(" (número interno)");
QString DayText(const QDate& date);    // "01/03/2024", or "sem data"
QString KeyText(std::string_view key); // Windows-1252 bytes for display, control bytes escaped
QString CentsDisplay(std::int64_t cents);
CheckFinding Finding(FileIndex file, QString text, QStringList rows = {});
CheckFinding Finding(QString text, QStringList rows = {});

} // namespace lrf::check
