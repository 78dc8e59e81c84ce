// The conferência as a whole: the checks of the table run in order over the files and the database's
// figures, and the report an accountant reads before sending the files.
#include "database/Connection.h"
#include "export/base/Windows1252.h"
#include "export/check/FileCheckContext.h"
#include "settings/Installation.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <filesystem>
#include <limits>

namespace lrf {

using namespace Qt::StringLiterals;

namespace check {

// A file's bytes as the report shows them: control bytes (NUL, ESC...) escaped, never copied raw, and a
// long text cut short, so that no file can disturb the terminal or swell the report.
QString KeyText(std::string_view key) {
    constexpr qsizetype kShown = 60;
    const QString text = FromWindows1252(key.substr(0, 2 * kShown));
    QString shown;
    for (const QChar c : text) {
        if (shown.size() >= kShown)
            return shown + u"... (%1 bytes)"_s.arg(key.size());
        if (c.category() == QChar::Other_Control)
            shown += u"\\x"_s + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown;
}

// Callers keep their sums within a Currency's range (the reading bounds each file's amounts).
Currency FromCents(std::int64_t cents) {
    return Currency::FromUnits(cents * 100);
}

QString CentsDisplay(std::int64_t cents) {
    const bool negative = cents < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(cents + 1)) + 1 : static_cast<std::uint64_t>(cents);
    QString whole = QString::number(magnitude / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, u'.');
    return (negative && magnitude != 0 ? u"-"_s : QString()) + whole + u',' +
           QString::number(magnitude % 100).rightJustified(2, u'0');
}

// Rounded to the cent, with the thousands marked: the report is read, not loaded.
QString MoneyDisplay(Currency value) {
    const std::int64_t units = value.Units();
    const bool negative = units < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(units + 1)) + 1 : static_cast<std::uint64_t>(units);
    const auto cents = static_cast<std::int64_t>(magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0));
    return CentsDisplay(negative ? -cents : cents);
}

CheckFinding Finding(FileIndex file, QString text, QStringList rows) {
    return {{}, CheckKind::Error, FileName(file), std::move(text), std::move(rows)};
}

CheckFinding Finding(QString text, QStringList rows) {
    return {{}, CheckKind::Error, {}, std::move(text), std::move(rows)};
}

