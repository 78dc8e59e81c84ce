// The conferência as a whole: the folder and the database read, the checks of the table run in order over
// them, and their findings gathered into the report.
#include "database/Connection.h"
#include "export/base/EntitySelection.h"
#include "export/base/Windows1252.h"
#include "export/check/judging/Judging.h"
#include "export/check/reading/Reading.h"
#include "export/files/ItemMovements.h"
#include "settings/Installation.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>

namespace lrf {

using namespace Qt::StringLiterals;

namespace check {
namespace {

// Builds one file's entry in the report's summary. The name, presence and line count are always
// set. The size and SHA-256 are set only when the file was read to its end. The file's total is
// taken from its kept lines only when it is Usable, and the database's total is taken only when
// the database gave the figures.
FileSummary Summary(const CheckContext& context, FileIndex file) {
    const FileOnDisk& disk = context.files[file];
    const FileLayout& layout = Layout(file);
    FileSummary summary;
    summary.fileName = FileName(file);
    summary.present = disk.present;
    summary.lines = disk.lineCount;
    summary.checked = QString::fromUtf8(layout.checked);
    if (disk.present && disk.notRead.isEmpty()) {
        summary.size = disk.size;
        summary.sha256 = QString::fromLatin1(disk.sha256.toHex());
    }
    if (disk.Usable()) {
        std::int64_t cents = 0;
        // The amounts the layout lists as totals are summed in cents. A negative index, or one
        // past a line's amounts, adds nothing; a line whose amounts could not be read has none.
        for (const LineOnDisk& line : disk.lines)
            for (int amount : layout.totalAmounts)
                if (amount >= 0 && static_cast<std::size_t>(amount) < line.cents.size())
                    cents += line.cents[static_cast<std::size_t>(amount)];
        summary.fileAmount = FromCents(cents);
    }
    if (const auto& expected = context.figures.expected[file]) {
        try {
            // This total is summed in Currency. If the sum overflows, CurrencyOverflow leaves
            // databaseAmount unset, so no wrong total is shown.
            Currency total;
            for (const auto& [key, figures] : *expected)
                for (int amount : layout.totalAmounts)
                    if (amount >= 0)
                        total += figures.amounts[static_cast<std::size_t>(amount)];
            summary.databaseAmount = total;
        } catch (const CurrencyOverflow&) {
            // Told by E04, which compares the same sums.
        }
    }
    return summary;
}

QString Bimester(const CheckRequest& request) {
    // The period's year: a short year in the settings ("24") reads as the run reads it.
    return u"%1º bimestre de %2"_s.arg(request.bimester.number).arg(request.bimester.Year());
}

// On Windows the path goes through the wide string. Elsewhere its bytes are decoded the way
// QFile::decodeName decodes file names.
QString PathText(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

// `files` is a bit mask in which bit f stands for file f. For example, 0b101 names files 0 and 2,
// joined by ", ".
QString NamesOf(unsigned files) {
    QStringList names;
    for (std::size_t f = 0; f < kFileCount; ++f)
        if ((files & (1u << f)) != 0)
            names << FileName(static_cast<FileIndex>(f));
    return names.join(u", "_s);
}

// What a check could not compare: the files of each set it needs that were not read whole. A set none of
// whose files was asked for is left aside, unless the check then compares nothing at all.
QString NotCompared(const CheckContext& context, const CheckDefinition& check) {
    const FileSets& needs = check.needs;
    // Two bit masks are built: `wanted` has bit f for each file asked for, and `usable` has bit f
    // for each file read whole.
    unsigned wanted = 0, usable = 0;
    for (std::size_t f = 0; f < kFileCount; ++f) {
        wanted |= context.files[f].wanted ? 1u << f : 0u;
        usable |= context.files[f].Usable() ? 1u << f : 0u;
    }
    // A check that takes its figures from the database needs only that its files were asked for,
    // not read.
    if (check.fromDatabase)
        usable = wanted;
    unsigned missing = 0;
    // When kEachFile is in the first slot, the check looks at each file on its own, so every asked
    // file that was not read whole is missing. Otherwise a set counts only if one of its files was
    // asked for. For example, with sets {A,B} and {C}, where only C was asked and it was not read,
    // C alone is missing.
    if (needs[0] == kEachFile) {
        missing = wanted & ~usable;
    } else {
        unsigned all = 0;
        bool anyAsked = false;
        for (unsigned set : needs) {
            all |= set;
            if ((set & wanted) != 0) {
                anyAsked = true;
                missing |= set & ~usable;
            }
        }
        // When no set was asked for, every file of every set is reported, so the check still reads
        // as not compared.
        if (!anyAsked)
            missing = all;
    }
    // Figures the database did not give: E04 says why, and a check that compares them says it lacked them.
    unsigned unknown = 0;
    // Only files the check actually looks at are counted here: those read whole, or those asked
    // for when it reads the database. They must also lie in one of its sets and have a database
    // failure recorded.
    if (check.figures)
        for (std::size_t f = 0; f < kFileCount; ++f)
            if ((check.fromDatabase ? context.files[f].wanted : context.files[f].Usable()) &&
                !context.figures.failure[f].isEmpty() &&
                (needs[0] == kEachFile ||
                 std::ranges::any_of(needs, [f](unsigned set) { return (set & (1u << f)) != 0; })))
                unknown |= 1u << f;
    if (missing == 0 && unknown == 0)
        return {};
    // Each missing file is split by whether it was opened at all. Absent files are told as
    // "falta", and present ones as not read whole.
    unsigned absent = 0, partial = 0;
    for (std::size_t f = 0; f < kFileCount; ++f)
        if ((missing & (1u << f)) != 0)
            (context.files[f].present ? partial : absent) |= 1u << f;
    QStringList parts;
    if (absent != 0)
        parts << u"falta "_s + NamesOf(absent);
    if (partial != 0)
        parts << NamesOf(partial) + u" não foi lido inteiro"_s;
    if (unknown != 0)
        parts << u"o banco não deu os valores de "_s + NamesOf(unknown) + u" (veja E04)"_s;
    return u"não conferido: "_s + parts.join(u"; "_s);
}

} // namespace
} // namespace check

CheckReport CheckFiles(const CheckRequest& request, TCRSQLConnection& connection,
                       const RegionalSettings& regional, ItemMovements* movements) {
    using namespace check;
    // year[0] is the first bimester of the request's year, and year[1] is the requested bimester.
    // The movements must cover both so that figures can run from January to the bimester's end.
    const std::array year{PeriodOfBimester(1, QString::number(request.bimester.period.month1Start.year())),
                          request.bimester.period};
    std::optional<ItemMovements> own;
    // The caller's ItemMovements is reused only when it covers both periods. Otherwise this call
    // reads its own, held in `own` until it returns.
    if (movements == nullptr || !movements->Covers(year[0]) || !movements->Covers(year[1]))
        movements = &own.emplace(connection, year);
    // The files, figures, causes, cause numbers and earlier bimesters all start empty. The calls
    // below fill them in this order, each reading what the ones before it left.
    CheckContext context{request, regional, *movements, {}, {}, {}, {}, {}};
    ReadFiles(context);
    ReadFigures(context, connection);
    // After the revenue: a deduction above its revenue is W04's, not the share's.
    if (FundebWanted(context) && ReadFundebSums(context, connection)) {
        JudgeFundeb(context);
        ReadFundebPostings(context, connection);
    }
    if (context.figures.expenseWhole)
        ReadExecutionRows(context, connection, ExcessesToList(context));
    ForgetUnasked(context);
    // Earlier bimesters are read before their changed lines are found, and those lines are found
    // before the postings behind them are read.
    ReadEarlier(context, connection);
    FindSentChanges(context);
    ReadSentChanges(context, connection);
    // Causes are found only after every reading is done, so that each check in the table can look
    // up its cause by key.
    FindCauses(context);

    CheckReport report;
    report.title = u"Conferência dos arquivos - "_s + Bimester(request);
    const Period& period = request.bimester.period;
    report.folderText = request.folderText;
    report.saveFileName =
        u"Conferencia_%1_%2bim.txt"_s.arg(period.month1Start.year()).arg(request.bimester.number);
    report.heading << u"Instalação: "_s + PathText(SettingsFilePath())
                   << u"Banco de dados: "_s + QString::fromStdString(connection.Param("Database"))
                   << u"Exercício: %1"_s.arg(period.month1Start.year())
                   << u"Bimestre: %1º (%2 e %3)"_s.arg(request.bimester.number)
                          .arg(MonthName(period.month1Start), MonthName(period.month2Start))
                   << u"Entidades: "_s + request.entities.Text() << u"Pasta: "_s + request.folderText
                   << u"Conferido em: "_s + QDateTime::currentDateTime().toString(u"dd/MM/yyyy HH:mm:ss"_s);
    if (const QString notice = DecimalSeparatorNotice(regional); !notice.isEmpty())
        report.heading << notice;
    // The checks run in the table's order. A stop request is seen only between checks, and it ends
    // the whole report with ExportInterrupted.
    for (const CheckDefinition& definition : CheckTable()) {
        if (request.stop != nullptr && request.stop->Requested())
            throw ExportInterrupted();
        CheckOutput output;
        // A database sum that overflows Currency ends only this check, with one finding that names
        // the largest amount; the other checks still run.
        try {
            definition.run(context, output);
        } catch (const CurrencyOverflow&) {
            output.findings.push_back(Finding(
                u"as somas do banco passam de %1, o maior valor que a conferência soma; esta verificação "
                u"não pôde ser feita"_s.arg(
                    MoneyDisplay(Currency::FromUnits(std::numeric_limits<std::int64_t>::max())))));
        }
        // Each finding takes the check's id and kind here, so a check's run does not have to set
        // them.
        for (CheckFinding& finding : output.findings) {
            finding.id = definition.id;
            finding.kind = definition.kind;
            report.findings.push_back(std::move(finding));
        }
        // Remarks are added with leftAside false, so they never keep a check from reading "OK".
        // Notes, including the not-compared note, take the field's default.
        if (const QString note = NotCompared(context, definition); !note.isEmpty())
            output.notes << note;
        for (const QString& remark : output.remarks)
            report.notes.push_back({definition.id, remark, false});
        for (const QString& note : output.notes)
            report.notes.push_back({definition.id, note});
    }
    // A bimester with any changed line is flagged. If it is the request's own bimester it is
    // marked as a retification; any other is added to the bimesters to resend.
    for (const EarlierBimester& earlier : context.earlier)
        if (std::ranges::any_of(earlier.files,
                                [](const EarlierFile& file) { return !file.changes.empty(); })) {
            if (earlier.bimester == context.request.bimester.number)
                report.retification = earlier.bimester;
            else
                report.resend.push_back(earlier.bimester);
        }
    // Findings are linked to causes before the causes are moved out of the context.
    LinkCauses(context.causes, report.findings);
    report.causes = std::move(context.causes);
    // Only files that were asked for get a summary, and each summary counts, by kind, the findings
    // that carry its file name.
    for (std::size_t f = 0; f < kFileCount; ++f) {
        if (!context.files[f].wanted)
            continue;
        if (!context.files[f].Usable())
            report.notRead << FileName(static_cast<FileIndex>(f));
        FileSummary summary = Summary(context, static_cast<FileIndex>(f));
        summary.notRead = !context.files[f].Usable();
        for (const CheckFinding& finding : report.findings)
            if (finding.fileName == summary.fileName)
                ++summary.counts[static_cast<std::size_t>(finding.kind)];
        report.files.push_back(std::move(summary));
    }
    // Each check's status comes from its findings. For example, three findings give the kind word
    // followed by " (3)". With no findings, a note that left it aside gives "-", and otherwise it
    // reads "OK". The last field is set for ids starting with 'R'.
    for (const CheckDefinition& definition : CheckTable()) {
        const auto count = std::ranges::count(report.findings, definition.id, &CheckFinding::id);
        // Never "OK" for what a check could not compare.
        const bool leftAside = std::ranges::any_of(
            report.notes, [&](const CheckNote& note) { return note.id == definition.id && note.leftAside; });
        report.checks.push_back({definition.id, definition.kind, QString::fromUtf8(definition.text),
                                 count > 0   ? KindWord(definition.kind) + u" (%1)"_s.arg(count)
                                 : leftAside ? u"-"_s
                                             : u"OK"_s,
                                 definition.id.starts_with('R')});
    }
    return report;
}

} // namespace lrf
