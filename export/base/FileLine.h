#pragma once
// A line of an output file: Windows-1252 bytes, without its line end. A type of its own, so that the
// program's UTF-8 std::strings and a file's bytes cannot take each other's place unnoticed.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace lrf {

class FileLine {
public:
    std::string_view Bytes() const { return bytes_; }

private:
    friend class LineBuilder;
    explicit FileLine(std::string bytes) : bytes_(std::move(bytes)) {}
    std::string bytes_;
};

// Every field followed by ";". Its fields are Windows-1252 bytes: the database's text fields as they are
// stored (the database holds Windows-1252), and the program's ASCII with a separator from ToWindows1252.
class LineBuilder {
public:
    LineBuilder& Field(std::string_view bytes) {
        line_.append(bytes);
        line_.push_back(';');
        return *this;
    }
    FileLine Take() { return FileLine(std::move(line_)); }

private:
    std::string line_;
};

static_assert(!std::is_constructible_v<FileLine, std::string> &&
                  !std::is_convertible_v<std::string, FileLine>,
              "a file's line is made by LineBuilder only");
static_assert(!std::is_convertible_v<FileLine, std::string> &&
                  !std::is_convertible_v<FileLine, std::string_view>,
              "a file's line leaves as bytes only through Bytes()");

} // namespace lrf
