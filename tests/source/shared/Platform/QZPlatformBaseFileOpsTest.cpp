#include "QZFSPath.h"
#include "QZFileLock.h"
#include "QZPlatformBase.h"
#include "QZProgress.h"
#include "QZTestPlatform.h"
#include "QZTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

std::string contents(const QZFSPath& path) {
    std::ifstream in(path.path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const QZFSPath& path, const std::string& text) {
    std::ofstream(path.path, std::ios::binary) << text;
}

// Answers every existence question with "no", as if each name were taken just after it was checked.
class LateArrivalsPlatform : public Platform::QZPlatform_OSX {
public:
    using QZPlatform_OSX::QZPlatform_OSX;
    bool doesFileExist(const QZFSPath&) override { return false; }
};

class FileOps : public ::testing::Test {
protected:
    static Platform::QZPlatformBase& platform() { return *Platform::get(); }
    QZTest::TempDir dir_;
    QZFSPath root_{dir_.path()};
};

} // namespace

TEST_F(FileOps, RenameWithDashNSkipsTakenNames) {
    const QZFSPath source = root_.append("IMG.jpg");
    write(source, "new");
    write(root_.append("Holiday.jpg"), "old0");
    write(root_.append("Holiday-1.jpg"), "old1");
    EXPECT_EQ(source.renameWithDashN("Holiday.jpg", true).path, root_.append("Holiday-2.jpg").path);
    EXPECT_EQ(contents(root_.append("Holiday.jpg")), "old0");
    EXPECT_EQ(contents(root_.append("Holiday-2.jpg")), "new");

    const QZFSPath plain = root_.append("notes");
    write(plain, "n");
    write(root_.append("readme"), "r");
    EXPECT_EQ(plain.renameWithDashN("readme", false).path, root_.append("readme-1").path)
        << "a name without extension gets the number at its end";
    EXPECT_EQ(root_.append("readme-1").renameWithDashN("readme-1", true).path, root_.append("readme-1").path);
    EXPECT_TRUE(QZFSPath().renameWithDashN("x", true).empty());
}

TEST_F(FileOps, RenameWithDashNNeverOverwritesANameTakenAfterTheCheck) {
    QZTest::PlatformScope<LateArrivalsPlatform> scope;
    const QZFSPath source = root_.append("IMG.jpg");
    write(source, "new");
    write(root_.append("Holiday.jpg"), "arrived meanwhile");
    EXPECT_EQ(source.renameWithDashN("Holiday.jpg", true).path, root_.append("Holiday-1.jpg").path);
    EXPECT_EQ(contents(root_.append("Holiday.jpg")), "arrived meanwhile");
    EXPECT_EQ(contents(root_.append("Holiday-1.jpg")), "new");
}

TEST_F(FileOps, SaveDataReplacesTheFileWhole) {
    const QZFSPath file = root_.append("settings.json");
    write(file, "old content");
    std::string text = "new";
    ASSERT_TRUE(platform().saveData(file, text.data(), text.size()));
    EXPECT_EQ(contents(file), "new");
    std::list<Platform::QZFileInfo> entries;
    platform().getFilesInDir(root_, entries, 0, false, nullptr);
    EXPECT_EQ(entries.size(), 1u) << "no temporary file is left behind";

    const QZFSPath missingFolder = root_.append("missing/settings.json");
    EXPECT_FALSE(platform().saveData(missingFolder, text.data(), text.size()));
    const QZFSPath folder = root_.append("folder");
    ASSERT_TRUE(folder.ensureExists());
    EXPECT_FALSE(platform().saveData(folder, text.data(), text.size())) << "a folder is not replaced by a file";
    EXPECT_TRUE(folder.isDirectory());
}

TEST_F(FileOps, AsyncCopyAndMoveResultCodes) {
    using R = Platform::FileOperationResult;
    const QZFSPath source = root_.append("a.jpg");
    write(source, "abc");
    write(root_.append("taken.jpg"), "t");
    ASSERT_TRUE(root_.append("folder").ensureExists());
    auto copy = [&](const QZFSPath& from, const QZFSPath& to,
                    Platform::FileOperation op = Platform::FileOperation::Copy) {
        return from.copyFileTask(to, op, pplx::task_options(), {}, true).get();
    };
    struct Case {
        const char* what;
        QZFSPath from;
        QZFSPath to;
        Platform::FileOperation op;
        R expected;
    } cases[] = {
        {"same path", source, source, Platform::FileOperation::Copy, R::NotSupported},
        {"empty path", source, QZFSPath(), Platform::FileOperation::Copy, R::NotSupported},
        {"move of a folder", root_.append("folder"), root_.append("f2"), Platform::FileOperation::Move,
         R::NotSupported},
        {"missing source", root_.append("none.jpg"), root_.append("b.jpg"), Platform::FileOperation::Copy,
         R::SourceMissing},
        {"missing folder", source, root_.append("nowhere/b.jpg"), Platform::FileOperation::Copy,
         R::DestinationFolderMissing},
        {"existing destination", source, root_.append("taken.jpg"), Platform::FileOperation::Copy,
         R::DestinationExists},
        {"copy", source, root_.append("b.jpg"), Platform::FileOperation::Copy, R::Success},
        {"move", root_.append("b.jpg"), root_.append("c.jpg"), Platform::FileOperation::Move, R::Success},
    };
    for (const Case& c : cases)
        EXPECT_EQ(copy(c.from, c.to, c.op), c.expected) << c.what;
    EXPECT_EQ(contents(root_.append("c.jpg")), "abc");
    EXPECT_FALSE(root_.append("b.jpg").exists());
    EXPECT_EQ(contents(root_.append("taken.jpg")), "t");

    std::thread holder([&] { ASSERT_TRUE(source.lock(true, false)); });
    holder.join(); // the lock stays with the ended thread
    EXPECT_EQ(copy(source, root_.append("d.jpg")), R::SourceLocked);
    EXPECT_TRUE(source.changeLockingThread(nullptr) != reinterpret_cast<void*>(~uintptr_t(0)));
    source.unlock(true);
    EXPECT_TRUE(platform().debugGetLocks().empty());
}

