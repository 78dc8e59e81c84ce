// lrf-export opens a run's output with one context line; the run's own log follows it unchanged.
#pragma once

#include <string>

namespace lrf::test {

inline std::string RunLog(std::string out) {
    if (out.starts_with("Exporta\xC3\xA7\xC3\xA3o de "))
        out.erase(0, out.find('\n') + 1);
    return out;
}

} // namespace lrf::test
