#pragma once
// Qt's own texts (the standard buttons, "Show Details...", the file dialogs) in Portuguese, as the rest
// of both programs speaks.
class QCoreApplication;
class QTranslator;

namespace lrf {

// Installs Qt's pt_BR translations on `application`, which owns the translator returned; nullptr when
// they are not on this machine (the texts then stay in English).
QTranslator* LoadQtTranslations(QCoreApplication& application);

// Qt's own notices ("QStandardPaths: XDG_RUNTIME_DIR not set...", font and platform warnings) are in
// English and about Qt, not about the run: kept from the terminal and from a cron mail. Called before the
// application object, which gives some of them.
void KeepQtNoticesFromUser();

} // namespace lrf
