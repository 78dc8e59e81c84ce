// The conferência as a whole: the checks of the table run in order over the files and the database's
// figures, and the report an accountant reads before sending the files.
#include "database/Connection.h"
#include "export/base/EntitySelection.h"
#include "export/base/Windows1252.h"
#include "export/check/FileCheckContext.h"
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

// A file's bytes as the report shows them: control bytes (NUL, ESC...) escaped, never copied raw, and a
// long text cut short, so that no file can disturb the terminal or swell the report.
QString KeyText(std::string_view key) {
    // A key is shown up to kShown characters; past that it stops and gives the key's full length
    // in bytes, so a 500-byte key prints its first characters and then "... (500 bytes)".
    constexpr qsizetype kShown = 60;
    // Only twice the shown length is decoded, since Windows-1252 gives one character per byte and
    // the loop stops at kShown output characters, so the rest of a long key is never needed.
    const QString text = FromWindows1252(key.substr(0, 2 * kShown));
    QString shown;
    for (const QChar c : text) {
        // The length is tested before each character is added, so an escape can take the text a
        // few characters past kShown, and a text that fits ends the loop with no marker.
        if (shown.size() >= kShown)
            return shown + u"... (%1 bytes)"_s.arg(key.size());
        // A control character becomes a backslash, an x and two upper-case hex digits, so a NUL
        // byte prints as \x00 and an ESC as \x1B.
        if (c.category() == QChar::Other_Control)
            shown += u"\\x"_s + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown;
}

// Callers keep their sums within a Currency's range (the reading bounds each file's amounts).
Currency FromCents(std::int64_t cents) {
    // One cent is 100 units here, so 1234 cents (12,34) become 123400 units.
    return Currency::FromUnits(cents * 100);
}

// Writes cents the Brazilian way, with dots between thousands and a comma before the two cent
// digits: -123456789 becomes "-1.234.567,89".
QString CentsDisplay(std::int64_t cents) {
    const bool negative = cents < 0;
    // The magnitude is taken as -(cents + 1) + 1 in unsigned arithmetic, so the smallest int64
    // value, whose negation does not fit in int64, still gets its true size.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(cents + 1)) + 1 : static_cast<std::uint64_t>(cents);
    QString whole = QString::number(magnitude / 100);
    // Dots are inserted from the right in steps of three, so each insertion leaves the positions
    // still to come unchanged: "1234567" gets a dot at 4, then at 1.
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, u'.');
    // Cents below ten are padded, so 5 cents shows as "0,05".
    return (negative && magnitude != 0 ? u"-"_s : QString()) + whole + u',' +
           QString::number(magnitude % 100).rightJustified(2, u'0');
}

// Rounded to the cent, with the thousands marked: the report is read, not loaded.
QString MoneyDisplay(Currency value) {
    // Units are a hundredth of a cent (FromCents multiplies by 100). The magnitude is divided by
    // 100 and rounded half away from zero: 12350 units give 124 cents, "1,24", -12350 give
    // "-1,24", and 12349 give "1,23".
    const std::int64_t units = value.Units();
    const bool negative = units < 0;
    // As in CentsDisplay, the unsigned magnitude survives the smallest int64 value, and dividing
    // it by 100 brings it back within int64 before the sign is put back.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(units + 1)) + 1 : static_cast<std::uint64_t>(units);
    const auto cents = static_cast<std::int64_t>(magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0));
    return CentsDisplay(negative ? -cents : cents);
}

// An invalid date, such as a null QDate, shows as "sem data" instead of an empty text.
QString DayText(const QDate& date) {
    return date.isValid() ? date.toString(u"dd/MM/yyyy"_s) : u"sem data"_s;
}

// The empty id and the Error kind are only defaults: CheckFiles overwrites both with the id and
// kind of the check that made the finding.
CheckFinding Finding(FileIndex file, QString text, QStringList rows) {
    return {{}, CheckKind::Error, FileName(file), std::move(text), std::move(rows), {}};
}

// A finding with no file name; the report's text counts such findings in its "Sem arquivo" row.
CheckFinding Finding(QString text, QStringList rows) {
    return {{}, CheckKind::Error, {}, std::move(text), std::move(rows), {}};
}

