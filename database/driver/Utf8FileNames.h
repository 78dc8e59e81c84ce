#pragma once
// Database paths are UTF-8 (isc_dpb_utf8_filename), but the embedded engine turns the name back into
// the character set of the C library's locale to open the file: under the C locale (cron, a bare
// environment) that is ASCII, and a folder like "são" cannot be named. The file names of this system are
// UTF-8, so the character classes follow UTF-8 when the locale gives no multibyte set.
#ifndef _WIN32
#include <clocale>
#include <langinfo.h>
#include <string_view>
#endif

namespace lrf::driver {

inline void UseUtf8FileNames() {
#ifndef _WIN32
    if (std::string_view(nl_langinfo(CODESET)) != "UTF-8")
        std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
}

} // namespace lrf::driver
