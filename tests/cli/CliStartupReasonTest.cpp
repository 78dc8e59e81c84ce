// lrf-export on installations set up wrong in the ways a new user sets them up: the fixed start-up line,
// exit code 3, and a reason that names the fix.
#include "ExportFixture.h"

#include "database/Startup.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lrf::test {
namespace {

// Each case's folder lies under this scratch folder; the folder is not emptied here, and each test
// clears only its own subfolder.
fs::path Root() {
    return ScratchPath("cli-startup");
}

// How the database file is laid out for a case: none at all, a revenue database, bytes that are
// not Firebird, a link to itself, one held attached by this test, or one whose engine lock folder
// this user cannot write.
enum class Database { None, Revenue, NotFirebird, LinkLoop, InUse, LockFolderNotOurs };

struct StartupCase {
    const char* name;
    // The reason words that a case expects, as Expanded fills them in for that case's folder.
    std::string settings; // Korv.ini's bytes; "{dir}" is the case's folder; empty: no Korv.ini at all
    Database database;
    std::vector<std::string> reasonWords; // "{dir}" as above
    bool settingsThroughLink = false;     // Korv.ini a link to etc/Korv.ini, as the package installs it
};

// Every "{dir}" is replaced by the folder's path, and 5 is the length of "{dir}": for example,
// "{dir}/Korv.ini" with folder /tmp/a becomes "/tmp/a/Korv.ini".
std::string Expanded(std::string text, const fs::path& folder) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, folder.string());
    return text;
}

// The Korv.ini as the package ships it, so the test checks that an unedited installation is told
// to configure ano and Caminho_Base_Dados.
std::string PackageSettings() {
    return ReadBytes(LRF_SOURCE_DIR "/packaging/Korv.ini");
}

class CliStartupReasonTest : public ::testing::TestWithParam<StartupCase> {};

// Builds one wrong installation, runs the program copied into it, and expects exit code 3, no
// standard output, the fixed start-up line, and each reason word on standard error.
TEST_P(CliStartupReasonTest, SaysWhatToFix) {
    const StartupCase& c = GetParam();
    const fs::path folder = Root() / c.name;
    fs::remove_all(folder);
    // ARQ2024 exists in every case, so a case with no database still has the folder that the
    // database path runs through.
    fs::create_directories(folder / "ARQ2024");
    const fs::path database = folder / "ARQ2024" / "KORV2024.FDB";
    // The attachment lives until the test ends, so the database stays held while the program tries
    // to open it.
    std::optional<tools::DatabaseWriter> holder;
    switch (c.database) {
    case Database::None:
        break;
    case Database::Revenue:
    case Database::InUse:
        CreateRevenueTables(database, "NUMERIC(18,4)");
        if (c.database == Database::InUse)
            holder.emplace(tools::DatabaseWriter::Attach(database.string()));
        break;
    case Database::LockFolderNotOurs:
        CreateRevenueTables(database, "NUMERIC(18,4)");
        // The engine's lock folder as another user of the machine leaves it: not writable by this one.
        fs::create_directories(folder / "locks");
        // Read and search for everyone but write for no one, so the engine cannot place its lock
        // files there.
        fs::permissions(folder / "locks", fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::group_read | fs::perms::group_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
        break;
    case Database::NotFirebird:
        // A few bytes that are not a database; the engine reports them as a file smaller than
        // expected.
        WriteBytes(database, "KORV\r\n");
        break;
    case Database::LinkLoop:
        // The relative target is the link's own name, so resolving it loops back onto itself.
        fs::create_symlink("KORV2024.FDB", database);
        break;
    }
    // The program and its driver in a folder of their own, beside the settings file (or none).
    fs::copy_file(LRF_BIN_DIR "/lrf-export", folder / "lrf-export");
    fs::copy_file(LRF_BIN_DIR "/dbexpida.dll", folder / "dbexpida.dll");
    // The real settings go in etc and Korv.ini is a link to them; the expected reason names the
    // etc path, not the link.
    if (c.settingsThroughLink) {
        fs::create_directories(folder / "etc");
        WriteBytes(folder / "etc" / "Korv.ini", Expanded(c.settings, folder));
        fs::create_symlink(folder / "etc" / "Korv.ini", folder / "Korv.ini");
    } else if (!c.settings.empty()) {
        WriteBytes(folder / "Korv.ini", Expanded(c.settings, folder));
    }

    QProcess process;
    QString program = QString::fromStdString((folder / "lrf-export").string());
    // Only a bimester is given, with no --ini, so the program looks for Korv.ini beside itself in
    // the case's folder.
    QStringList arguments{QStringLiteral("--bimestre=1")};
    if (c.database == Database::LockFolderNotOurs) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The Firebird engine takes its lock folder from FIREBIRD_LOCK, which here points at the
        // unwritable folder.
        environment.insert(QStringLiteral("FIREBIRD_LOCK"),
                           QString::fromStdString((folder / "locks").string()));
        process.setProcessEnvironment(environment);
        // Permissions do not hold for root: the program then runs as nobody.
        if (geteuid() == 0) {
            if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
                GTEST_SKIP() << "root, and no setpriv to run the program as another user";
            // The call becomes setpriv --reuid=nobody --regid=nogroup --clear-groups <program>
            // --bimestre=1, dropping root and its groups.
            arguments = QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                    QStringLiteral("--clear-groups"), program} +
                        arguments;
            program = QStringLiteral("setpriv");
        }
    }
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << "signal " << process.exitCode();
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), 3) << err;
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    // Standard error must begin with the start-up message, a newline and the "lrf-export: " prefix
    // of the reason; the assertion stops the test before any reason word is checked on output that
    // does not have this shape.
    const std::string fixed = std::string(kDatabaseNotFoundMessage) + "\nlrf-export: ";
    ASSERT_EQ(err.substr(0, fixed.size()), fixed) << err;
    for (const std::string& word : c.reasonWords)
        EXPECT_NE(err.find(Expanded(word, folder)), std::string::npos) << word << "\n" << err;
}