namespace {

// Builds one row of the report's file table: the file's own total from the amounts it wrote, and
// the database's total from the figures it was compared with, both over the layout's totalAmounts
// indices.
FileSummary Summary(const CheckContext& context, FileIndex file) {
    const FileOnDisk& disk = context.files[file];
    const FileLayout& layout = Layout(file);
    FileSummary summary;
    summary.fileName = FileName(file);
    summary.present = disk.present;
    summary.lines = disk.lineCount;
    summary.checked = QString::fromUtf8(layout.checked);
    // Only a file that is usable gets a file amount.
    if (disk.Usable()) {
        std::int64_t cents = 0;
        // A negative index, or one beyond a line's amounts, is skipped, so a short line adds only
        // the amounts it has.
        for (const FileLine& line : disk.lines)
            for (int amount : layout.totalAmounts)
                if (amount >= 0 && static_cast<std::size_t>(amount) < line.cents.size())
                    cents += line.cents[static_cast<std::size_t>(amount)];
        summary.fileAmount = FromCents(cents);
    }
    // Only when the database gave figures for the file; otherwise the summary gets no database
    // amount.
    if (const auto& expected = context.figures.expected[file]) {
        // An overflowing sum throws CurrencyOverflow and leaves databaseAmount unset, so the table
        // prints "-" for it.
        try {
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
    return u"%1º bimestre de %2"_s.arg(request.bimester).arg(request.period.month1Start.year());
}

// On Windows the path's wide form keeps any character; elsewhere its bytes are decoded with
// QFile's local file-name encoding.
QString PathText(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

// Turns a bit set of files, bit f for file index f, into their names in index order: bits 0 and 2
// give the first and third files' names joined by commas.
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
    // Each file's state as a bit at its index: wanted when the file was asked for, usable when it
    // was read whole.
    const FileSets& needs = check.needs;
    unsigned wanted = 0, usable = 0;
    for (std::size_t f = 0; f < kFileCount; ++f) {
        wanted |= context.files[f].wanted ? 1u << f : 0u;
        usable |= context.files[f].Usable() ? 1u << f : 0u;
    }
    // When fromDatabase is set, every wanted file counts as usable, so only files of a set that
    // were not asked for can be missing.
    if (check.fromDatabase)
        usable = wanted;
    unsigned missing = 0;
    // kEachFile: each wanted file stands alone, so every wanted file not read whole is missing.
    if (needs[0] == kEachFile) {
        missing = wanted & ~usable;
    } else {
        unsigned all = 0;
        bool anyAsked = false;
        // A set counts only if at least one of its files was wanted, and then its other files that
        // are not usable are missing. Example: W01's sets are DES_ORCD with DFS_ORCD and the two
        // execution files; with only the first pair wanted and read, the second set is left aside
        // and nothing is missing.
        for (unsigned set : needs) {
            all |= set;
            if ((set & wanted) != 0) {
                anyAsked = true;
                missing |= set & ~usable;
            }
        }
        // No set asked for at all: the check compared nothing, so every file of its sets is named.
        if (!anyAsked)
            missing = all;
    }
    // Figures the database did not give: E04 says why, and a check that compares them says it lacked them.
    unsigned unknown = 0;
    // A file is unknown when the check uses figures, the file counts (wanted for a fromDatabase
    // check, usable otherwise), the database gave a failure for it, and it is in a set the check
    // needs.
    if (check.figures)
        for (std::size_t f = 0; f < kFileCount; ++f)
            if ((check.fromDatabase ? context.files[f].wanted : context.files[f].Usable()) &&
                !context.figures.failure[f].isEmpty() &&
                (needs[0] == kEachFile ||
                 std::ranges::any_of(needs, [f](unsigned set) { return (set & (1u << f)) != 0; })))
                unknown |= 1u << f;
    if (missing == 0 && unknown == 0)
        return {};
    // Missing files split by presence: absent ones get "falta", present ones that were not read
    // whole get "não foi lido inteiro".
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

// Upper-case words, as the check results and the file status column show them.
QString KindWord(CheckKind kind) {
    switch (kind) {
    case CheckKind::Error:
        return u"ERRO"_s;
    case CheckKind::Pending:
        return u"PENDÊNCIA"_s;
    case CheckKind::Observation:
        return u"OBSERVAÇÃO"_s;
    }
    return {};
}

// A file not read whole is an error whatever its findings. Otherwise the first kind in index order
// that has a finding gives the level. The count columns put errors, pendings and observations in
// that order, so the most severe kind found wins. No finding gives nullopt, shown as OK.
std::optional<CheckKind> FileSummary::Level() const {
    if (notRead)
        return CheckKind::Error;
    for (std::size_t k = 0; k < kKindCount; ++k)
        if (counts[k] > 0)
            return static_cast<CheckKind>(k);
    return std::nullopt;
}

int CheckReport::Count(CheckKind kind) const {
    return static_cast<int>(std::ranges::count(findings, kind, &CheckFinding::kind));
}

// files holds only the files asked for, so an empty list means nothing was asked. Any unread file
// or any error blocks sending, pendings alone give Pending, and observations never change the
// verdict.
Verdict CheckReport::Result() const {
    if (files.empty())
        return Verdict::NothingChecked;
    if (!notRead.isEmpty() || Errors() > 0)
        return Verdict::NotSendable;
    return Pendings() > 0 ? Verdict::Pending : Verdict::Sendable;
}

QString CheckReport::VerdictText() const {
    switch (Result()) {
    case Verdict::NothingChecked:
        return u"Nenhum arquivo marcado: nada a conferir."_s;
    case Verdict::NotSendable: {
        QString text = u"Os arquivos NÃO podem ser enviados: %1 erro(s)"_s.arg(Errors());
        if (!notRead.isEmpty())
            text += u"; não foram lidos "_s + notRead.join(u", "_s);
        return text + u". Corrija-os e exporte de novo."_s;
    }
    case Verdict::Pending:
        return u"Os arquivos conferem com a contabilidade, mas ela tem %1 pendência(s) que o TCE deve "
               u"apontar: "
               u"corrija-as e exporte de novo antes de enviar."_s.arg(Pendings());
    case Verdict::Sendable:
        return Observations() == 0
                   ? u"Os arquivos podem ser enviados."_s
                   : u"Os arquivos podem ser enviados; veja as %1 observação(ões)."_s.arg(Observations());
    }
    return {};
}

QString CheckReport::CountsText() const {
    return u"Erros: %1   Pendências: %2   Observações: %3"_s.arg(Errors())
        .arg(Pendings())
        .arg(Observations());
}

// Runs the whole conferência. It reads files, database figures and earlier bimesters into one
// context, names the causes, and runs each check of the table in order. Then it links causes to
// findings and summarises the files and the checks.
CheckReport CheckFiles(const CheckRequest& request, TCRSQLConnection& connection,
                       const RegionalSettings& regional) {
    using namespace check;
    CheckContext context{request, regional, {}, {}, {}, {}, {}};
    // The order matters: FindCauses and the checks read what these three calls fill in, and
    // FindCauses must number the causes before any check asks CauseOf.
    ReadFiles(context);
    ReadFigures(context, connection);
    ReadEarlier(context, connection);
    FindCauses(context);

    CheckReport report;
    report.title = u"Conferência dos arquivos - "_s + Bimester(request);
    const Period& period = request.period;
    report.folderText = request.folderText;
    // Example: year 2024 and the third bimester give "Conferencia_2024_3bim.txt".
    report.saveFileName = u"Conferencia_%1_%2bim.txt"_s.arg(period.month1Start.year()).arg(request.bimester);
    report.heading << u"Instalação: "_s + PathText(SettingsFilePath())
                   << u"Banco de dados: "_s + QString::fromStdString(connection.Param("Database"))
                   << u"Exercício: %1"_s.arg(period.month1Start.year())
                   << u"Bimestre: %1º (%2 e %3)"_s.arg(request.bimester)
                          .arg(MonthName(period.month1Start), MonthName(period.month2Start))
                   << u"Entidades: "_s + request.entities.Text() << u"Pasta: "_s + request.folderText
                   << u"Conferido em: "_s + QDateTime::currentDateTime().toString(u"dd/MM/yyyy HH:mm:ss"_s);
    // The separator notice joins the heading only when DecimalSeparatorNotice has something to
    // say.
    if (const QString notice = DecimalSeparatorNotice(regional); !notice.isEmpty())
        report.heading << notice;
    for (const CheckDefinition& definition : CheckTable()) {
        // Tested before each check, so a stop takes effect between checks and no partial report is
        // returned.
        if (request.stop != nullptr && request.stop->Requested())
            throw ExportInterrupted();
        CheckOutput output;
        try {
            definition.run(context, output);
        } catch (const CurrencyOverflow&) {
            output.findings.push_back(Finding(
                u"as somas do banco passam de %1, o maior valor que a conferência soma; esta verificação "
                u"não pôde ser feita"_s.arg(
                    MoneyDisplay(Currency::FromUnits(std::numeric_limits<std::int64_t>::max())))));
        }
        // The table's id and kind overwrite whatever the check set, so each finding carries its
        // own check's level.
        for (CheckFinding& finding : output.findings) {
            finding.id = definition.id;
            finding.kind = definition.kind;
            report.findings.push_back(std::move(finding));
        }
        // What NotCompared says goes after the check's own notes, under the same id.
        if (const QString note = NotCompared(context, definition); !note.isEmpty())
            output.notes << note;
        for (const QString& note : output.notes)
            report.notes.push_back({definition.id, note});
    }
    // Only after the last check: LinkCauses drops the causes no finding refers to and renumbers
    // the rest, so it needs every finding.
    LinkCauses(context.causes, report.findings);
    report.causes = std::move(context.causes);
    // Only files asked for get a summary and can be reported as not read.
    for (std::size_t f = 0; f < kFileCount; ++f) {
        if (!context.files[f].wanted)
            continue;
        if (!context.files[f].Usable())
            report.notRead << FileName(static_cast<FileIndex>(f));
        FileSummary summary = Summary(context, static_cast<FileIndex>(f));
        summary.notRead = !context.files[f].Usable();
        // A finding counts for a file when its file name equals the summary's; findings without a
        // file are counted in the text's "Sem arquivo" row instead.
        for (const CheckFinding& finding : report.findings)
            if (finding.fileName == summary.fileName)
                ++summary.counts[static_cast<std::size_t>(finding.kind)];
        report.files.push_back(std::move(summary));
    }
    // One summary line per check, in table order. The result is the kind and count when the check
    // found something, "-" when it found nothing but has any note (its own or NotCompared's), and
    // OK otherwise; ids beginning with R mark the checks on bimesters already sent.
    for (const CheckDefinition& definition : CheckTable()) {
        const auto count = std::ranges::count(report.findings, definition.id, &CheckFinding::id);
        // Never "OK" for what a check could not compare.
        const bool leftAside =
            std::ranges::find(report.notes, definition.id, &CheckNote::id) != report.notes.end();
        report.checks.push_back({definition.id, definition.kind, QString::fromUtf8(definition.text),
                                 count > 0   ? KindWord(definition.kind) + u" (%1)"_s.arg(count)
                                 : leftAside ? u"-"_s
                                             : u"OK"_s,
                                 definition.id.starts_with('R')});
    }
    return report;
}

namespace {

// A value that could not be computed prints as "-".
QString Amount(const std::optional<Currency>& value) {
    return value ? check::MoneyDisplay(*value) : u"-"_s;
}

// The ids in the table are plain ASCII, which Latin-1 reads unchanged.
QString Id(std::string_view id) {
    return QString::fromLatin1(id.data(), static_cast<qsizetype>(id.size()));
}

QString Ids(const std::vector<std::string_view>& ids) {
    QStringList list;
    for (const std::string_view id : ids)
        list << Id(id);
    return list.join(u", "_s);
}

QString CauseNumbers(const std::vector<int>& causes) {
    QStringList list;
    for (const int number : causes)
        list << QString::number(number);
    return list.join(u", "_s);
}

// Each count is right-aligned in seven characters, the widths of the "  Erros", "  Pend." and "
// Obs." headings.
QString CountColumns(const std::array<int, kKindCount>& counts) {
    QString text;
    for (const int count : counts)
        text += QString::number(count).rightJustified(7);
    return text;
}

} // namespace

// Example: a cause with entity E reads "E: text. Explica E04, W01. Onde corrigir: mend."; without
// an entity the prefix is dropped.
QString CauseLine(const CheckCause& cause) {
    return (cause.entity.isEmpty() ? QString() : cause.entity + u": "_s) + cause.text + u". Explica "_s +
           Ids(cause.checks) + u". Onde corrigir: "_s + cause.mend + u'.';
}

// The numbers point the reader to the numbered lines of the "O que corrigir" section.
QString FindingLine(const CheckFinding& finding) {
    QString line = (finding.fileName.isEmpty() ? QString() : finding.fileName + u": "_s) + finding.text;
    if (!finding.causes.empty())
        line += u" (veja O que corrigir: "_s + CauseNumbers(finding.causes) + u')';
    return line;
}

QString FileStatusWord(const FileSummary& file) {
    const auto level = file.Level();
    return level ? KindWord(*level) : u"OK"_s;
}

// The report as plain text: title and heading, verdict and counts, the numbered causes, the file
// table, then each check with its findings, their rows and its notes.
QString CheckReport::Text() const {
    QStringList out;
    out << title;
    out += heading;
    out << QString() << VerdictText() << CountsText();

    if (!causes.empty()) {
        out << QString() << u"O que corrigir"_s;
        for (const CheckCause& cause : causes) {
            // Numbers are right-aligned in three characters, so up to 999 causes line up.
            out << u"%1. "_s.arg(cause.number, 3) + CauseLine(cause);
            for (const QString& row : cause.rows)
                out << u"        "_s + row;
        }
    }

    out << QString();
    out << u"Arquivo       Linhas  Conferido                     No arquivo  Na contabilidade  "
           u"  Erros  Pend.   Obs.  Situação"_s;
    // Counts of findings tied to no file, indexed by kind like the file rows.
    std::array<int, kKindCount> withoutFile{};
    for (const CheckFinding& finding : findings)
        if (finding.fileName.isEmpty())
            ++withoutFile[static_cast<std::size_t>(finding.kind)];
    for (const FileSummary& file : files) {
        out << file.fileName.leftJustified(12) + u' ' +
                   (file.present ? QString::number(file.lines) : u"-"_s).rightJustified(7) + u"  "_s +
                   file.checked.leftJustified(24) + Amount(file.fileAmount).rightJustified(17) +
                   Amount(file.databaseAmount).rightJustified(18) + u"  "_s + CountColumns(file.counts) +
                   u"  "_s + FileStatusWord(file);
    }
    // The label is padded to the 83 characters before the counts on a file row (12 + 1 + 7 + 2 +
    // 24 + 17 + 18 + 2), so its counts fall under the file columns. The row appears only when some
    // finding has no file.
    if (withoutFile != std::array<int, kKindCount>{})
        out << u"Sem arquivo"_s.leftJustified(12 + 1 + 7 + 2 + 24 + 17 + 18 + 2) + CountColumns(withoutFile);
    out << u"Total"_s.leftJustified(12 + 1 + 7 + 2 + 24 + 17 + 18 + 2) +
               CountColumns({Errors(), Pendings(), Observations()});

    out << QString() << u"Detalhes"_s;
    // The legend for kNoCategory is printed only when some finding's text or rows contain it.
    if (std::ranges::any_of(findings, [](const CheckFinding& f) {
            return f.rows.join(u'\n').contains(check::kNoCategory) || f.text.contains(check::kNoCategory);
        }))
        out << check::kNoCategory +
                   u": fichas sem categoria econômica; DES_RZDA.TXT as reúne numa linha de código vazio, "
                   u"com os valores zerados"_s;
    bool sentHeading = false;
    for (const CheckSummary& check : checks) {
        // std::exchange prints the heading once, before the first check on sent bimesters; later
        // ones find sentHeading already true.
        if (check.sentBimesters && !std::exchange(sentHeading, true))
            out << QString() << kSentBimestersHeading;
        // The result is padded to 15 characters so the check texts line up.
        out << Id(check.id) + u' ' + check.result.leftJustified(15) + check.text;
        for (const CheckFinding& finding : findings) {
            if (finding.id != check.id)
                continue;
            out << u"    "_s + FindingLine(finding);
            for (const QString& row : finding.rows)
                out << u"        "_s + row;
        }
        for (const CheckNote& note : notes)
            if (note.id == check.id)
                out << u"    "_s + note.text;
    }
    return out.join(u'\n') + u'\n';
}

} // namespace lrf
