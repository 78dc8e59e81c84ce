/*
 * Resolves which Firebird client library to load and gets its master and utility interfaces from
 * it. ClientLibraryFile turns the requested vendor library name into a file name. LoadClient loads
 * that file, looks up fb_get_master_interface and calls it, and turns each failure into a
 * DatabaseError that names the file. The library is pinned only after every check has passed.
 */
#include "database/driver/ClientLibrary.h"

#include "database/DatabaseError.h"
#include "database/DynamicLibrary.h"
#include "settings/AsciiText.h"

#include <algorithm>
#include <cctype>

namespace lrf::driver {

namespace {

#ifdef _WIN32
constexpr const char* kPlatformClient = "gds32.DLL";
#else
constexpr const char* kPlatformClient = "libfbclient.so.2";
#endif

} // namespace

std::string ClientLibraryFile(const std::string& vendorLib) {
    // On Windows this gives back the same name. Elsewhere an empty name, or gds32.DLL as matched
    // by EqualNoCase, becomes libfbclient.so.2, and any other name is used as given.
    if (vendorLib.empty() || EqualNoCase(vendorLib, "gds32.DLL"))
        return kPlatformClient;
    return vendorLib;
}

Client LoadClient(const std::string& vendorLib) {
    const std::string file = ClientLibraryFile(vendorLib);
    std::string reason;
    DynamicLibrary library = DynamicLibrary::Load(file, reason);
    if (!library.Loaded()) {
        // The system's own words for a library of the other architecture ("not a valid Win32
        // application", "wrong ELF class") read like a damaged file: say what it is.
        if (const int bits = DynamicLibrary::ForeignModuleBits(file, reason); bits != 0)
            reason = ForeignModuleWords(bits) + " (" + reason + ")";
        throw DatabaseError("Cannot load the client library \"" + file + "\": " + reason);
    }

    using MasterEntry = Firebird::IMaster* (*)();
    // A missing symbol gives null here, so the check below can tell a library that is not this
    // client from one that failed to load.
    const auto entry = reinterpret_cast<MasterEntry>(library.Symbol("fb_get_master_interface"));
    if (!entry)
        throw DatabaseError("The client library \"" + file +
                            "\" is not a Firebird 3 client: it has no fb_get_master_interface");
    Client client;
    client.master = entry();
    if (!client.master)
        throw DatabaseError("The client library \"" + file + "\" gave no master interface");
    client.util = client.master->getUtilInterface();
    // Reached only when the entry point and master interface were found; the interfaces stored in
    // client come from this library.
    library.Pin();
    return client;
}

} // namespace lrf::driver