TEST_F(FileOps, AsyncCopyAndMoveAdvanceTheirProgress) {
    const std::string bytes(300000, 'p');
    write(root_.append("a.raw"), bytes);
    write(root_.append("empty.raw"), "");
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        bool move;
        unsigned long long total;     // the progress's total after the task
        unsigned long long completed; // and its completed count
    } cases[] = {
        {"copy", "a.raw", "b.raw", false, bytes.size(), bytes.size()},
        {"move on one volume: a rename reports no bytes", "b.raw", "c.raw", true, bytes.size(), 0},
        {"empty source leaves the progress alone", "empty.raw", "e.raw", false, 7, 0},
    };
    for (const Case& c : cases) {
        auto progress = std::make_shared<QZProgress>(QZString("files"), 7);
        const QZFSPath from = root_.append(c.from), to = root_.append(c.to);
        auto task = c.move ? platform().moveFileAsync(from, to, pplx::task_options(), progress, true)
                           : platform().copyFileAsync(from, to, pplx::task_options(), progress, true);
        EXPECT_EQ(task.get(), Platform::FileOperationResult::Success) << c.what;
        EXPECT_EQ(progress->totalUnitCount(), c.total) << c.what;
        EXPECT_EQ(progress->completedUnitCount(), c.completed) << c.what;
    }
    EXPECT_EQ(contents(root_.append("c.raw")), bytes);

    // A progress dropped before the task runs is not revived.
    std::weak_ptr<QZProgress> gone = std::make_shared<QZProgress>(QZString("gone"), 1);
    EXPECT_EQ(
        platform().copyFileAsync(root_.append("c.raw"), root_.append("d.raw"), pplx::task_options(), gone, true).get(),
        Platform::FileOperationResult::Success);
}

TEST_F(FileOps, LockedOperationsAndWhitelistedFolderDeletion) {
    const QZFSPath file = root_.append("f.jpg");
    write(file, "x");
    {
        std::thread holder([&] { ASSERT_TRUE(file.lock(true, false)); });
        holder.join();
        EXPECT_FALSE(file.copyFileTo(root_.append("g.jpg"), nullptr, false)) << "the source is locked";
        EXPECT_TRUE(file.copyFileTo(root_.append("g.jpg"), nullptr, true)) << "skipping the locks";
        file.changeLockingThread(nullptr);
        file.unlock(true);
    }
    EXPECT_TRUE(root_.append("missing.jpg").deleteFile(false)) << "a missing file counts as deleted";
    EXPECT_TRUE(root_.append("g.jpg").deleteFile(false));
    EXPECT_FALSE(root_.append("g.jpg").exists());

    const QZFSPath folder = root_.append("album");
    ASSERT_TRUE(folder.ensureExists());
    write(folder.append("Thumbs.DB"), "t");
    write(folder.append("a.jpg.xmp"), "s");
    EXPECT_TRUE(folder.deleteIfEmpty(false));
    EXPECT_FALSE(folder.exists());

    ASSERT_TRUE(folder.ensureExists());
    write(folder.append("thumbs.db"), "t");
    write(folder.append("photo.jpg"), "p");
    EXPECT_FALSE(folder.deleteIfEmpty(false));
    EXPECT_TRUE(folder.append("photo.jpg").exists());
    EXPECT_TRUE(platform().debugGetLocks().empty());
}

TEST_F(FileOps, DuInfoTotalsTheTree) {
    struct Case {
        std::string folder;
        unsigned long long bytes; // file bytes only; folder sizes are added below
        uint32_t files;
        uint32_t folders;
    };
    std::filesystem::create_directories(root_.append("a/b/c").path);
    std::filesystem::create_directories(root_.append("empty").path);
    write(root_.append("top.bin"), "12345");
    write(root_.append("a/one"), "1");
    write(root_.append("a/b/two"), "22");
    write(root_.append("a/b/c/three"), "333");
    write(root_.append("a/.hidden"), "not counted");
    const std::vector<Case> cases = {
        {"", 11, 4, 4}, {"a", 6, 3, 2}, {"a/b/c", 3, 1, 0}, {"empty", 0, 0, 0}, {"missing", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const QZFSPath folder = c.folder.empty() ? root_ : root_.append(c.folder);
        unsigned long long folderBytes = 0;
        std::error_code missing;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path, missing)) {
            struct stat status {};
            if (entry.is_directory() && ::stat(entry.path().c_str(), &status) == 0)
                folderBytes += static_cast<unsigned long long>(status.st_size);
        }
        const Platform::QZDuInfo info = Platform::getDuInfo_DO_NOT_USE_IN_PRODUCT(folder);
        EXPECT_EQ(info.fileCount, c.files) << c.folder;
        EXPECT_EQ(info.folderCount, c.folders) << c.folder;
        EXPECT_EQ(info.totalBytes, c.bytes + folderBytes) << c.folder;
    }
}
