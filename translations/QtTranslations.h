#pragma once
// Qt's own texts (the standard buttons, "Show Details...", the file dialogs) in Portuguese, as the rest
// of both programs speaks.
class QCoreApplication;
class QTranslator;

namespace lrf {

// Installs Qt's pt_BR translations on `application`, which owns the translator returned; nullptr when
// they are not on this machine (the texts then stay in English).
QTranslator* LoadQtTranslations(QCoreApplication& application);

} // namespace lrf
