/*
 * Runs the start-up sequence and reports the first step that fails in a StartupResult. It looks
 * for the driver file in the given folder, reads the fiscal-year and DLL settings, builds the
 * database path, refuses a path that loops through symbolic links, probes the database, and only
 * then configures and opens the caller's connection. Failures before the open return at once with
 * DriverMissing or DatabaseNotFound and a reason. A failed open records OpenFailed, yet leaves the
 * connection's new settings in place.
 */
#include "database/Startup.h"

#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/Probe.h"
#include "database/StartupReason.h"
#include "settings/AsciiText.h"
#include "settings/Installation.h"
#include "settings/Windows1252Text.h"

#include <utility>

namespace lrf {

const char* const kMissingDriverMessage =
    "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (DBEXPIDA.dll) !!! "
    "\r"
    "\r"
    "SOLUÇÃO:\r"
    "Faça atualização do sistema utilizando o atualizador automático e marque a opção "
    "\"Biblioteca para Conexão (I)\" .\r"
    "\r"
    "O Sistema será finalizado.";
const char* const kDatabaseNotFoundMessage =
    "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.";
const char* const kStartupErrorCaption = "Erro na Base de Dados";

namespace {

// Every control character and the space, as the settings' blank test counts them.
constexpr char kControlsAndSpace[] = "\x01\x02\x03\x04\x05\x06\x07\x08\t\n\x0B\x0C\r\x0E\x0F\x10\x11\x12"
                                     "\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F ";

// Empty text, or text made only of controls and spaces, counts as blank.
bool IsBlankText(const std::string& text) {
    // The array's final NUL is one of the blanks too.
    return Trimmed(text, std::string_view(kControlsAndSpace, sizeof kControlsAndSpace)).empty();
}

} // namespace

StartupResult StartUp(TCRSQLConnection& conexao, const std::string& executableFolder) {
    StartupResult result;
    const auto driver = FindFileNoCase(PathFromUtf8(executableFolder), "DBEXPIDA.dll");
    if (!driver) {
        result.outcome = StartupResult::Outcome::DriverMissing;
        result.reason = "DBEXPIDA.dll não encontrado em " + executableFolder;
        return result;
    }

    const std::string ano = ReadKorvSetting("ano");
    const std::string dll = ReadKorvSetting("DLL");
    result.fiscalYear = Utf8FromWindows1252(ano);
    // With ano "2024" the file name is "KORV2024.FDB".
    const std::string databaseFileName = "KORV" + ano + ".FDB";

    const std::string databasePath = ProbedDatabasePath(databaseFileName, "D");
    if (std::string refusal = DatabasePathRefusal(databasePath); !refusal.empty()) {
        result.outcome = StartupResult::Outcome::DatabaseNotFound;
        result.reason = std::move(refusal);
        return result;
    }
    // The probe first writes the engine's text into the reason; that text is then replaced by an
    // explanation that ends with it.
    if (!ProbeDatabase(databaseFileName, "D", &result.reason)) {
        result.outcome = StartupResult::Outcome::DatabaseNotFound;
        result.reason = ExplainedProbeFailure(SettingsFilePath(), databasePath, result.reason);
        return result;
    }

    // Closed first, because Open returns at once on a connection that is already open, and the new
    // settings would be ignored.
    conexao.Close();
    // The file the check found: the same as folder + "dbexpida.dll" where names ignore case, and the
    // one that exists where they do not.
    conexao.LibraryName = Utf8FromPath(*driver);
    // Unlike the probe's empty test, a DLL value of only blanks also falls back to the fixed
    // client name here.
    conexao.VendorLib = IsBlankText(dll) ? std::string("gds32.DLL") : Utf8FromSettingsText(dll);
    conexao.SetParam("DataBase", databasePath);
    try {
        conexao.Open();
    } catch (const std::exception& error) {
        result.outcome = StartupResult::Outcome::OpenFailed;
        result.openError = Utf8FromSettingsText(error.what()); // the connection gives UTF-8 already
    }
    // With no failure, the outcome keeps its default, Connected.
    return result;
}

} // namespace lrf
