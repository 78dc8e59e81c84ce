#pragma once
// Conferência: the files in the folder checked against each other and against the database before the
// accountant sends them. The checks are one table (judging/CheckTable.cpp); this is what the run, the command
// line and the window see of them.
#include "database/Currency.h"
#include "export/base/EntitySelection.h"
#include "export/base/Period.h"
#include "export/base/Regional.h"
#include "export/base/RunStop.h"
#include "export/files/OutputFiles.h"
#include "export/history/History.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace lrf {

class ItemMovements;
class TCRSQLConnection;

// What a run knows of a file it wrote: the size and checksum of the bytes it put in place.
struct WrittenFile {
    std::size_t step = 0; // its entry in kOutputFiles
    bool created = false;
    qint64 size = 0;
    QByteArray sha256;
    QString reason; // why it was not created
};

// What the operator asked of the files that the run and its conferência read alike, handed on whole.
struct JobScope {
    EntitySelection entities;              // the ticked entities, with their clause, built once
    std::array<bool, kStepCount> ticked{}; // the file boxes, in step order
    QString folderText;                    // file names are appended to it as is
    // The bimesters already sent, re-checked against the database: where the history lies (empty: not
    // known, nothing re-checked), and the run taken as sent of each earlier bimester kept there of this
    // database, year and entity selection.
    QString historyFolder;
    std::vector<history::KeptRun> sentBefore;
    // Set by the job: once requested, the run or check ends at its next record, file or statement.
    const RunStop* stop = nullptr;
};

struct CheckRequest : JobScope {
    ReferenceBimester bimester;
    std::vector<WrittenFile> written; // from a run; empty when the files come from an earlier one
    // Whether the box of `step` asks for a file the conferência checks.
    bool Wanted(std::size_t step) const { return ticked[step] && kOutputFiles[step].card != nullptr; }
};

// erro: the files are not what the accounting gives, never to be sent; pendência: the files equal the
// accounting, but the court will point at something in it; observação: worth a look, nothing to mend.
enum class CheckKind { Error, Pending, Observation };
inline constexpr std::size_t kKindCount = 3;
QString KindWord(CheckKind kind); // "ERRO", "PENDÊNCIA", "OBSERVAÇÃO"

struct CheckFinding {
    std::string_view id; // "E01"
    CheckKind kind;
    QString fileName; // empty when the finding concerns no one file
    QString text;
    QStringList rows;        // the rows it names, one per line
    std::vector<int> causes; // the numbers of the causes under "O que corrigir" that explain it
};

// Something in the accounting behind one or more findings, to mend once: a ficha without category or
// function, a ficha committed past its updated allocation, a deduction without its revenue...
struct CheckCause {
    int number = 0;  // from 1, in the report's order (largest amount first)
    QString entity;  // "001 - PREFEITURA MUNICIPAL", or empty when the amounts join every entity ticked
    QString text;    // what is wrong, with its amounts
    QString mend;    // where in the accounting it is mended
    Currency amount; // what orders the causes
    std::vector<std::string_view> checks; // the checks it explains
    QStringList rows;                     // what to open: commitments, months...
};

struct FileSummary {
    QString fileName;
    bool present = false;
    int lines = 0;
    QString checked; // what the two amounts are
    std::optional<Currency> fileAmount, databaseAmount;
    std::array<int, kKindCount> counts{}; // findings of this file by kind
    bool notRead = false;
    // What ties the signed report to the bytes sent: known when the file was read whole.
    std::optional<qint64> size;
    QString sha256;                         // in hexadecimal
    std::optional<CheckKind> Level() const; // the gravest kind found; none: OK
};

// The heading the re-check of the bimesters already sent stands under, in every form of the report.
inline const QString kSentBimestersHeading = QStringLiteral("Bimestres já enviados");

// One check as the report lists it.
struct CheckSummary {
    std::string_view id;
    CheckKind kind;
    QString text;   // what it checks
    QString result; // "OK", "-" (not compared), or its kind and how many findings: "PENDÊNCIA (2)"
    bool sentBimesters = false; // re-checks the bimesters already sent, not this one
};

// What a check left aside: the files it could not compare, said under its line instead of "OK".
struct CheckNote {
    std::string_view id;
    QString text;
    bool leftAside = true; // false: it only says what the check compared with, and the check was done
};

enum class Verdict {
    NothingChecked, // no file was asked for
    NotSendable,    // an error, or a file not read whole
    Pending,        // the files equal the accounting, which holds pendências
    Sendable,
};

struct CheckReport {
    QString title;
    QString folderText;   // where the files were checked
    QString saveFileName; // "Conferencia_2024_2bim.txt": the name the report is offered under
    QStringList heading;  // folder, entities
    std::vector<FileSummary> files;
    std::vector<CheckCause> causes;   // in their numbers' order
    std::vector<CheckSummary> checks; // every check, in the table's order
    std::vector<CheckFinding> findings;
    std::vector<CheckNote> notes;
    QStringList notRead;     // wanted files not read whole
    std::vector<int> resend; // bimesters already sent that changed since: each wants a retificação
    int retification = 0;    // this bimester, already sent: its files differ from the copy sent

    int Count(CheckKind kind) const;
    int Errors() const { return Count(CheckKind::Error); }
    int Pendings() const { return Count(CheckKind::Pending); }
    int Observations() const { return Count(CheckKind::Observation); }
    Verdict Result() const;
    // Sendable only when every wanted file was read whole and nothing but observações was found.
    bool CanSend() const { return Result() == Verdict::Sendable; }
    QString VerdictText() const;
    QString CountsText() const; // "Erros: 0   Pendências: 6   Observações: 2"
    // The verdict, the causes to mend, the table of files, then every check with its findings.
    QString Text() const;
};

// One line of the report each, alike in its text, its window and its PDF.
QString CauseLine(const CheckCause& cause);
QString FindingLine(const CheckFinding& finding);
QString FileStatusWord(const FileSummary& file); // "OK", or the gravest kind found
// "REC_ORCD.TXT: 1.234 bytes, SHA-256 0a1b...", or why the file has no such line.
QString FileIdentityLine(const FileSummary& file);
// The heading of those lines, in every form of the report.
inline const QString kFileIdentityHeading = QStringLiteral("Identificação dos arquivos (tamanho e SHA-256)");

namespace check {
QString MoneyDisplay(Currency value); // 1.234,56: rounded to the cent, as every form of the report shows it
}

// Reads the wanted files from the folder and the database's figures through `connection`, inside the
// snapshot the caller holds open, and runs every check. A statement the database refuses becomes an
// error finding of the files it concerns; it does not end the check. The movements come from `movements`
// when the run read them for the year up to the bimester's end in the same snapshot; else the check reads
// them once itself.
CheckReport CheckFiles(const CheckRequest& request, TCRSQLConnection& connection,
                       const RegionalSettings& regional, ItemMovements* movements = nullptr);

} // namespace lrf
