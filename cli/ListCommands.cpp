// lrf-export's listings: the entity list, and the runs the history keeps.
#include "Commands.h"

#include <QDir>

namespace lrf::cli {

using namespace Qt::StringLiterals;

int ListEntitiesCommand(RunSession& session, const Options&) {
    const EntityList& list = session.Entities();
    for (const Entity& entity : list.entities)
        PrintLine(QString::fromStdString(EntityLine(entity, list.codeWidth)));
    return kExitSuccess;
}

// What the history keeps of this database and year, newest first.
int ListHistoryCommand(RunSession& session, const Options&) {
    PrintLine(u"Histórico: "_s + QDir::toNativeSeparators(session.HistoryFolder()));
    const std::vector<history::KeptRun> runs = session.KeptRuns();
    if (runs.empty()) {
        PrintLine(u"Nenhuma exportação guardada deste banco e exercício."_s);
        return kExitSuccess;
    }
    PrintLine(u"Bimestre  Gravado em           Conferência       Arquivos  Entidades"_s);
    for (const history::KeptRun& run : runs)
        PrintLine(u"%1º        "_s.arg(run.identity.bimester) + run.time.toString(u"dd/MM/yyyy HH:mm:ss"_s) +
                  u"  "_s + run.verdict.leftJustified(18) +
                  QString::number(run.files.size()).rightJustified(8) + u"  "_s + run.identity.entities +
                  (run.sent ? u"  (a que conta como enviada)"_s : QString()));
    return kExitSuccess;
}

} // namespace lrf::cli