namespace {

FileSummary Summary(const CheckContext& context, FileIndex file) {
    const FileOnDisk& disk = context.files[file];
    const FileLayout& layout = Layout(file);
    FileSummary summary;
    summary.fileName = FileName(file);
    summary.present = disk.present;
    summary.lines = disk.lineCount;
    summary.checked = QString::fromUtf8(layout.checked);
    if (disk.Usable()) {
        std::int64_t cents = 0;
        for (const FileLine& line : disk.lines)
            for (int amount : layout.totalAmounts)
                if (amount >= 0 && static_cast<std::size_t>(amount) < line.cents.size())
                    cents += line.cents[static_cast<std::size_t>(amount)];
        summary.fileAmount = FromCents(cents);
    }
    if (const auto& expected = context.figures.expected[file]) {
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

QString PathText(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

QString Entities(const CheckRequest& request) {
    QStringList ticked;
    for (const EntityItem& item : request.entities)
        if (item.ticked)
            ticked << QString::fromStdString(item.text);
    return ticked.isEmpty() ? u"todas"_s : ticked.join(u"; "_s);
}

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
    unsigned wanted = 0, usable = 0;
    for (std::size_t f = 0; f < kFileCount; ++f) {
        wanted |= context.files[f].wanted ? 1u << f : 0u;
        usable |= context.files[f].Usable() ? 1u << f : 0u;
    }
    if (check.fromDatabase)
        usable = wanted;
    unsigned missing = 0;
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
        if (!anyAsked)
            missing = all;
    }
    // Figures the database did not give: E04 says why, and a check that compares them says it lacked them.
    unsigned unknown = 0;
    if (check.figures)
        for (std::size_t f = 0; f < kFileCount; ++f)
            if ((check.fromDatabase ? context.files[f].wanted : context.files[f].Usable()) &&
                !context.figures.failure[f].isEmpty() &&
                (needs[0] == kEachFile ||
                 std::ranges::any_of(needs, [f](unsigned set) { return (set & (1u << f)) != 0; })))
                unknown |= 1u << f;
    if (missing == 0 && unknown == 0)
        return {};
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

int CheckReport::Errors() const {
    return static_cast<int>(std::ranges::count(findings, CheckKind::Error, &CheckFinding::kind));
}

int CheckReport::Warnings() const {
    return static_cast<int>(std::ranges::count(findings, CheckKind::Warning, &CheckFinding::kind));
}

CheckReport CheckFiles(const CheckRequest& request, TCRSQLConnection& connection,
                       const RegionalSettings& regional) {
    using namespace check;
    CheckContext context{request, regional, {}, {}};
    ReadFiles(context);
    ReadFigures(context, connection);

    CheckReport report;
    report.title = u"Conferência dos arquivos - "_s + Bimester(request);
    const Period& period = request.period;
    report.folderText = request.folderText;
    report.saveFileName = u"Conferencia_%1_%2bim.txt"_s.arg(period.month1Start.year()).arg(request.bimester);
    report.heading << u"Instalação: "_s + PathText(SettingsFilePath())
                   << u"Banco de dados: "_s + QString::fromStdString(connection.Param("Database"))
                   << u"Exercício: %1"_s.arg(period.month1Start.year())
                   << u"Bimestre: %1º (%2 e %3)"_s.arg(request.bimester)
                          .arg(MonthName(period.month1Start), MonthName(period.month2Start))
                   << u"Entidades: "_s + Entities(request) << u"Pasta: "_s + request.folderText
                   << u"Conferido em: "_s + QDateTime::currentDateTime().toString(u"dd/MM/yyyy HH:mm:ss"_s);
    if (const QString notice = DecimalSeparatorNotice(regional); !notice.isEmpty())
        report.heading << notice;
    for (const CheckDefinition& definition : CheckTable()) {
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
        for (CheckFinding& finding : output.findings) {
            finding.id = definition.id;
            finding.kind = definition.kind;
            report.findings.push_back(std::move(finding));
        }
        if (const QString note = NotCompared(context, definition); !note.isEmpty())
            output.notes << note;
        for (const QString& note : output.notes)
            report.notes.push_back({definition.id, note});
    }
    for (std::size_t f = 0; f < kFileCount; ++f) {
        if (!context.files[f].wanted)
            continue;
        if (!context.files[f].Usable())
            report.notRead << FileName(static_cast<FileIndex>(f));
        FileSummary summary = Summary(context, static_cast<FileIndex>(f));
        for (const CheckFinding& finding : report.findings) {
            if (finding.fileName != summary.fileName)
                continue;
            if (finding.kind == CheckKind::Error)
                summary.status = FileSummary::Status::Error;
            else if (summary.status == FileSummary::Status::Ok)
                summary.status = FileSummary::Status::Warning;
        }
        report.files.push_back(std::move(summary));
    }
    return report;
}

namespace {

QString StatusText(FileSummary::Status status) {
    switch (status) {
    case FileSummary::Status::Ok:
        return u"OK"_s;
    case FileSummary::Status::Warning:
        return u"AVISO"_s;
    case FileSummary::Status::Error:
        return u"ERRO"_s;
    }
    return {};
}

QString Amount(const std::optional<Currency>& value) {
    return value ? check::MoneyDisplay(*value) : u"-"_s;
}

} // namespace

QString CheckReport::Text() const {
    QStringList out;
    out << title;
    out += heading;
    out << QString();
    out << u"Arquivo       Linhas  Conferido                     No arquivo          No banco  Situação"_s;
    for (const FileSummary& file : files) {
        out << file.fileName.leftJustified(12) + u' ' +
                   (file.present ? QString::number(file.lines) : u"-"_s).rightJustified(7) + u"  "_s +
                   file.checked.leftJustified(24) + Amount(file.fileAmount).rightJustified(17) +
                   Amount(file.databaseAmount).rightJustified(18) + u"  "_s + StatusText(file.status);
    }
    out << QString();
    out << u"Erros: %1   Avisos: %2"_s.arg(Errors()).arg(Warnings());
    if (files.empty())
        out << u"Nenhum arquivo marcado: nada a conferir."_s;
    else if (!notRead.isEmpty())
        out << u"Os arquivos NÃO podem ser enviados: não foram lidos "_s + notRead.join(u", "_s) +
                   u"; corrija os erros abaixo e exporte de novo."_s;
    else if (CanSend())
        out << (Warnings() == 0 ? u"Os arquivos podem ser enviados."_s
                                : u"Os arquivos podem ser enviados; veja antes os avisos abaixo."_s);
    else
        out << u"Os arquivos NÃO podem ser enviados: corrija os erros abaixo e exporte de novo."_s;

    out << QString() << u"Detalhes"_s;
    for (const check::CheckDefinition& definition : check::CheckTable()) {
        const auto count = std::ranges::count(findings, definition.id, &CheckFinding::id);
        const bool leftAside = std::ranges::find(notes, definition.id, &CheckNote::id) != notes.end();
        // Never "OK" for what a check could not compare.
        const QString result = count > 0   ? (definition.kind == CheckKind::Error ? u"ERRO"_s : u"AVISO"_s)
                               : leftAside ? u"-"_s
                                           : u"OK"_s;
        out << QString::fromLatin1(definition.id.data(), static_cast<qsizetype>(definition.id.size())) +
                   u' ' + result.leftJustified(6) + QString::fromUtf8(definition.text);
        for (const CheckFinding& finding : findings) {
            if (finding.id != definition.id)
                continue;
            out << u"    "_s + (finding.fileName.isEmpty() ? QString() : finding.fileName + u": "_s) +
                       finding.text;
            for (const QString& row : finding.rows)
                out << u"        "_s + row;
        }
        for (const CheckNote& note : notes)
            if (note.id == definition.id)
                out << u"    "_s + note.text;
    }
    return out.join(u'\n') + u'\n';
}

} // namespace lrf