// Year 2024 and a folder ending in a slash, so the database is looked for at
// {dir}/ARQ2024/KORV2024.FDB, where the cases with a database create it.
const std::string kGood = "[KORV]\r\nano=2024\r\nCaminho_Base_Dados={dir}/\r\n";

// FolderWithoutSeparator shows that the folder is joined to ARQ2024 without adding a slash, giving
// {dir}ARQ2024/KORV2024.FDB; ClientMissing and Client32Bits add a DLL key to the good settings.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, CliStartupReasonTest,
    ::testing::Values(
        StartupCase{"NoSettingsFile",
                    "",
                    Database::Revenue,
                    {"Korv.ini n\xC3\xA3o foi encontrado na pasta {dir}:", "ano e Caminho_Base_Dados"}},
        StartupCase{"PackageSettings",
                    PackageSettings(),
                    Database::Revenue,
                    {"lrf-export: configure ano e Caminho_Base_Dados em {dir}/Korv.ini\n"}},
        StartupCase{"PackageSettingsThroughLink",
                    PackageSettings(),
                    Database::Revenue,
                    {"lrf-export: configure ano e Caminho_Base_Dados em {dir}/etc/Korv.ini\n"},
                    true},
        StartupCase{"YearMissing",
                    "[KORV]\r\nCaminho_Base_Dados={dir}/\r\n",
                    Database::Revenue,
                    {"falta a chave ano", "{dir}/Korv.ini", "ano=2024"}},
        StartupCase{"YearNotAYear",
                    "[KORV]\r\n  Ano = abcd \r\nCaminho_Base_Dados={dir}/\r\n",
                    Database::None,
                    {"a chave ano de {dir}/Korv.ini n\xC3\xA3o \xC3\xA9 um ano: \"Ano=abcd\""}},
        StartupCase{"FolderWithoutSeparator",
                    "[KORV]\r\nano=2024\r\nCaminho_Base_Dados={dir}\r\n",
                    Database::Revenue,
                    {"Caminho_Base_Dados (\"{dir}\") n\xC3\xA3o termina com a barra",
                     "procurado em {dir}ARQ2024/KORV2024.FDB", "\"open\""}},
        StartupCase{"DatabaseMissing",
                    kGood,
                    Database::None,
                    {"\"open\" operation for file \"{dir}/ARQ2024/KORV2024.FDB\""}},
        StartupCase{"NotAFirebirdFile",
                    kGood,
                    Database::NotFirebird,
                    {"o arquivo {dir}/ARQ2024/KORV2024.FDB n\xC3\xA3o \xC3\xA9 um banco de dados do Firebird",
                     "\n-File size is less than expected"}},
        StartupCase{"InUse",
                    kGood,
                    Database::InUse,
                    {"aberto por outro programa", "Servidor=host", "host:caminho",
                     "\nI/O error during \"lock\" operation", "Database already opened"}},
        StartupCase{"LockFolderOfAnotherUser",
                    kGood,
                    Database::LockFolderNotOurs,
                    {"pasta de travas, deixada por outro usu\xC3\xA1rio", "\noperating system directive",
                     "Permission denied", "{dir}/locks"}},
        StartupCase{"ClientMissing",
                    kGood + "DLL=fbclient-ausente.dll\r\n",
                    Database::Revenue,
                    {"o cliente do Firebird fbclient-ausente.dll, que a chave DLL de {dir}/Korv.ini nomeia, "
                     "n\xC3\xA3o foi encontrado: instale",
                     "ou corrija a chave DLL\n", "Cannot load the client library"}},
        StartupCase{
            "Client32Bits",
            kGood + "DLL=" LRF_BIN_DIR "/libfbclient32.so\r\n",
            Database::Revenue,
            {"o cliente do Firebird " LRF_BIN_DIR "/libfbclient32.so, que a chave DLL de {dir}/Korv.ini "
             "nomeia, \xC3\xA9 de 32 bits, e este programa \xC3\xA9 de 64 bits: esvazie a chave DLL para "
             "usar o cliente do Firebird do sistema",
             "it is a 32-bit library, and this program is 64-bit (", "wrong ELF class: ELFCLASS32"}},
        StartupCase{"LinkLoop",
                    kGood,
                    Database::LinkLoop,
                    {"ciclo de links simb\xC3\xB3licos: {dir}/ARQ2024/KORV2024.FDB\n"}}),
    [](const auto& test) { return std::string(test.param.name); });

