#pragma once
// What the two rooms of the conferência share: the files it numbers, each as its card describes it, and
// the plain values the reading room fills (the files as they lie in the folder, the figures the database
// gives through statements of its own, the kept copies) for the judging room to weigh.
#include "database/Currency.h"
#include "export/base/Outcome.h"
#include "export/base/RecordConventions.h"
#include "export/check/FileCheck.h"
#include "export/files/OutputFiles.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lrf {
class ItemMovements;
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

// The year's execution, which two files tell: by economic category and by function and subfunction. The
// one place of the check that says which files they are, and whose named amounts the first's are; the rest
// asks by what each tells.
struct ExecutionFiles {
    FileIndex byCategory, byFunction;
};
inline constexpr ExecutionFiles kExecution{kDesRzda, kDfsRzda};
namespace by_category = lrf::des_rzda;

// The card of `file`.
inline const FileCard& Card(FileIndex file) {
    return *kOutputFiles[StepOfFile(file)].card;
}
const FileLayout& Layout(FileIndex file);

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
    bool extraN = false; // only EXTRA 'N' items form the lines of the execution's files
    bool health = false; // FUNCAO = 10
    Currency dotac;
    // Movements in each month of the bimester, and of the year up to the bimester's end.
    std::array<Currency, 2> emp, liq;
    Currency empYear, liqYear;
    std::array<Currency, 2> alt, altTo; // alterations in each month; and up to each month's end
};

// The categories and pairs with a line of their own in the execution's files: those of EXTRA 'N' items.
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

// One excess W03 tells: of the execution by category {CATEC}, or by function and subfunction {FUNCAO,
// SUBFUNCAO}.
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

// The FUNDEB's base revenues and their deductions as read, month by month of the year up to the bimester's
// end.
struct FundebMonthSum {
    Currency amount;
    int postings = 0;
};
using FundebYear = std::array<FundebMonthSum, 12>; // January first
struct FundebSums {
    std::set<std::string> deductions; // the deduction codes budgeted or posted, as the files write them
    std::map<std::pair<std::string, std::string>, FundebYear> sums; // by entity and written code
    std::map<std::string, std::set<std::string>> stored;            // written code -> stored codes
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
    // The period's commitments whose category or function and subfunction has no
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
    FundebSums fundebSums;
    QString fundebFailure;     // why the FUNDEB's months could not be read
    bool expenseWhole = false; // the expense read and summed to its end, with its movements: W03 may list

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

std::string SentChangeCause(int bimester, FileIndex file, const std::string& key);
// The deductions above their revenue in a month of the bimester (W04), with the revenue code.
struct DeductionExcess {
    std::string code, revenueCode;
    std::size_t month;
    Currency deducted, received;
};
bool ZeroOrBlank(const std::optional<std::string>& code); // no function: "", "00", "000"
// An item in the budget ("N"), as Firebird compares a CHAR: trailing blanks do not count.
bool IsExtraN(const std::optional<std::string>& extra);
// The files of the initial budget: what their amounts hold does not move with the months.
bool InitialBudget(FileIndex file);
} // namespace lrf::check
