/*
 * Converts text between Windows-1252 bytes and Unicode for settings that may be written in either
 * encoding. A single 32-entry table holds the characters of bytes 0x80 to 0x9F, and all other
 * bytes equal their code point; the byte-to-character and character-to-byte functions both use
 * that table. Utf8FromSettingsText keeps well-formed UTF-8 unchanged and treats anything else as
 * Windows-1252. Windows1252FromUtf16Le turns a UTF-16LE file body into these bytes, writing '?'
 * for characters that have no byte.
 */
#include "settings/Windows1252Text.h"

#include <array>

namespace lrf {
namespace {

// The characters of bytes 0x80 to 0x9F; the other bytes stand for the Unicode character of their value.
constexpr std::array<char16_t, 32> k80To9F = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t Windows1252Character(unsigned char byte) {
    // Outside 0x80–0x9F the byte is its own code point: 0xE9 gives U+00E9.
    return (byte >= 0x80 && byte <= 0x9F) ? k80To9F[static_cast<std::size_t>(byte - 0x80)] : char16_t{byte};
}

// Code points 0x80–0x9F fail the first test and are found only if the table holds them; -1 means
// no byte exists.
int Windows1252Byte(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<int>(character);
    for (std::size_t i = 0; i < k80To9F.size(); ++i)
        if (k80To9F[i] == character)
            return static_cast<int>(0x80 + i);
    return -1;
}

std::string Utf8FromWindows1252(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    for (const char byte : bytes) {
        const char16_t c = Windows1252Character(static_cast<unsigned char>(byte));
        // Each table value is below U+10000, so three bytes are enough: U+00E9 becomes C3 A9.
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

namespace {

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // length counts continuation bytes, and low and high bound only the first of them.
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // C0, C1 and F5 and above can start only overlong or out-of-range forms, so they are
        // rejected.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 2;
            // E0 needs A0 or more to avoid overlong forms, and ED stops at 9F to exclude
            // surrogates.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 3;
            // F0 needs 90 or more, and F4 stops at 8F to stay within U+10FFFF.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // A sequence cut by the end fails: a lone C3 gives i + 1 == size.
        if (i + length >= bytes.size())
            return false;
        for (std::size_t k = 1; k <= length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            if (next < min || next > max)
                return false;
        }
        i += length + 1;
    }
    return true;
}

} // namespace

std::string Utf8FromSettingsText(std::string_view bytes) {
    // ASCII passes unchanged; bytes C3 A9 read as é, even if the writer meant two Windows-1252
    // characters.
    return IsUtf8(bytes) ? std::string(bytes) : Utf8FromWindows1252(bytes);
}

std::string Windows1252FromUtf16Le(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() / 2);
    // A final odd byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto c = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             static_cast<unsigned char>(bytes[i + 1]) << 8);
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        // A valid surrogate pair is stepped over as one unit, and its high half then maps to a
        // single '?'.
        if (high && i + 3 < bytes.size()) {
            const auto next = static_cast<char16_t>(static_cast<unsigned char>(bytes[i + 2]) |
                                                    static_cast<unsigned char>(bytes[i + 3]) << 8);
            if (next >= 0xDC00 && next <= 0xDFFF)
                i += 2;
        }
        // U+00E9 becomes byte 0xE9, while U+4E2D and lone surrogates become '?'.
        const int b = (c >= 0xD800 && c <= 0xDFFF) ? -1 : Windows1252Byte(c);
        text += b < 0 ? '?' : static_cast<char>(b);
    }
    return text;
}

} // namespace lrf
