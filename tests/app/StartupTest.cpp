// Start-up: the driver check, the probe, the opening of the connection, and what the operator is told.
#include "AppFixtures.h"
#include "AppTestRegistry.h"

#include "app/BuildInfo.h"
#include "app/HandlerGuard.h"
#include "app/PackForm.h"
#include "app/Principal.h"
#include "database/Startup.h"
#include "settings/Installation.h"
#include "translations/QtTranslations.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QTranslator>
#include <filesystem>
#include <fstream>

using lrf::StartupResult;
using Outcome = lrf::StartupResult::Outcome;
// Checks the program's start-up: the Qt translations it loads, the fixed missing-driver message,
// the outcome StartUp reports for each pair of driver folder and settings file, and the boxes the
// main window raises while it is built. It also covers the helpers that shape error text, read the
// design switch and format the file version. Each data-driven slot has an `_data` slot whose rows
// it reads with QFETCH. The settings file is switched per test and cleared in cleanup. The window
// tests read what each shown message box had (caption, icon, text, details) from the boxes a
// BoxCloser recorded; these two declarations let Outcome and std::string be table columns.
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(std::string)

namespace {

// A folder of its own holding `driverBytes` as DBEXPIDA.dll (in capitals), or no driver file at all.
std::string FolderWithDriver(const std::string& name, const char* driverBytes) {
    // Each name gets its own folder, and any earlier one is removed first, so a driver written for
    // one row or run never lingers into another that expects none.
    const std::filesystem::path folder = std::filesystem::path(LRF_TEST_TMP) / ("app-driver-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A null pointer leaves the folder empty, which is the driver-missing case. The damaged row
    // expects OpenFailed rather than DriverMissing, so this capitalised name counts as present.
    if (driverBytes != nullptr)
        std::ofstream(folder / "DBEXPIDA.DLL", std::ios::binary) << driverBytes;
    // The trailing slash lets callers append a file name directly, as the connected check does
    // with folder + "dbexpida.dll".
    return folder.string() + "/";
}

// The message constants separate lines with carriage returns, and the boxes are expected to show
// newlines instead, so expected texts go through this before comparing.
QString Lines(const char* message) {
    return QString::fromUtf8(message).replace(u'\r', u'\n');
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function, so no installation chosen by one test is still in use in the
    // next.
    void cleanup() { lrf::UseSettingsFile({}); }

    // Qt's own buttons, as both programs load them: the error box's details button, a dialog's buttons.
    void qtOwnTextsArePortuguese() {
        // Taken before loading so the default locale can be put back once the translator is gone,
        // keeping later tests off the locale the load leaves.
        const QLocale before;
        QTranslator* translator = lrf::LoadQtTranslations(*QCoreApplication::instance());
        // A null translator means the Qt translation files were not found, and the message names
        // the package to install.
        QVERIFY2(translator != nullptr, "qt6-translations-l10n is not installed");
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Erro"), QStringLiteral("texto"),
                        QMessageBox::Ok);
        // Setting detailed text is what gives the box its details button, whose caption is among
        // those checked.
        box.setDetailedText(QStringLiteral("motivo"));
        QStringList texts;
        for (const QAbstractButton* button : box.findChildren<QAbstractButton*>())
            texts << button->text();
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save | QDialogButtonBox::Open);
        for (const QAbstractButton* button : buttons.buttons())
            texts << button->text();
        // The file dialog's column of file types.
        texts << QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment();
        // The translator is removed and freed before any check, so a failing QVERIFY cannot leave
        // it installed for later tests.
        QCoreApplication::removeTranslator(translator);
        delete translator;
        QLocale::setDefault(before);
        // On failure every collected caption is printed, joined by '|'.
        QVERIFY2(texts.contains(QStringLiteral("Mostrar detalhes...")), qPrintable(texts.join(u'|')));
        for (const char* text : {"Cancelar", "Salvar", "Abrir", "Documento de Texto"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts.join(u'|')));
    }

