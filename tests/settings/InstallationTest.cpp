/*
 * Tests how one installation's settings are found: a file looked up in a folder without regard to
 * case, the folder of the running executable, and the settings file the process reads.
 * UseSettingsFile can replace that file, and an empty path brings back the one beside the
 * executable. A scratch folder, built once, holds entries that differ from the looked-up names by
 * case or by a suffix. Tests that change the settings file use a fixture whose destructor restores
 * the default, so a failed assertion cannot leave the override in place for later tests. Each read
 * goes to the file as it is at that moment.
 */
#include "settings/Installation.h"
#include "settings/SystemPath.h"

#include "ScratchFiles.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

namespace fs = std::filesystem;

// "Korv.ini.bak" shows that a longer name starting the same way is not a match, and "sub" shows
// that folders are found as well as files.
const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path f = lrf::test::FreshFolder("settings-install");
        lrf::test::WriteBytes(f / "KORV.INI", "x");
        lrf::test::WriteBytes(f / "dbexpida.dll", "x");
        lrf::test::WriteBytes(f / "Korv.ini.bak", "x");
        fs::create_directories(f / "sub");
        return f;
    }();
    return folder;
}

// Windows' own file names: matched without regard to case, and blanks at the end of a name dropped.
constexpr bool kWindowsNames = lrf::kPathSeparator == '\\';

struct FindCase {
    const char* name;
    const char* expected; // entry found, or nullptr
};

// "korv.in" shows that a prefix is not a match. A trailing blank matches only where Windows names
// apply, and an empty name finds nothing.
const FindCase kFindCases[] = {
    {"KORV.INI", "KORV.INI"},
    {"Korv.ini", "KORV.INI"},
    {"DBEXPIDA.dll", "dbexpida.dll"},
    {"dbexpida.dll", "dbexpida.dll"},
    {"SUB", "sub"},
    {"korv.in", nullptr},
    {"Korv.ini ", kWindowsNames ? "KORV.INI" : nullptr},
    {"", nullptr},
    {"gds32.dll", nullptr},
};

// The path found names the entry; where the system matches names without regard to case it may keep
// the letters asked for.
TEST(FindFileNoCase, MatchesNamesWithoutRegardToCase) {
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(c.name);
        const auto found = lrf::FindFileNoCase(Folder(), c.name);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found.has_value());
        } else {
            ASSERT_TRUE(found.has_value());
            // Equivalence rather than equality, because the path found may spell the name in the
            // letters that were asked for.
            EXPECT_TRUE(fs::equivalent(*found, Folder() / c.expected)) << *found;
        }
    }
}

// Two files that differ only in case are written, and the one spelled exactly as asked must be
// returned.
TEST(FindFileNoCase, ExactNameWinsOverOtherCase) {
    const fs::path folder = lrf::test::FreshFolder("settings-install-exact");
    lrf::test::WriteBytes(folder / "korv.ini", "x");
    lrf::test::WriteBytes(folder / "Korv.ini", "x");
    const auto found = lrf::FindFileNoCase(folder, "Korv.ini");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->filename(), "Korv.ini");
}

TEST(FindFileNoCase, UnusableFolderFindsNothing) {
    // A missing folder, a file in place of a folder, and an empty path all give no result.
    for (const fs::path& folder : {Folder() / "missing", Folder() / "KORV.INI", fs::path()}) {
        SCOPED_TRACE(folder.string());
        EXPECT_FALSE(lrf::FindFileNoCase(folder, "Korv.ini").has_value());
    }
}

// The build names this program's file (LRF_TEST_PROGRAM): test_settings, test_settings.exe, ...
TEST(ExecutableFolder, IsTheFolderOfThisTest) {
    const std::string folder = lrf::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    // The folder ends with the separator, so the program's name can be appended to it directly.
    EXPECT_EQ(folder.back(), lrf::kPathSeparator);
    EXPECT_TRUE(fs::equivalent(lrf::PathFromUtf8(folder + LRF_TEST_PROGRAM),
                               fs::path(LRF_BIN_DIR) / LRF_TEST_PROGRAM))
        << folder;
}

