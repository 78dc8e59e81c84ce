// The output folder's lock, taken twice in one process as two runs would take it: the second waits,
// then refuses; once the first lets go, the folder is free at once and no lock file stays behind.
#include "ExportFixture.h"

#include "export/history/FolderLock.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace lrf::test {
namespace {

constexpr std::chrono::milliseconds kWait{400};

constexpr const char* kOut = "folder_lock";

TEST(FolderLockTest, ASecondRunWaitsThenRefusesUntilTheFirstLetsGo) {
    const fs::path folder = FreshFolder(kOut, "second");
    std::optional<FolderLock> first(std::in_place, FolderText(folder), kWait, nullptr);
    QElapsedTimer waited;
    waited.start();
    try {
        const FolderLock second(FolderText(folder), kWait, nullptr);
        ADD_FAILURE() << "the second lock was taken";
    } catch (const FolderInUse& error) {
        EXPECT_GE(waited.elapsed(), kWait.count());
        EXPECT_EQ(std::string(error.what()),
                  "A pasta " + folder.string() +
                      "/ est\xC3\xA1 em uso por outra exporta\xC3\xA7\xC3\xA3o; nenhum arquivo foi gravado. "
                      "Espere a outra exporta\xC3\xA7\xC3\xA3o terminar ou escolha outra pasta.");
    }
    // A stop while waiting ends the wait.
    RunStop stop;
    stop.Request();
    EXPECT_THROW(FolderLock(FolderText(folder), kWait, &stop), ExportInterrupted);

    first.reset();
    EXPECT_TRUE(fs::is_empty(folder));
    waited.restart();
    const FolderLock again(FolderText(folder), kWait, nullptr);
    EXPECT_LT(waited.elapsed(), kWait.count());
}

#ifdef __linux__
// A link at the lock file's name, pointing out of the folder: nothing is made or changed where it points,
// and the folder is still kept from a second run.
TEST(FolderLockTest, ALinkAtTheLockFilesNameIsNotFollowed) {
    const fs::path folder = FreshFolder(kOut, "link");
    const fs::path outside = ScratchPath("folder_lock") / "link-target";
    fs::remove(outside);
    fs::create_symlink(outside, folder / ".lrf-tce.lock");
    {
        const FolderLock first(FolderText(folder), kWait, nullptr);
        EXPECT_THROW(FolderLock(FolderText(folder), kWait, nullptr), FolderInUse);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
    EXPECT_TRUE(fs::is_symlink(folder / ".lrf-tce.lock"));
}
#endif

} // namespace
} // namespace lrf::test