    void missingDriverMessage() {
        const QString message = QString::fromUtf8(lrf::kMissingDriverMessage);
        // The message is exactly 255 characters, with five carriage returns splitting it into six
        // pieces and no newline at all.
        QCOMPARE(message.size(), 255);
        QCOMPARE(message.split(u'\r').size(), 6);
        QVERIFY(!message.contains(u'\n'));
        QVERIFY(message.startsWith(QStringLiteral("Um arquivo DLL necessário")));
        QVERIFY(message.contains(QStringLiteral("(DBEXPIDA.dll) !!! \r\rSOLUÇÃO:\r")));
        QVERIFY(message.contains(QStringLiteral("marque a opção \"Biblioteca para Conexão (I)\" .\r\r")));
        QVERIFY(message.endsWith(QStringLiteral("\rO Sistema será finalizado.")));
    }

    // StartUp itself, for every outcome. The probe takes the driver of this build; `Conexao` the driver
    // file in the folder given, so a damaged file there makes only the opening fail.
    void outcomes_data() {
        QTest::addColumn<std::string>("folder");
        QTest::addColumn<std::string>("settings");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<std::string>("fiscalYear");
        // Rows expect the "nodatabase" installation to have no database file. Its year, 2031, is
        // still reported, so the fiscal year comes from the settings even when the database is
        // absent.
        const std::string good = lrf::test::EntitiesInstallation();
        const std::string noDatabase = lrf::test::MakeInstallation("nodatabase", "2031", false, {});
        QTest::newRow("connected") << lrf::test::DriverFolder() << good << Outcome::Connected
                                   << std::string("2024");
        QTest::newRow("driver missing")
            << FolderWithDriver("missing", nullptr) << good << Outcome::DriverMissing << std::string();
        QTest::newRow("database missing")
            << lrf::test::DriverFolder() << noDatabase << Outcome::DatabaseNotFound << std::string("2031");
        // A settings file that does not exist also yields DatabaseNotFound, but with no fiscal
        // year.
        QTest::newRow("no settings file")
            << lrf::test::DriverFolder() << std::string(LRF_TEST_TMP "/app-none/Korv.ini")
            << Outcome::DatabaseNotFound << std::string();
        // The file exists but is not a loadable module. The probe uses the build's own driver and
        // passes, so only the opening fails, after the year 2024 is already known.
        QTest::newRow("damaged driver") << FolderWithDriver("damaged", "not a module") << good
                                        << Outcome::OpenFailed << std::string("2024");
    }
    void outcomes() {
        QFETCH(std::string, folder);
        QFETCH(std::string, settings);
        QFETCH(Outcome, outcome);
        QFETCH(std::string, fiscalYear);
        lrf::UseSettingsFile(settings);
        lrf::TCRSQLConnection conexao;
        // The connection starts with its design-time properties; StartUp then sets the library and
        // database from the folder and settings.
        lrf::ApplyDesignTimeSettings(conexao);
        const StartupResult result = lrf::StartUp(conexao, folder);
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.fiscalYear, fiscalYear);
        // Only the Connected outcome leaves the connection open.
        QCOMPARE(conexao.Connected(), outcome == Outcome::Connected);
        // openError is filled only on OpenFailed, while reason is filled only for DriverMissing
        // and DatabaseNotFound.
        QCOMPARE(result.openError.empty(), outcome != Outcome::OpenFailed);
        QCOMPARE(result.reason.empty(), outcome == Outcome::Connected || outcome == Outcome::OpenFailed);
        if (outcome == Outcome::Connected) {
            // The library name is the folder plus the lowercase file name, and the vendor library
            // is fixed.
            QCOMPARE(conexao.LibraryName, folder + "dbexpida.dll");
            QCOMPARE(conexao.VendorLib, std::string("gds32.DLL"));
            // The database is the settings file's folder plus ARQ<year>/KORV<year>.FDB; for 2024
            // that is .../ARQ2024/KORV2024.FDB.
            QCOMPARE(conexao.Param("DataBase"),
                     std::filesystem::path(settings).parent_path().string() + "/ARQ2024/KORV2024.FDB");
        }
    }

    // A database that another program holds (here isql, through the embedded engine): the message stays
    // the fixed one, and the engine's reason is in the box's details.
    void databaseInUseSaysWhy() {
        // This installation has its database created, holding one table, so the file exists and
        // can be held open.
        const std::string settings = lrf::test::MakeInstallation(
            "in-use", "2024", true, {"CREATE TABLE TABEMPRESA (EMPRESA INTEGER, NOME VARCHAR(60))"});
        const QString database = QString::fromStdString(
            (std::filesystem::path(settings).parent_path() / "ARQ2024" / "KORV2024.FDB").string());
        QProcess holder;
        // isql-fb opens the database file through the embedded engine as SYSDBA, in quiet mode.
        holder.start(QStringLiteral("isql-fb"),
                     {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), database});
        QVERIFY(holder.waitForStarted());
        holder.write("SELECT 'held' FROM RDB$DATABASE;\n");
        QByteArray said;
        // Output is read until the query's "held" comes back, which shows isql has the database
        // open. Each wait is up to 20 s, and a timeout reports what was read plus stderr.
        while (!said.contains("held")) {
            QVERIFY2(holder.waitForReadyRead(20000), (said + holder.readAllStandardError()).constData());
            said += holder.readAllStandardOutput();
        }

        lrf::UseSettingsFile(settings);
        lrf::test::BoxCloser closer;
        // The window is built while isql still holds the file. The box is already recorded once
        // construction returns.
        lrf::TFrmPrincipalLRF window(lrf::test::DriverFolder());
        // Closing isql's input lets it finish, and the wait keeps it from outliving the test.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(20000));
        QVERIFY(!window.StartedUp());
        QCOMPARE(closer.boxes.size(), std::size_t(1));
        // The text is still the fixed database-not-found message. The engine's reason, naming a
        // lock and the file's path, goes only into the details.
        QCOMPARE(closer.boxes[0].text, Lines(lrf::kDatabaseNotFoundMessage));
        QVERIFY2(closer.boxes[0].detailedText.contains(QStringLiteral("lock")),
                 qPrintable(closer.boxes[0].detailedText));
        QVERIFY2(closer.boxes[0].detailedText.contains(database), qPrintable(closer.boxes[0].detailedText));
    }

    // What the window shows for each outcome, and whether the program goes on.
    void windowStartup_data() {
        QTest::addColumn<std::string>("folder");
        QTest::addColumn<std::string>("settings");
        QTest::addColumn<bool>("startedUp");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail");
        const std::string good = lrf::test::EntitiesInstallation();
        const std::string missing = FolderWithDriver("missing", nullptr);
        // The installation name and year differ from those used in outcomes, so the two tests
        // never share an installation.
        const std::string noDatabase = lrf::test::MakeInstallation("nodatabase2", "2032", false, {});
        // The details name the driver file and the folder searched.
        QTest::newRow("driver missing")
            << missing << good << false << QStringLiteral("Erro na Base de Dados")
            << Lines(lrf::kMissingDriverMessage)
            << QStringLiteral("DBEXPIDA.dll não encontrado em ") + QString::fromStdString(missing);
        // The expected details are a prefix of the engine's I/O error. The system's own line may
        // follow it.
        QTest::newRow("database missing")
            << lrf::test::DriverFolder() << noDatabase << false << QStringLiteral("Erro na Base de Dados")
            << Lines(lrf::kDatabaseNotFoundMessage)
            << QStringLiteral("I/O error during \"open\" operation for file \"") +
                   QString::fromStdString(std::filesystem::path(noDatabase).parent_path().string()) +
                   QStringLiteral("/ARQ2032/KORV2032.FDB\"\n-Error while trying to open file\n-No such file "
                                  "or directory");
        // A failed opening still lets start-up go on, under the program's own caption. An empty
        // text means the box text only has to contain the folder, and an empty detail means the
        // box has no details.
        QTest::newRow("open fails") << FolderWithDriver("damaged", "not a module") << good << true
                                    << QStringLiteral("LRF - TCE-MT") << QString() << QString();
    }
    void windowStartup() {
        QFETCH(std::string, folder);
        QFETCH(std::string, settings);
        QFETCH(bool, startedUp);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        lrf::UseSettingsFile(settings);
        lrf::test::BoxCloser closer;
        lrf::TFrmPrincipalLRF window(folder);
        QCOMPARE(window.StartedUp(), startedUp);
        QCOMPARE(closer.boxes.size(), std::size_t(1));
        QCOMPARE(closer.boxes[0].caption, caption);
        QCOMPARE(closer.boxes[0].icon, QMessageBox::Critical);
        // Rows with no fixed text check that the message mentions the driver folder instead.
        if (!text.isEmpty())
            QCOMPARE(closer.boxes[0].text, text);
        else
            QVERIFY(closer.boxes[0].text.contains(QString::fromUtf8(folder.c_str())));
        // The fixed message stays as the operator knows it; why is in the detailed text (the engine may add
        // the system's own line).
        QVERIFY2(closer.boxes[0].detailedText.startsWith(detail), qPrintable(closer.boxes[0].detailedText));
        // startsWith passes for an empty prefix, so this line is what checks that details are
        // absent exactly when none are expected.
        QCOMPARE(closer.boxes[0].detailedText.isEmpty(), detail.isEmpty());
        // Building the window never shows it, whatever the outcome.
        QVERIFY(!window.isVisible());
        if (startedUp) {
            // The window still opens; with no connection the list cannot be filled and says so.
            window.show();
            // Showing it raises a second box, because the list cannot be filled without a
            // connection, and the list stays empty.
            QCOMPARE(closer.boxes.size(), std::size_t(2));
            QCOMPARE(window.Lista->count(), 0);
            QCOMPARE(window.windowTitle(), QStringLiteral("Exportar LRF Zelvar - TCE-MT"));
        }
    }

    void errorBoxText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // ErrorBoxText adds a full stop unless the text ends in '.', '!' or a line end. A slash or
        // an accented letter still gets one, and empty text stays empty.
        QTest::newRow("letter") << QStringLiteral("Table unknown") << QStringLiteral("Table unknown.");
        QTest::newRow("digit") << QStringLiteral("código 12") << QStringLiteral("código 12.");
        QTest::newRow("quote") << QStringLiteral("'AB' is not a valid integer value")
                               << QStringLiteral("'AB' is not a valid integer value.");
        QTest::newRow("full stop") << QStringLiteral("Já tem ponto.") << QStringLiteral("Já tem ponto.");
        QTest::newRow("exclamation") << QStringLiteral("Erro!") << QStringLiteral("Erro!");
        QTest::newRow("line end") << QStringLiteral("Erro\n") << QStringLiteral("Erro\n");
        QTest::newRow("slash sorts after") << QStringLiteral("C:/") << QStringLiteral("C:/.");
        QTest::newRow("accented") << QStringLiteral("finalizaçã") << QStringLiteral("finalizaçã.");
        QTest::newRow("empty") << QString() << QString();
    }
    void errorBoxText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(lrf::ErrorBoxText(message), shown);
    }

    // An error's text is the program's own UTF-8, or bytes the database gave in its Windows-1252.
    void errorMessageText_data() {
        QTest::addColumn<QByteArray>("what");
        QTest::addColumn<QString>("text");
        // ErrorMessageText keeps valid UTF-8 and reads anything else as Windows-1252, so byte 0x80
        // becomes € and the cut-short "a\xC3" becomes "aÃ".
        QTest::newRow("ascii") << QByteArray("Table unknown") << QStringLiteral("Table unknown");
        QTest::newRow("utf-8") << QByteArray("'\xC3\xA9' is not a valid integer value")
                               << QStringLiteral("'é' is not a valid integer value");
        QTest::newRow("windows-1252")
            << QByteArray("Field 'EMPRESA': 'C\xE2mara' is not a valid integer value")
            << QStringLiteral("Field 'EMPRESA': 'Câmara' is not a valid integer value");
        QTest::newRow("windows-1252 euro") << QByteArray("valor \x80 1") << QStringLiteral("valor € 1");
        QTest::newRow("utf-8 cut short") << QByteArray("a\xC3") << QStringLiteral("aÃ");
        // No bytes give an empty string.
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void errorMessageText() {
        QFETCH(QByteArray, what);
        QFETCH(QString, text);
        QCOMPARE(lrf::ErrorMessageText(what.constData()), text);
    }

    // Only an exact "design" as the first argument opens the package window.
    void designSwitch_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("design");
        // Only argv[1] is compared, exactly and case-sensitively; later arguments are ignored, and
        // no argument means false.
        QTest::newRow("design") << QStringList{QStringLiteral("design")} << true;
        QTest::newRow("design and more")
            << QStringList{QStringLiteral("design"), QStringLiteral("x")} << true;
        QTest::newRow("Design") << QStringList{QStringLiteral("Design")} << false;
        QTest::newRow("DESIGN") << QStringList{QStringLiteral("DESIGN")} << false;
        QTest::newRow("second") << QStringList{QStringLiteral("x"), QStringLiteral("design")} << false;
        QTest::newRow("designer") << QStringList{QStringLiteral("designer")} << false;
        QTest::newRow("none") << QStringList{} << false;
    }
    void designSwitch() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, design);
        // The program name fills argv[0], so the arguments under test start at index 1. The
        // strings in texts are not touched after argv is built, so their c_str pointers stay
        // valid.
        std::vector<std::string> texts{"lrf-tce"};
        for (const QString& argument : arguments)
            texts.push_back(argument.toStdString());
        // Built in a second loop, after texts has stopped growing, because a reallocation would
        // move the strings the pointers refer to.
        std::vector<const char*> argv;
        for (const std::string& text : texts)
            argv.push_back(text.c_str());
        QCOMPARE(lrf::IsDesignSwitch(static_cast<int>(argv.size()), argv.data()), design);
    }

    void fileVersionText_data() {
        QTest::addColumn<uint>("ms");
        QTest::addColumn<uint>("ls");
        QTest::addColumn<QString>("text");
        QTest::newRow("8.21.0.3") << ((8u << 16) | 21u) << 3u << QStringLiteral("8.21.0.3");
        QTest::newRow("10.0.0.12") << (10u << 16) << 12u << QStringLiteral("10.0.0.12");
        QTest::newRow("65535.0.1.0") << (65535u << 16) << (1u << 16) << QStringLiteral("65535.0.1.0");
        QTest::newRow("all high") << 0xFFFFFFFFu << 0xFFFFFFFFu << QStringLiteral("65535.65535.65535.65535");
    }
    void fileVersionText() {
        QFETCH(uint, ms);
        QFETCH(uint, ls);
        QFETCH(QString, text);
        QCOMPARE(lrf::FileVersionText({ms, ls}), text);
    }

    // The version is read from the executable file itself.
    void fileVersionOfExecutables() {
        // The built executable's version must match GetBuildInfo. The driver, a missing file and a
        // file with only the ELF magic all give no version.
        const auto program = lrf::ReadFileVersion(LRF_BIN_DIR "/lrf-tce");
        QVERIFY(program.has_value());
        QCOMPARE(lrf::FileVersionText(*program), QStringLiteral("8.21.0.3"));
        QCOMPARE(lrf::GetBuildInfo(), QStringLiteral("8.21.0.3"));
        QVERIFY(!lrf::ReadFileVersion(LRF_BIN_DIR "/dbexpida.dll").has_value());
        QVERIFY(!lrf::ReadFileVersion(LRF_TEST_TMP "/app-no-such-file").has_value());
        const std::string notElf = LRF_TEST_TMP "/app-not-elf";
        // Split into two literals so the \x7F escape does not take the following "E" and "F" as
        // further hex digits.
        std::ofstream(notElf) << "\x7F"
                                 "ELF but nothing more";
        QVERIFY(!lrf::ReadFileVersion(notElf).has_value());
    }
};

// Registers StartupTest with the app test registry.
LRF_APP_TEST(StartupTest)
#include "StartupTest.moc"
