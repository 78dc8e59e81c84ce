/*
 * Keeps a database session opened through a driver module loaded at run time. Open finds and loads
 * the module, resolves its entry function, checks the driver's API version, builds the connect
 * parameters from the "name=value" lines in Params, and keeps the module and the session the
 * driver returns. Close, the destructor and move assignment release the session before the module,
 * because the session's code lives in the module. Calls into the module go through CallModule, so
 * their exceptions leave as the program's own types. Snapshot pairs a begin and an end on the
 * session that was open when it was made.
 */
#include "database/Connection.h"

#include "database/DatabaseError.h"
#include "database/DynamicLibrary.h"
#include "settings/AsciiText.h"
#include "settings/Installation.h"
#include "settings/Windows1252Text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>
#include <utility>

namespace lrf {

namespace {

// Entry function looked up when GetDriverFunc is empty.
constexpr const char* kDefaultDriverEntry = "getSQLDriverInterBase";

// The name is everything before the first '='; a line without '=' is all name, so "Charset" gives
// "Charset".
std::string_view NameOf(std::string_view line) {
    return line.substr(0, line.find('='));
}

// An exception thrown inside the driver module is rethrown as one of ours: the module's copy of its
// type goes away when the module is unloaded, possibly before the caller catches it.
template <typename Call> auto CallModule(Call&& call) -> decltype(call()) {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        throw std::bad_alloc();
    } catch (const DatabaseError& e) {
        // The error code is kept so callers can still tell the driver's error number; the text is
        // converted with Utf8FromSettingsText.
        throw DatabaseError(Utf8FromSettingsText(e.what()), e.Code());
    } catch (const std::exception& e) {
        throw DatabaseError(Utf8FromSettingsText(e.what()));
    } catch (...) {
        // Anything not derived from std::exception still ends as a DatabaseError, with a fixed
        // text.
        throw DatabaseError("The database driver failed without a message");
    }
}

// The driver file, found without regard to case as Windows would; a bare name is looked for beside
// the executable.
std::string LocateModule(const std::string& libraryName) {
    if (libraryName.empty())
        throw DatabaseError("No database driver is named (LibraryName is empty)");
    const std::filesystem::path path = PathFromUtf8(libraryName);
    // For a bare name such as "drv.so" the search folder is ExecutableFolder(); for
    // "/opt/x/Drv.so" it is "/opt/x", and "Drv.so" is matched there ignoring case.
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : PathFromUtf8(ExecutableFolder());
    const std::optional<std::filesystem::path> found = FindFileNoCase(folder, Utf8FromPath(path.filename()));
    if (!found)
        throw DatabaseError("The database driver \"" + libraryName + "\" was not found");
    return Utf8FromPath(*found);
}

int DialectOf(const std::string& text) {
    // An empty SQLDialect gives 3; text that ParseWholeNumber rejects throws instead of falling
    // back to that default.
    if (text.empty())
        return 3;
    const auto dialect = ParseWholeNumber<int>(text);
    if (!dialect)
        throw DatabaseError("SQLDialect \"" + text + "\" is not a whole number");
    return *dialect;
}

} // namespace

TCRSQLConnection::TCRSQLConnection() = default;

TCRSQLConnection::~TCRSQLConnection() {
    Close();
}

TCRSQLConnection::TCRSQLConnection(TCRSQLConnection&&) noexcept = default;

TCRSQLConnection& TCRSQLConnection::operator=(TCRSQLConnection&& other) noexcept {
    if (this != &other) {
        Close(); // our session must go before our module
        GetDriverFunc = std::move(other.GetDriverFunc);
        LibraryName = std::move(other.LibraryName);
        VendorLib = std::move(other.VendorLib);
        Params = std::move(other.Params);
        module_ = std::move(other.module_);
        session_ = std::move(other.session_);
        listed_ = std::move(other.listed_);
    }
    return *this;
}

