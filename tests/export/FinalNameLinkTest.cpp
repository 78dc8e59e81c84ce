// A symbolic link under a file's final name, pointing out of the folder: the export never writes
// through it. The link gives way to the file, or the file fails and says why; what the link names is
// never touched.
#ifdef __linux__ // symbolic links without privileges, and the immutable flag
#include "ExportFixture.h"
#include "FileSystemTraps.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace lrf::test {
namespace {

// Builds the database on the first call only; the function-local static hands the same path to
// every case, so later cases do not fill it again.
const fs::path& Database() {
    static const fs::path path = FilledRevenueDatabase("final_name_link.fdb");
    return path;
}

// What sits at the link's target path: a file with known bytes, no entry at all (a dangling link),
// or an empty folder.
enum class Target { File, Nothing, Folder };

struct LinkCase {
    const char* name;
    Target target;
    bool folderKeepsNames; // the link cannot be removed
};

// Lets googletest print a case by its name in failure messages instead of dumping the struct's
// bytes.
void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class FinalNameLinkTest : public ::testing::TestWithParam<LinkCase> {
protected:
    // Runs before each case, so every case gets a freshly opened connection before Run uses it.
    void SetUp() override { OpenConnection(connection, Database()); }

    // Exports the single revenue file DED_ORCD for entity 1 into folder, with default regional
    // settings. The result counts created and failed files, and sink collects the reasons given
    // for failures.
    ExportResult Run(const fs::path& folder, RecordingSink& sink) {
        return RunExport(RevenueRequest(folder, Selection({{1, "PREFEITURA"}}, {1}), {"DED_ORCD"}),
                         connection, cds1, sink, RegionalSettings{});
    }

    // Declared before cds1, so it is constructed first and cds1 receives the address of a
    // connection that already exists; swapping the two fields would break that.
    TCRSQLConnection connection;
    TSQLClientDataSet cds1{&connection};
};

TEST_P(FinalNameLinkTest, NeverWritesThroughTheLink) {
    const LinkCase& c = GetParam();
    // Each case works under its own root, named after the case, and wipes it first so leftovers
    // from an earlier run cannot change the outcome.
    const fs::path root = ScratchPath("final_name_link") / c.name;
    fs::remove_all(root);
    const fs::path folder = root / "out";
    const fs::path outside = root / "outside";
    fs::create_directories(folder);
    fs::create_directories(outside);
    // The target sits in "outside", a sibling of "out", so any write that follows the link lands
    // outside the export folder.
    const fs::path target = outside / "named";
    if (c.target == Target::File)
        WriteBytes(target, "outside the folder\r\n");
    if (c.target == Target::Folder)
        fs::create_directories(target);
    // The link takes the exact name the export gives its file, so the export meets it at its final
    // name.
    fs::create_symlink(target, folder / "DED_ORCD.TXT");

    // A plain export into an empty folder gives the bytes the file must hold once the link has
    // given way; ASSERT ends the case if even this export fails.
    RecordingSink reference;
    fs::create_directories(root / "reference");
    ASSERT_EQ(Run(root / "reference", reference).filesCreated, 1);

    // Stays empty unless the case protects the folder; it is reset right after the run, so the
    // protection covers only the export and not the checks.
    std::optional<Protected> keepNames;
    if (c.folderKeepsNames) {
        keepNames.emplace(folder);
        // If the protection cannot be held, the case is skipped rather than passed, because an
        // unprotected folder would let the link be removed.
        if (!keepNames->Held())
            GTEST_SKIP() << "this process can neither set the immutable flag nor be kept out by permissions";
    }
    RecordingSink sink;
    const ExportResult result = Run(folder, sink);
    keepNames.reset();

    if (c.folderKeepsNames) {
        EXPECT_EQ(result.filesFailed, 1);
        ASSERT_EQ(sink.reasons.size(), 1u);
        // rfind with position 0 returns 0 only when the reason starts with this text, so only the
        // prefix up to the opening parenthesis is pinned down.
        EXPECT_EQ(sink.reasons[0].rfind(
                      "o nome \xC3\xA9 um link simb\xC3\xB3lico, que n\xC3\xA3o \xC3\xA9 seguido; "
                      "o link simb\xC3\xB3lico com este nome n\xC3\xA3o p\xC3\xB4"
                      "de ser apagado (",
                      0),
                  0u)
            << sink.reasons[0];
        EXPECT_TRUE(fs::is_symlink(folder / "DED_ORCD.TXT"));
    } else {
        EXPECT_EQ(result.filesCreated, 1);
        // The link must have been replaced by a regular file holding the same bytes as the
        // reference export.
        EXPECT_FALSE(fs::is_symlink(folder / "DED_ORCD.TXT"));
        EXPECT_EQ(ReadBytes(folder / "DED_ORCD.TXT"), ReadBytes(root / "reference" / "DED_ORCD.TXT"));
    }
    // Whichever branch ran, the target side must be as the case left it: the file's bytes
    // unchanged, no entry created, the folder still empty.
    switch (c.target) {
    case Target::File:
        EXPECT_EQ(ReadBytes(target), "outside the folder\r\n");
        break;
    case Target::Nothing:
        // symlink_status does not follow links, so even a link created at the target path would
        // count as existing and fail the check.
        EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        break;
    case Target::Folder:
        EXPECT_TRUE(fs::is_empty(target));
        break;
    }
    // Counting entries in outside catches any new file written beside the target: one entry for a
    // file or folder target, none for Nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()),
              c.target == Target::Nothing ? 0 : 1);
}

// Five cases; the protected folder is tried with a file target and a dangling link only. Each
// case's name becomes its test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Links, FinalNameLinkTest,
    ::testing::Values(LinkCase{"ToAFile", Target::File, false}, LinkCase{"ToNothing", Target::Nothing, false},
                      LinkCase{"ToAFolder", Target::Folder, false},
                      LinkCase{"ToAFileInAFolderThatKeepsItsNames", Target::File, true},
                      LinkCase{"ToNothingInAFolderThatKeepsItsNames", Target::Nothing, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace lrf::test
#endif
