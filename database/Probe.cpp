/*
 * Tests whether a database can be reached by opening, and at once closing, a throw-away
 * connection. That connection gets fixed driver settings in its Params, the vendor library from
 * the settings' DLL key, and the path from ProbedDatabasePath. Errors from reading settings or
 * resolving the path happen before the try block and reach the caller. Errors while opening are
 * caught: their text is optionally handed back, and the connection is closed.
 */
#include "database/Probe.h"

#include "database/Connection.h"
#include "settings/Installation.h"
#include "settings/SystemPath.h"
#include "settings/Windows1252Text.h"

#include <exception>

namespace lrf {

std::string ProbedDatabasePath(const std::string& fileName, const std::string& pathCode) {
    std::string code = pathCode;
    // Only the first 'D' changes: "D" becomes "B", and "DD" becomes "BD".
    if (const std::size_t at = code.find('D'); at != std::string::npos)
        code[at] = 'B';
    return Utf8FromSettingsText(ResolveSystemPath(code) + fileName);
}

bool ProbeDatabase(const std::string& fileName, const std::string& pathCode, std::string* reason) {
    // Outside the guard: a settings or resolver error reaches the caller.
    std::string vendorLib = Utf8FromSettingsText(ReadKorvSetting("DLL"));
    const std::string database = ProbedDatabasePath(fileName, pathCode);
    // An empty DLL key falls back to a fixed client library name.
    if (vendorLib.empty())
        vendorLib = "gds32.DLL";

    TCRSQLConnection connection;
    try {
        connection.GetDriverFunc = "getSQLDriverInterBase";
        connection.SetParam("DriverName", "DevartInterBase");
        connection.SetParam("User_Name", "EPMDGZG2");
        connection.SetParam("Password", "mavo");
        connection.SetParam("SQLDialect", "3");
        connection.SetParam("BlobSize", "-1");
        connection.SetParam("LocaleCode", "0000");
        connection.SetParam("DevartInterBase TransIsolation", "ReadCommited");
        connection.SetParam("WaitOnLocks", "True");
        connection.SetParam("CharLength", "1");
        connection.SetParam("EnableBCD", "True");
        connection.SetParam("OptimizedNumerics", "True");
        connection.SetParam("LongStrings", "True");
        connection.SetParam("UseQuoteChar", "False");
        connection.SetParam("FetchAll", "False");
        // The driver file is looked for beside the executable.
        connection.LibraryName = ExecutableFolder() + "dbexpida.dll";
        connection.VendorLib = vendorLib;
        connection.SetParam("DataBase", database);
        connection.Open();
        // Closed right after a successful open, so the probe leaves nothing connected.
        connection.Close();
        return true;
    } catch (const std::exception& error) {
        // The start-up message is one for every cause; the reason is only handed on.
        if (reason != nullptr)
            *reason = error.what();
        connection.Close();
        return false;
    } catch (...) {
        // A failure not derived from std::exception carries no text, so the reason is emptied.
        if (reason != nullptr)
            reason->clear();
        connection.Close();
        return false;
    }
}

} // namespace lrf