// Replaces the first line whose name matches ignoring case, otherwise appends. With "User_Name=b"
// present, SetParam("user_name", "a") leaves "user_name=a" in that same slot.
void TCRSQLConnection::SetParam(std::string_view name, std::string_view value) {
    std::string line = std::string(name) + "=" + std::string(value);
    const auto existing = std::find_if(Params.begin(), Params.end(),
                                       [&](const std::string& p) { return EqualNoCase(NameOf(p), name); });
    if (existing != Params.end())
        *existing = std::move(line);
    else
        Params.push_back(std::move(line));
}

// The value is everything after the first '=' of the first matching line, so "Password=a=b" gives
// "a=b". An absent name, or a line without '=', gives an empty string.
std::string TCRSQLConnection::Param(std::string_view name) const {
    for (const std::string& line : Params) {
        if (EqualNoCase(NameOf(line), name)) {
            const std::size_t equals = line.find('=');
            return equals == std::string::npos ? std::string() : line.substr(equals + 1);
        }
    }
    return {};
}

void TCRSQLConnection::Open() {
    // When already connected, LibraryName and Params are not read again; the caller must Close
    // first for new settings to apply.
    if (Connected())
        return;
    const std::string modulePath = LocateModule(LibraryName);
    std::string reason;
    // The module stays in a local owner until Connect succeeds, so any throw before the members
    // are set unloads it and leaves this object closed.
    auto module = std::make_unique<DynamicLibrary>(DynamicLibrary::Load(modulePath, reason));
    if (!module->Loaded())
        throw DatabaseError("Cannot load the database driver \"" + modulePath + "\": " + reason);

    const std::string entryName = GetDriverFunc.empty() ? kDefaultDriverEntry : GetDriverFunc;
    using Entry = driver::Driver* (*)();
    const auto entry = reinterpret_cast<Entry>(module->Symbol(entryName.c_str()));
    if (!entry)
        throw DatabaseError("The database driver \"" + modulePath + "\" has no entry " + entryName);
    driver::Driver* const driver = entry();
    // The null test comes first, so ApiVersion is only called on a real driver.
    if (!driver || CallModule([&] { return driver->ApiVersion(); }) != driver::kApiVersion)
        throw DatabaseError("The database driver \"" + modulePath + "\" is of another version");

    driver::ConnectParams params;
    params.vendorLib = VendorLib;
    params.database = Param("DataBase");
    params.user = Param("User_Name");
    params.password = Param("Password");
    params.role = Param("RoleName");
    params.charset = Param("Charset");
    params.dialect = DialectOf(Param("SQLDialect"));
    // True unless the value is "False" in any case; an absent or empty WaitOnLocks gives true.
    params.waitOnLocks = !EqualNoCase(Param("WaitOnLocks"), "False");

    std::unique_ptr<driver::Session> session = CallModule([&] { return driver->Connect(params); });
    // Members are set only after Connect returned, so a failed Open never leaves a session without
    // its module.
    module_ = std::move(module);
    session_ = std::move(session);
    listed_ = RegisterLoadedModule(modulePath, *module_);
}

void TCRSQLConnection::Close() noexcept {
    // The session's code lives in the module: it goes first.
    session_.reset();
    // The registration is dropped after the session and before the module is unloaded.
    listed_ = ModuleRegistration();
    module_.reset();
}

driver::ResultSet TCRSQLConnection::Query(const std::string& sql) {
    if (!Connected())
        throw DatabaseError("Connection not open");
    return CallModule([&] { return session_->Query(sql); });
}

void TCRSQLConnection::Cancel() noexcept {
    // Does nothing on a closed connection; this call does not go through CallModule.
    if (driver::Session* session = session_.get())
        session->Cancel();
}

// Remembers the session pointer that was open at construction; a closed connection throws before
// BeginSnapshot is called.
TCRSQLConnection::Snapshot::Snapshot(TCRSQLConnection& connection)
    : connection_(&connection), session_(connection.session_.get()) {
    if (!session_)
        throw DatabaseError("Connection not open");
    CallModule([&] { session_->BeginSnapshot(); });
}

TCRSQLConnection::Snapshot::~Snapshot() {
    // A connection closed meanwhile took its snapshot with it.
    if (connection_->session_.get() == session_)
        session_->EndSnapshot();
}

} // namespace lrf
