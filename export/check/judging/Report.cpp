// The report an accountant reads before sending the files: its verdict, counts and text, and the small
// texts every check shares (money, days, codes).
#include "export/base/Windows1252.h"
#include "export/check/judging/Judging.h"

#include <algorithm>
#include <utility>

namespace lrf {

using namespace Qt::StringLiterals;

namespace check {

// Always an error, tagged with the file's name; the first and last members (id and causes, going
// by how the report reads findings) are left empty.
CheckFinding Finding(FileIndex file, QString text, QStringList rows) {
    return {{}, CheckKind::Error, FileName(file), std::move(text), std::move(rows), {}};
}

// Without a file name the finding's line has no "name: " prefix, and Text counts it in the "Sem
// arquivo" row instead of under a file.
CheckFinding Finding(QString text, QStringList rows) {
    return {{}, CheckKind::Error, {}, std::move(text), std::move(rows), {}};
}

} // namespace check

// An out-of-range kind falls past the switch and gives an empty word.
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

// A file not read is an error whatever its counts. Otherwise the first kind in enum order with a
// nonzero count wins, so enum order is taken as severity: counts {0, 2, 5} give kind 1. All zero
// gives nullopt, which FileStatusWord shows as "OK".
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

// The order of the tests decides the verdict. With no files it is NothingChecked even when
// findings exist. Any unread file or any error then makes it NotSendable before pendings are
// looked at.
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
    case Verdict::Pending: {
        // A bimester already sent that changed is resent on its own; this one may go when nothing else
        // is pending.
        const auto sentBefore = [](std::string_view id) { return id.starts_with('R'); };
        // Pendings of checks whose id starts with 'R' belong to bimesters already sent and are
        // left out. With 3 pendings, 2 of them from R checks, ownPendings is 1.
        const auto ownPendings =
            Pendings() - static_cast<int>(std::ranges::count_if(findings, [&](const auto& f) {
                return f.kind == CheckKind::Pending && sentBefore(f.id);
            }));
        // A cause counts as this bimester's own when at least one of its checks is not an R check.
        // A cause explained only by R checks is left out.
        const auto ownCauses = std::ranges::count_if(
            causes, [&](const CheckCause& cause) { return !std::ranges::all_of(cause.checks, sentBefore); });
        QString resendText;
        if (!resend.empty()) {
            QStringList names;
            for (const int bimester : resend)
                names << u"%1º"_s.arg(bimester);
            // One bimester gives the singular sentence. Several are joined as "1º, 2º e 3º": all
            // but the last with commas, then the last after "e".
            resendText =
                resend.size() == 1
                    ? u"o %1 bimestre, já enviado, mudou na contabilidade: reenvie-o ao TCE (retificação)"_s
                          .arg(names.front())
                    : u"os bimestres %1 e %2, já enviados, mudaram na contabilidade: reenvie-os ao TCE "
                      u"(retificação)"_s.arg(names.mid(0, names.size() - 1).join(u", "_s), names.back());
        }
        // What differs from this bimester's own copy sent is what its retificação corrects.
        const QString retificationText =
            retification == 0
                ? QString()
                : u"estes arquivos diferem da cópia do %1º bimestre já enviada (veja O que corrigir): "
                  u"enviá-los é uma retificação"_s.arg(retification);
        // With no own pendings the files may go. The message then only adds the retificação or the
        // resend of earlier bimesters; when both exist the next branch tells both.
        if (ownPendings == 0 && resendText.isEmpty() && !retificationText.isEmpty())
            return u"Os arquivos deste bimestre podem ser enviados; "_s + retificationText + u'.';
        if (ownPendings == 0 && !resendText.isEmpty())
            return u"Os arquivos deste bimestre podem ser enviados; mas "_s + resendText +
                   (retificationText.isEmpty() ? u"."_s : u"; e "_s + retificationText + u'.');
        // Own pendings remain here, and the text asks for correction first. The resend and
        // retificação sentences follow, each after "; e ".
        QString text =
            u"Os arquivos conferem com a contabilidade, mas ela tem %1 pendência(s) que o TCE deve "
            u"apontar"_s.arg(ownPendings);
        if (ownCauses > 0)
            text += u" (%1 causa(s) a corrigir, em O que corrigir)"_s.arg(ownCauses);
        text += u": corrija-as e exporte de novo antes de enviar"_s;
        for (const QString& more : {resendText, retificationText})
            if (!more.isEmpty())
                text += u"; e "_s + more;
        return text + u'.';
    }
    case Verdict::Sendable:
        // Sendable still mentions observations when there are any, by their count.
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

namespace {

// An absent amount is shown as "-", so columns keep their width.
QString Amount(const std::optional<Currency>& value) {
    return value ? check::MoneyDisplay(*value) : u"-"_s;
}

// The id's bytes are read as Latin-1, one character per byte.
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

// Each count is right-justified in 7 characters to sit under the header's "  Erros", "  Pend." and
// "   Obs." columns, each 7 wide.
QString CountColumns(const std::array<int, kKindCount>& counts) {
    QString text;
    for (const int count : counts)
        text += QString::number(count).rightJustified(7);
    return text;
}

} // namespace

QString CauseLine(const CheckCause& cause) {
    return (cause.entity.isEmpty() ? QString() : cause.entity + u": "_s) + cause.text + u". Explica "_s +
           Ids(cause.checks) + u". Onde corrigir: "_s + cause.mend + u'.';
}

QString FindingLine(const CheckFinding& finding) {
    QString line = (finding.fileName.isEmpty() ? QString() : finding.fileName + u": "_s) + finding.text;
    if (!finding.causes.empty())
        line += u" (veja O que corrigir: "_s + CauseNumbers(finding.causes) + u')';
    return line;
}

QString FileIdentityLine(const FileSummary& file) {
    // Without a size, the file was either present but not read whole or not in the folder. The
    // present flag picks which.
    if (!file.size)
        return file.fileName + (file.present ? u": não foi lido inteiro"_s : u": não está na pasta"_s);
    QString bytes = QString::number(*file.size);
    // Dots group the digits in threes from the right: 1234567 gets a dot at 4, then at 1, giving
    // "1.234.567".
    for (qsizetype at = bytes.size() - 3; at > 0; at -= 3)
        bytes.insert(at, u'.');
    return u"%1: %2 bytes, SHA-256 %3"_s.arg(file.fileName, bytes, file.sha256);
}

QString FileStatusWord(const FileSummary& file) {
    const auto level = file.Level();
    return level ? KindWord(*level) : u"OK"_s;
}

// The sections come in this order: title and heading, verdict and counts, causes, the file table,
// file identities, then details per check. Every line passes through ControlsShown last.
QString CheckReport::Text() const {
    QStringList out;
    out << title;
    out += heading;
    out << QString() << VerdictText() << CountsText();

    if (!causes.empty()) {
        out << QString() << u"O que corrigir"_s;
        for (const CheckCause& cause : causes) {
            out << u"%1. "_s.arg(cause.number, 3) + CauseLine(cause);
            for (const QString& row : cause.rows)
                out << u"        "_s + row;
        }
    }

    out << QString();
    out << u"Arquivo       Linhas  Conferido                     No arquivo  Na contabilidade  "
           u"  Erros  Pend.   Obs.  Situação"_s;
    // Findings with no file name are counted by kind. They get a "Sem arquivo" row only when some
    // count is nonzero.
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
    // The padding 12+1+7+2+24+17+18+2 = 83 is the width of a file row before its counts, so these
    // counts line up with the file rows'.
    if (withoutFile != std::array<int, kKindCount>{})
        out << u"Sem arquivo"_s.leftJustified(12 + 1 + 7 + 2 + 24 + 17 + 18 + 2) + CountColumns(withoutFile);
    out << u"Total"_s.leftJustified(12 + 1 + 7 + 2 + 24 + 17 + 18 + 2) +
               CountColumns({Errors(), Pendings(), Observations()});
    out << QString() << kFileIdentityHeading;
    for (const FileSummary& file : files)
        out << u"  "_s + FileIdentityLine(file);

    out << QString() << u"Detalhes"_s;
    // The note on items without an economic category is printed once if any finding's text or rows
    // mention kNoCategory.
    if (std::ranges::any_of(findings, [](const CheckFinding& f) {
            return f.rows.join(u'\n').contains(check::kNoCategory) || f.text.contains(check::kNoCategory);
        }))
        out << check::kNoCategory + u": fichas sem categoria econômica; em "_s +
                   check::FileName(check::kExecution.byCategory) +
                   u" elas dão uma só linha, de código "
                   u"vazio e com todos os valores zerados: o empenhado e o liquidado nelas não chegam ao TCE"_s;
    bool sentHeading = false;
    for (const CheckSummary& check : checks) {
        // std::exchange sets the flag while returning its old value. The sent-bimesters heading
        // therefore appears once, before the first check that has sentBimesters set.
        if (check.sentBimesters && !std::exchange(sentHeading, true))
            out << QString() << kSentBimestersHeading;
        out << Id(check.id) + u' ' + check.result.leftJustified(15) + check.text;
        // Findings are matched to checks by id. A finding whose id matches no check in checks is
        // not printed among the details.
        for (const CheckFinding& finding : findings) {
            if (finding.id != check.id)
                continue;
            out << u"    "_s + FindingLine(finding);
            for (const QString& row : finding.rows)
                out << u"        "_s + row;
        }
        // Notes follow the check's findings, indented like them but without the rows' deeper
        // indent.
        for (const CheckNote& note : notes)
            if (note.id == check.id)
                out << u"    "_s + note.text;
    }
    for (QString& line : out)
        line = ControlsShown(line);
    // The report ends with a newline after its last line.
    return out.join(u'\n') + u'\n';
}

} // namespace lrf
