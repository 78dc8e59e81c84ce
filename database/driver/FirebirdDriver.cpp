// The driver module's entry point: attaches Firebird databases through the client library the
// connection names.
#include "database/DatabaseError.h"
#include "database/DriverApi.h"
#include "database/driver/ClientLibrary.h"
#include "database/driver/FirebirdSession.h"
#include "database/driver/Handles.h"
#include "database/driver/Utf8FileNames.h"

namespace lrf::driver {

namespace {

// The client takes these values as C strings through c_str(), so an embedded NUL would cut them
// short without notice; refusing it turns that into an error.
void RequireNoNul(const std::string& value, const char* what) {
    if (value.find('\0') != std::string::npos)
        throw DatabaseError(std::string("The ") + what + " holds a NUL character");
}

class FirebirdDriver final : public Driver {
public:
    std::unique_ptr<Session> Connect(const ConnectParams& params) override {
        RequireNoNul(params.database, "database name");
        RequireNoNul(params.user, "user name");
        RequireNoNul(params.password, "password");
        RequireNoNul(params.role, "role name");
        RequireNoNul(params.charset, "character set name");
        // Only dialects 1 to 3 pass: for example, 0 or 4 throws here, before any library is loaded
        // or the locale is touched.
        if (params.dialect < 1 || params.dialect > 3)
            throw DatabaseError("SQL dialect " + std::to_string(params.dialect) + " is not supported");
        // An empty name is refused here rather than handed to attachDatabase.
        if (params.database.empty())
            throw DatabaseError("No database name given");

        // Done before the attach, because the engine converts the UTF-8 file name through the C
        // library's locale when it opens the file.
        UseUtf8FileNames();
        const Client client = LoadClient(params.vendorLib);
        // Every builder and attach call below takes this status, so a failed Firebird call becomes
        // a DatabaseError carrying Firebird's text.
        Status status(client.master, client.util);
        Owned<Firebird::IXpbBuilder> dpb(
            client.master, client.util->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0));
        // User name and password are inserted even when empty; role and character set are inserted
        // only when given.
        dpb->insertString(&status, isc_dpb_user_name, params.user.c_str());
        dpb->insertString(&status, isc_dpb_password, params.password.c_str());
        if (!params.role.empty())
            dpb->insertString(&status, isc_dpb_sql_role_name, params.role.c_str());
        // Without lc_ctype the attachment's character set is NONE: text comes back as stored.
        if (!params.charset.empty())
            dpb->insertString(&status, isc_dpb_lc_ctype, params.charset.c_str());
        dpb->insertInt(&status, isc_dpb_sql_dialect, params.dialect);
        // The program's paths are UTF-8, whatever the locale says.
        dpb->insertTag(&status, isc_dpb_utf8_filename);

        Owned<Firebird::IProvider> provider(client.master, client.master->getDispatcher());
        // The buffer and its length are read from the builder at the call, after every tag has
        // been inserted.
        Owned<Firebird::IAttachment> attachment(
            client.master, provider->attachDatabase(&status, params.database.c_str(),
                                                    dpb->getBufferLength(&status), dpb->getBuffer(&status)));
        // The session gets the client's interfaces and takes over the attachment, along with the
        // dialect and the waitOnLocks setting.
        return std::make_unique<FirebirdSession>(client, std::move(attachment), params.dialect,
                                                 params.waitOnLocks);
    }
};

} // namespace

} // namespace lrf::driver

// C linkage keeps this name unmangled so the module can be looked up by it. The function-local
// static is built on the first call, and the same driver's address is returned on every call.
extern "C" lrf::driver::Driver* getSQLDriverInterBase() {
    static lrf::driver::FirebirdDriver driver;
    return &driver;
}
