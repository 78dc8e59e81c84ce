#pragma once
// The one exception type for database failures. Header-only with default visibility, so it crosses the
// driver module boundary intact; the connection gives it to the program with a UTF-8 text.
#include <stdexcept>
#include <string>

namespace lrf {

class DatabaseError : public std::runtime_error {
public:
    // `code`: Firebird's error code (the first of its status vector); 0 when the program itself failed.
    explicit DatabaseError(const std::string& text, long code = 0) : std::runtime_error(text), code_(code) {}
    explicit DatabaseError(const char* text, long code = 0) : std::runtime_error(text), code_(code) {}

    long Code() const noexcept { return code_; }

private:
    long code_;
};

} // namespace lrf
