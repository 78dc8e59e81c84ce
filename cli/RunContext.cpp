/*
 * Builds the one-line heading of an export run from the request and the time given. The bimester
 * gives the two month names, and the whole line passes through ControlsShown.
 */
#include "RunContext.h"

#include "export/base/Period.h"
#include "export/base/Windows1252.h"

#include <QStringList>

namespace lrf::cli {

using namespace Qt::StringLiterals;

QString RunContextLine(const JobRequest& request, const QDateTime& when) {
    const int bimester = request.bimester;
    // Bimester b covers months 2b-1 and 2b: bimester 2 gives months 3 and 4.
    return ControlsShown(u"Exportação de "_s + when.toString(u"dd/MM/yyyy HH:mm:ss"_s) + u" - "_s +
                         QString::number(bimester) + u"º bimestre ("_s + MonthName(2 * bimester - 1) +
                         u" e "_s + MonthName(2 * bimester) + u") de "_s + request.fiscalYear +
                         u" - entidades: "_s + request.entities.Text() + u" - pasta: "_s +
                         request.folderText);
}

} // namespace lrf::cli
