#pragma once
// The reading room: the folder's files, the kept copies and the database's figures and postings, read into
// the plain values of CheckData.h. Nothing here weighs them.
#include "export/check/CheckWords.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

class QIODevice;

namespace lrf {
class TSQLClientDataSet;
} // namespace lrf

namespace lrf::check {

// Reading the folder and the database.
void ReadFiles(CheckContext& context);
// A file's bytes from `device`, read and bounded as a file of the folder is.
void ReadFileFrom(QIODevice& device, FileIndex index, const Period& period, FileOnDisk& file,
                  const RunStop* stop);
// A file as a run of one period would write it now, or why it could not.
using DerivedFile = Outcome<QByteArray>;
// The file of each of `periods` as a run of it would write it now, from one reading of its lines for them
// all and the movements `movements` reads once for every file. A failure of those readings throws; one
// while a period's lines are written fails that period alone, as its own run would.
std::vector<DerivedFile> DeriveFiles(const FileCard& card, std::span<const Period> periods,
                                     const EntityClause& entities, TCRSQLConnection& connection,
                                     ItemMovements& movements, const RegionalSettings& regional,
                                     const RunStop* stop);
// The earlier bimesters: their kept copies, and the same files derived from the database today.
void ReadEarlier(CheckContext& context, TCRSQLConnection& connection);
// The postings behind each changed amount of the earlier files' changes, to open.
void ReadSentChanges(CheckContext& context, TCRSQLConnection& connection);
// The database's figures of each file asked for; those of the FUNDEB and W03's rows are read after them,
// once the figures are weighed.
void ReadFigures(CheckContext& context, TCRSQLConnection& connection);
bool FundebWanted(const CheckContext& context); // a file the FUNDEB's months are weighed for is asked for
// Figures of files not asked for are not checked: dropped once every reading that weighs them is done.
void ForgetUnasked(CheckContext& context);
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
// Reads the ticked entities' items without a category or function into itemsWithoutCode.
void ReadItemsWithoutCode(CheckContext& context, TCRSQLConnection& connection);
// Reads each base revenue of the FUNDEB and its deduction month by month, into fundebSums; false when
// that failed (said in fundebFailure).
bool ReadFundebSums(CheckContext& context, TCRSQLConnection& connection);
// Reads the postings of each month fundebOff lists, to open; a failure drops fundebOff and fundebGaps.
void ReadFundebPostings(CheckContext& context, TCRSQLConnection& connection);
// Reads the rows behind each of `excesses` (W03's, of the files read whole), into executionRows.
void ReadExecutionRows(CheckContext& context, TCRSQLConnection& connection,
                       const std::vector<ExecutionExcess>& excesses);
} // namespace lrf::check
