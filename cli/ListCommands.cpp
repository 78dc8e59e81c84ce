// lrf-export's listings: the entity list, and the runs the history keeps; and the mark of a run as sent.
#include "Commands.h"
#include "export/base/Windows1252.h"

#include <QDir>

namespace lrf::cli {

using namespace Qt::StringLiterals;

namespace {

// The date reads dd/MM/yyyy. ", protocolo " and the protocol follow only when a protocol was
// given.
QString SentText(const history::SentMark& mark) {
    return u"enviada em "_s + mark.date.toString(u"dd/MM/yyyy"_s) +
           (mark.protocol.isEmpty() ? QString() : u", protocolo "_s + mark.protocol);
}

} // namespace

int ListEntitiesCommand(RunSession& session, const Options&) {
    const EntityList& list = session.Entities();
    for (const Entity& entity : list.entities)
        PrintLine(ControlsShown(QString::fromStdString(EntityLine(entity, list.codeWidth))));
    return kExitSuccess;
}

// What the history keeps of this database and year, newest first.
int ListHistoryCommand(RunSession& session, const Options&) {
    PrintLine(u"Histórico: "_s + QDir::toNativeSeparators(session.HistoryFolder()));
    const std::vector<history::KeptRun> runs = session.KeptRuns();
    // An empty history is still a success, with the history folder already printed above.
    if (runs.empty()) {
        PrintLine(u"Nenhuma exportação guardada deste banco e exercício."_s);
        return kExitSuccess;
    }
    // The headings line up with the padded columns of the rows below.
    PrintLine(u"Bimestre  Gravado em           Conferência       Arquivos  Entidades"_s);
    for (const history::KeptRun& run : runs) {
        // Remarks are joined with "; " inside one pair of parentheses, and left out when there are
        // none.
        QStringList remarks;
        if (run.mark)
            remarks << SentText(*run.mark);
        if (!run.markFault.isEmpty())
            remarks << u"marca de envio desconsiderada: "_s + run.markFault;
        if (!run.fault.isEmpty())
            remarks << u"não está inteira: "_s + run.fault;
        // The reference run is described differently depending on whether it carries a sent mark.
        if (run.reference)
            remarks << (run.mark ? u"a que conta como enviada"_s
                                 : u"não marcada como enviada; a conferência a toma como a enviada"_s);
        // The verdict is padded to 18 characters and the file count right-aligned in 8, to keep
        // the columns under the headings.
        PrintLine(ControlsShown(
            u"%1º        "_s.arg(run.identity.bimester) + run.time.toString(u"dd/MM/yyyy HH:mm:ss"_s) +
            u"  "_s + run.verdict.leftJustified(18) + QString::number(run.files.size()).rightJustified(8) +
            u"  "_s + run.identity.entities +
            (remarks.isEmpty() ? QString() : u"  ("_s + remarks.join(u"; "_s) + u')')));
    }
    return kExitSuccess;
}

// --marcar-enviado: the newest run kept of the bimester and selection, marked as sent today.
int MarkSentCommand(RunSession& session, const Options& options) {
    EntitySelection selection;
    // A code missing from the list is a usage error, so nothing is marked.
    if (const auto missing = session.SelectCodes(options.entityCodes, selection))
        return UsageFailure(u"entidade %1 não encontrada na lista de entidades"_s.arg(*missing));
    history::KeptRun marked;
    if (const auto failure = session.MarkSent(options.bimester, selection, options.protocol, &marked)) {
        PrintError(u"lrf-export: "_s + ControlsShown(failure->reason));
        // A refusal caused by the user's choices exits as a usage error, and any other failure as
        // a run error.
        return failure->usersChoice ? kExitUsage : kExitRunError;
    }
    PrintLine(ControlsShown(u"%1º bimestre: a exportação de %2 (entidades: %3) foi marcada como %4."_s.arg(
        QString::number(options.bimester), marked.time.toString(u"dd/MM/yyyy HH:mm:ss"_s),
        marked.identity.entities, SentText(*marked.mark))));
    return kExitSuccess;
}

} // namespace lrf::cli
