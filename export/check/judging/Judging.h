#pragma once
// The judging room: the checks, the causes and the report's words, from the plain values the reading room
// filled. It reads nothing: no database header here or in its units.
#include "export/check/CheckWords.h"

#include <span>
#include <string_view>

namespace lrf::check {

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

// Each earlier file's lines that changed since it was sent, into its changes.
void FindSentChanges(CheckContext& context);
// A line of a bimester already sent that changed since: where, which line, and its amounts then and now.
QString SentChangeText(const EarlierBimester& earlier, const EarlierFile& file, const SentLineChange& change);
// The causes the figures show, numbered largest first, into context.causes.
void FindCauses(CheckContext& context);
// Each cause learns the checks whose findings refer to it; causes no finding refers to are dropped, and
// the numbers closed up, in the findings too.
void LinkCauses(std::vector<CheckCause>& causes, std::vector<CheckFinding>& findings);
// A finding's rows: those of a cause become a reference to it, the others are listed.
void ListRows(const CheckContext& context, const std::vector<CauseRow>& rows, QStringList& listed,
              std::vector<int>& causes);
// W04: the deductions above their revenue.
std::vector<DeductionExcess> DeductionExcesses(const CheckContext& context);
// The FUNDEB takes 20% of each base revenue: Constituição, ADCT art. 212-A, II (Emenda 108/2020), and
// Lei 14.113/2020, art. 3º.
inline constexpr std::int64_t kFundebPercent = 20;
// The months of fundebSums off their share, into fundebOff, and those without postings, into fundebGaps.
void JudgeFundeb(CheckContext& context);
// What the FUNDEB takes of `revenue`.
Currency FundebShare(Currency revenue);
// "1 - PREFEITURA": an entity by its code as the database gives it.
QString EntityText(const CheckContext& context, const std::string& entity);
// "23,90%": `part` of `whole`, to the hundredth of a percent; empty when there is no such share.
QString PercentText(Currency part, Currency whole);
// W03: the sums of each category or pair of the execution's files from the ticked entities' groups, and
// the key as the report names it ("3.3.90.39", "04/122").
std::map<std::vector<std::string>, ExecutionSums> ExecutionByKey(const Figures& figures, FileIndex file);
QString ExecutionName(const std::vector<std::string>& key);
// The excesses of the files read whole whose rows W03 lists, in the order it lists them.
std::vector<ExecutionExcess> ExcessesToList(const CheckContext& context);
CheckFinding Finding(FileIndex file, QString text, QStringList rows = {});
CheckFinding Finding(QString text, QStringList rows = {});
} // namespace lrf::check