// Restores the settings file of the process whatever the test does.
class SettingsOverride : public testing::Test {
protected:
    ~SettingsOverride() override { lrf::UseSettingsFile({}); }
};

TEST_F(SettingsOverride, SettingsFileLiesBesideTheExecutable) {
    const fs::path file = lrf::SettingsFilePath();
    // Because the executable folder ends with the separator, its parent_path is that folder
    // itself.
    EXPECT_EQ(file.parent_path(), lrf::PathFromUtf8(lrf::ExecutableFolder()).parent_path());
    std::string name = file.filename().string();
    // Lowered before comparing, since the file may be spelled KORV.INI, Korv.ini or otherwise.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(name, "korv.ini");
}

TEST_F(SettingsOverride, GivenFileIsReadAfreshAndDefaultRestored) {
    const fs::path file = Folder() / "given.ini";
    // Keys are written in one case and read in another. The DLL default is ignored because the key
    // exists, and Servidor falls back to its default. "b" resolves as Caminho_Base_Dados, then
    // "ARQ", then Ano, then the separator.
    lrf::test::WriteBytes(file, "[KORV]\r\nano=2024\r\nDLL=fbclient.dll\r\nCaminho_Base_Dados=/k/\r\n");
    const fs::path before = lrf::SettingsFilePath();

    lrf::UseSettingsFile(file);
    EXPECT_EQ(lrf::SettingsFilePath(), file);
    EXPECT_EQ(lrf::ReadKorvSetting("Ano"), "2024");
    EXPECT_EQ(lrf::ReadKorvSetting("dll", "gds32.DLL"), "fbclient.dll");
    EXPECT_EQ(lrf::ReadKorvSetting("Servidor", "none"), "none");
    EXPECT_EQ(lrf::ResolveSystemPath("b"), std::string("/k/ARQ2024") + lrf::kPathSeparator);

    // Rewriting the file changes the very next read, so nothing is kept from the earlier one.
    lrf::test::WriteBytes(file, "[KORV]\r\nano=2025\r\n");
    EXPECT_EQ(lrf::ReadKorvSetting("ano"), "2025");

    lrf::UseSettingsFile({});
    EXPECT_EQ(lrf::SettingsFilePath(), before);
}

TEST_F(SettingsOverride, HistoryFolderIsReadAsTextOfTheSettingsFile) {
    const fs::path file = Folder() / "history.ini";
    lrf::UseSettingsFile(file);
    struct Case {
        const char* content;
        const char* folder;
    };
    // The cases cover a missing key (empty), blanks around a value (trimmed), a Windows-1252 byte
    // (returned as its UTF-8 pair), and a key in another section (ignored).
    const Case cases[] = {
        {"[KORV]\r\nano=2024\r\n", ""},
        {"[KORV]\r\nPasta_Historico=  /srv/korv/hist  \r\n", "/srv/korv/hist"},
        {"[KORV]\r\npasta_historico=C:\\Hist\xF3rico\r\n", "C:\\Hist\xC3\xB3rico"}, // Windows-1252
        {"[OUTRA]\r\nPasta_Historico=/x\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        lrf::test::WriteBytes(file, c.content);
        EXPECT_EQ(lrf::HistoryFolderSetting(), c.folder);
    }
}

TEST_F(SettingsOverride, MissingGivenFileReadsAsEmpty) {
    // With the file absent every key reads as empty, so "B" gives "ARQ" and the separator with no
    // year.
    lrf::UseSettingsFile(Folder() / "absent.ini");
    EXPECT_EQ(lrf::ReadKorvSetting("ano", "default"), "default");
    EXPECT_EQ(lrf::ResolveSystemPath("B"), std::string("ARQ") + lrf::kPathSeparator);
}

} // namespace
