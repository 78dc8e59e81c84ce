#include "translations/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace lrf {

QTranslator* LoadQtTranslations(QCoreApplication& application) {
    // Owned by the application, so it lives as long as the texts it translates.
    auto* translator = new QTranslator(&application);
    // Debian's qt6-translations-l10n, or the translations folder beside Qt on Windows.
    if (!translator->load(QStringLiteral("qtbase_pt_BR"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    // Qt's dialogs write dates, sizes and file types in the default locale's words ("13 Dec",
    // "plain text document"). The program's own figures follow QLocale::system(), which this leaves alone.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return translator;
}

void KeepQtNoticesFromUser() {
    // The programs write their own messages themselves; every message through Qt's handler is Qt's. Only
    // a fatal one is still said, as the program then ends.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtFatalMsg)
            return;
        std::fputs(message.toLocal8Bit().constData(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    });
}

} // namespace lrf
