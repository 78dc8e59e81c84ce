/*
 * Finds the running executable and the settings file beside it, and reads [KORV] keys from that
 * file. ExecutablePath asks the system for the program's path, and ExecutableFolder cuts it to its
 * folder. SettingsFilePath looks in that folder for Korv.ini in any letter case, unless
 * UseSettingsFile has set a replacement path, which it then returns. Each ReadKorvSetting call
 * looks up that path again and reads the file afresh, so a change to the override or to the file
 * shows in the next read.
 */
#include "settings/Installation.h"

#include "settings/AsciiText.h"
#include "settings/ProfileReader.h"
#include "settings/Windows1252Text.h"

#include <algorithm>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace lrf {

std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string ExecutablePath() {
#ifdef _WIN32
    // GetModuleFileNameW returns the buffer size when the path is cut, so only a shorter result
    // counts as whole; a 300-character path fills the first 260, doubles the buffer to 520, then
    // returns 300.
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    // The first call only measures; passing the exact length instead of -1 keeps a terminating NUL
    // out of the count and out of the result.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer.data(), static_cast<int>(buffer.size()), nullptr,
                                          0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, buffer.data(), static_cast<int>(buffer.size()), utf8.data(), bytes,
                        nullptr, nullptr);
    return utf8;
#else
    std::string buffer(4096, '\0');
    while (true) {
        // readlink adds no NUL and returns the full buffer size when the target may be cut, so
        // that case also doubles and retries.
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
#endif
}

namespace {

// Empty means no replacement; UseSettingsFile fills it, and SettingsFilePath reads it.
std::filesystem::path& SettingsOverride() {
    static std::filesystem::path file;
    return file;
}

constexpr std::string_view kSettingsFileName = "Korv.ini";

} // namespace

std::string ExecutableFolder() {
    const std::string path = ExecutablePath();
    // No separator, as in an empty path, yields "", so callers then resolve the settings file name
    // against the current directory.
    const auto cut = path.find_last_of(kPathSeparator);
    if (cut == std::string::npos)
        return {};
    return path.substr(0, cut + 1);
}

std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder,
                                                    std::string_view name) {
    if (name.empty())
        return std::nullopt;
    try {
        std::error_code error;
        // Trying the exact spelling first avoids listing the folder; where names ignore case, this
        // alone finds any spelling.
        const auto exact = folder / PathFromUtf8(name);
        if (std::filesystem::exists(exact, error))
            return exact;
        std::filesystem::directory_iterator entry(folder, error);
        // increment(error) ends the loop on a read error instead of throwing, giving nullopt; if
        // several entries differ only in case, the first one listed wins.
        for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
            const std::u8string entryName = entry->path().filename().u8string();
            if (EqualNoCase(
                    std::string_view(reinterpret_cast<const char*>(entryName.data()), entryName.size()),
                    name))
                return entry->path();
        }
    } catch (const std::exception&) {
        // A name the system cannot convert, or no memory: treated as not found.
    }
    return std::nullopt;
}

std::filesystem::path SettingsFilePath() {
    if (!SettingsOverride().empty())
        return SettingsOverride();
    const std::string folder = ExecutableFolder();
    if (auto found = FindFileNoCase(PathFromUtf8(folder), kSettingsFileName))
        return *found;
    // With no match, the exact spelling is returned, so reads find no file and fall back to their
    // defaults.
    return PathFromUtf8(folder + std::string(kSettingsFileName));
}

void UseSettingsFile(const std::filesystem::path& file) {
    SettingsOverride() = file;
}

std::string ReadKorvSetting(std::string_view key, std::string_view defaultValue) {
    return ReadProfileString(SettingsFilePath(), "KORV", key, defaultValue);
}

std::string HistoryFolderSetting() {
    std::string folder = Utf8FromSettingsText(ReadKorvSetting("Pasta_Historico"));
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // Trailing blanks go first, then the copy starts at the first non-blank; an all-blank value
    // gives "".
    while (!folder.empty() && blank(folder.back()))
        folder.pop_back();
    const auto first = std::ranges::find_if_not(folder, blank);
    return std::string(first, folder.end());
}

} // namespace lrf