// A Korv.ini saved by a Windows editor names the folder in Windows-1252; the same file in UTF-8 works too.
class CliSettingsEncodingTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

// The folder on disk carries ã in UTF-8, while Korv.ini names it either as the single Windows-1252
// byte or as UTF-8; either way a DED_ORCD export must succeed and write its file.
TEST_P(CliSettingsEncodingTest, NamesAFolderWithAnAccent) {
    const auto& [name, accent] = GetParam();
    const fs::path folder = Root() / name;
    fs::remove_all(folder);
    const fs::path installation = folder / "s\xC3\xA3o"; // UTF-8: the name on this system
    fs::create_directories(installation / "ARQ2024");
    {
        // The block ends db, with its rows filled, before the program starts and opens the
        // database.
        auto db = CreateRevenueTables(installation / "ARQ2024" / "KORV2024.FDB", "NUMERIC(18,4)");
        FillRevenueRows(db);
    }
    WriteBytes(folder / "Korv.ini",
               "[KORV]\r\nano=2024\r\nCaminho_Base_Dados=" + folder.string() + "/s" + accent + "o/\r\n");
    QProcess process;
    process.start(QStringLiteral(LRF_BIN_DIR "/lrf-export"),
                  {QStringLiteral("--bimestre=2"), QStringLiteral("--arquivos=DED_ORCD"),
                   QStringLiteral("--saida=") + QString::fromStdString((folder / "out").string()),
                   QStringLiteral("--ini=") + QString::fromStdString((folder / "Korv.ini").string())});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(fs::exists(folder / "out" / "DED_ORCD.TXT"));
}

// The accent's bytes are the pair's second member; the first one names the test.
INSTANTIATE_TEST_SUITE_P(Encodings, CliSettingsEncodingTest,
                         ::testing::Values(std::pair{"Windows1252", "\xE3"}, std::pair{"Utf8", "\xC3\xA3"}),
                         [](const auto& test) { return std::string(test.param.first); });

} // namespace
} // namespace lrf::test
