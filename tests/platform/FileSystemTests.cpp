#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include "Platform/POSIX/FileSystem.h"
#include "TemporaryFolder.h"

namespace fs = std::filesystem;

namespace {
class FileSystemTest : public testing::Test {
protected:
    void TearDown() override { ClearBaseFolder(); }

    CoreString PathOf(const std::string& name) const { return CoreString((m_Folder + "/" + name).c_str()); }

    void WriteText(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_Folder + "/" + name, std::ios::binary) << text;
    }

    TemporaryFolder m_Temporary;
    const std::string& m_Folder = m_Temporary.Path();
};
}  // namespace

TEST_F(FileSystemTest, ListingSkipsHiddenVersionControlBackupAndTemporaryNames)
{
    for (const char* name : {"a.txt", ".hidden", "CVS", "b~", "c.TMP"})
        WriteText(name, "x");
    std::set<CoreString> entries;
    ASSERT_TRUE(ListDirectoryEntries(PathOf(""), entries));
    EXPECT_EQ(entries, std::set<CoreString>{PathOf("a.txt")});

    EXPECT_FALSE(ListDirectoryEntries(PathOf("absent"), entries));
}

TEST_F(FileSystemTest, CreatesOneDirectoryLevel)
{
    EXPECT_TRUE(CreateDirectoryAt(PathOf("made")));
    EXPECT_TRUE(DirectoryExists(PathOf("made")));
    EXPECT_TRUE(CreateDirectoryAt(PathOf("made")));  // already there
    WriteText("file", "x");
    EXPECT_FALSE(CreateDirectoryAt(PathOf("file")));
    EXPECT_FALSE(CreateDirectoryAt(PathOf("no/parent")));
    EXPECT_TRUE(FileExists(PathOf("file")));
    EXPECT_FALSE(FileExists(PathOf("made")));
    EXPECT_FALSE(DirectoryExists(PathOf("file")));
}

TEST_F(FileSystemTest, ReadsAndWritesWholeFiles)
{
    const std::string text("binary\0data", 11);
    ASSERT_TRUE(WriteBufferToFile(text.data(), text.size(), PathOf("blob")));
    EXPECT_EQ(FileSizeAtPath(PathOf("blob")), 11);
    EXPECT_EQ(FileSizeAtPath(PathOf("absent")), 0);

    CoreString read = "stale";
    ASSERT_TRUE(ReadFileIntoString(PathOf("blob"), read));
    EXPECT_EQ(std::string(read.data(), read.size()), text);
    read = "stale";
    EXPECT_FALSE(ReadFileIntoString(PathOf("absent"), read));

    char buffer[12] = {};
    EXPECT_TRUE(ReadFileIntoBuffer(PathOf("blob"), buffer, 6));
    EXPECT_EQ(std::string(buffer, 6), "binary");
    EXPECT_TRUE(ReadFileIntoBuffer(PathOf("blob"), buffer, 11));
    EXPECT_FALSE(ReadFileIntoBuffer(PathOf("blob"), buffer, 12));
    EXPECT_FALSE(ReadFileIntoBuffer(PathOf("absent"), buffer, 1));
}

TEST_F(FileSystemTest, RelativePathsResolveAgainstTheBaseFolder)
{
    WriteText("inside.txt", "abc");
    SetBaseFolder(CoreString(m_Folder.c_str()));
    EXPECT_EQ(AbsolutePath("inside.txt"), PathOf("inside.txt"));
    EXPECT_EQ(AbsolutePath("/etc/hosts"), "/etc/hosts");
    EXPECT_TRUE(FileExists("inside.txt"));
    EXPECT_EQ(FileSizeAtPath("inside.txt"), 3);
    EXPECT_TRUE(RenamePath("inside.txt", "moved.txt"));
    EXPECT_TRUE(FileExists(PathOf("moved.txt")));
    EXPECT_FALSE(RenamePath("inside.txt", "again.txt"));
    ClearBaseFolder();
    EXPECT_FALSE(FileExists("moved.txt"));
}

TEST_F(FileSystemTest, RemovesATreeIncludingHiddenEntries)
{
    fs::create_directories(m_Folder + "/tree/sub/deeper");
    WriteText("tree/top.txt", "1");
    WriteText("tree/.hidden", "2");
    WriteText("tree/sub/deeper/leaf~", "3");
    EXPECT_TRUE(RemovePathRecursively(PathOf("tree")));
    EXPECT_FALSE(fs::exists(m_Folder + "/tree"));

    WriteText("single", "x");
    EXPECT_TRUE(RemovePathRecursively(PathOf("single")));
    EXPECT_FALSE(fs::exists(m_Folder + "/single"));
    EXPECT_FALSE(RemovePathRecursively(PathOf("absent")));
}

TEST_F(FileSystemTest, RemovalNeverFollowsSymbolicLinks)
{
    fs::create_directories(m_Folder + "/keep");
    WriteText("keep/precious.txt", "x");
    fs::create_directories(m_Folder + "/tree");
    fs::create_directory_symlink(m_Folder + "/keep", m_Folder + "/tree/link");
    fs::create_directory_symlink(m_Folder + "/keep", m_Folder + "/toplink");

    EXPECT_TRUE(RemovePathRecursively(PathOf("tree")));
    EXPECT_TRUE(RemovePathRecursively(PathOf("toplink")));
    EXPECT_FALSE(fs::exists(m_Folder + "/tree"));
    EXPECT_FALSE(fs::is_symlink(m_Folder + "/toplink"));
    EXPECT_TRUE(fs::exists(m_Folder + "/keep/precious.txt"));
}

TEST_F(FileSystemTest, PathIsLockedWhileAnotherHolderHasAnExclusiveLock)
{
    fs::create_directories(m_Folder + "/folder/sub");
    WriteText("folder/sub/file.txt", "x");
    EXPECT_FALSE(IsPathLocked(PathOf("folder")));
    EXPECT_FALSE(IsPathLocked(PathOf("absent")));

    const int holder = open((m_Folder + "/folder/sub/file.txt").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_TRUE(IsPathLocked(PathOf("folder/sub/file.txt")));
    EXPECT_TRUE(IsPathLocked(PathOf("folder")));
    close(holder);
    EXPECT_FALSE(IsPathLocked(PathOf("folder")));
}

// An atomic write replaces the file in one step through a temporary beside it:
// it lands at the path itself (a dangling link there is replaced, never
// followed out of the folder), leaves no temporary behind, and a failed one
// leaves the old file as it was.
TEST_F(FileSystemTest, AtomicWritesReplaceTheFileAtThePathItself)
{
    const auto readBack = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    WriteText("shot.png", "old");
    ASSERT_TRUE(WriteBufferToFileAtomically("new bytes", 9, PathOf("shot.png")));
    EXPECT_EQ(readBack(m_Folder + "/shot.png"), "new bytes");
    EXPECT_EQ((fs::status(m_Folder + "/shot.png").permissions() & fs::perms::others_read), fs::perms::none);

    TemporaryFolder outside;
    const std::string escape = outside.Path() + "/escaped.png";
    fs::create_symlink(escape, m_Folder + "/link.png");
    ASSERT_TRUE(WriteBufferToFileAtomically("shot", 4, PathOf("link.png")));
    EXPECT_FALSE(fs::exists(escape));
    EXPECT_FALSE(fs::is_symlink(m_Folder + "/link.png"));
    EXPECT_EQ(readBack(m_Folder + "/link.png"), "shot");

    EXPECT_FALSE(WriteBufferToFileAtomically("x", 1, PathOf("absent/shot.png")));
    fs::create_directory(m_Folder + "/taken");
    EXPECT_FALSE(WriteBufferToFileAtomically("x", 1, PathOf("taken")));  // a folder is in the way
    EXPECT_TRUE(fs::is_directory(m_Folder + "/taken"));

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_Folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"link.png", "shot.png", "taken"}));
}

// A failed atomic write answers the reason of the step that failed in errno,
// leaves the old file (when there is one) as it was and no temporary behind:
// creating the temporary (no folder, a file in the folder's place), writing
// it (past the file-size limit, as on a full disk) or renaming it (a folder
// in the file's place).
TEST_F(FileSystemTest, AFailedAtomicWriteGivesTheReasonOfTheFailingStep)
{
    struct Case {
        const char* what;
        const char* path;
        int error;
        bool limitFileSize;
    };
    const Case cases[] = {
        {"no folder", "absent/shot.png", ENOENT, false},
        {"a file in the folder's place", "file/shot.png", ENOTDIR, false},
        {"a folder in the file's place", "taken", EISDIR, false},
        {"past the file-size limit", "old.png", EFBIG, true},
    };
    WriteText("file", "x");
    WriteText("old.png", "old");
    fs::create_directory(m_Folder + "/taken");
    // A write past the limit then fails with EFBIG instead of ending the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    const std::string bytes(4096, 'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rlimit limit = previousLimit;
        if (c.limitFileSize)
            limit.rlim_cur = 16;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        errno = 0;
        const bool written = WriteBufferToFileAtomically(bytes.data(), bytes.size(), PathOf(c.path));
        const int error = errno;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previousLimit), 0);
        EXPECT_FALSE(written);
        EXPECT_EQ(error, c.error) << std::strerror(error);
    }
    std::signal(SIGXFSZ, previousHandler);

    std::ifstream old(m_Folder + "/old.png", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()), "old");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_Folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"file", "old.png", "taken"}));
}

TEST_F(FileSystemTest, StaleTemporaryFilesOfAtomicWritesAreRemovedAndNothingElse)
{
    for (const char* name : {"prefs.Ab12Cd.tmp", "shot.png.x9Y8z7.tmp", "notes.tmp", "shot.png", "a.b.tmp", "c.ABCDE.tmp",
                             "d.ABC-EF.tmp"})
        WriteText(name, "x");
    fs::create_directory(m_Folder + "/folder.ABCDEF.tmp");
    fs::create_symlink(m_Folder + "/shot.png", m_Folder + "/link.ABCDEF.tmp");
    RemoveStaleTemporaryFiles(PathOf(""));

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_Folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"notes.tmp", "shot.png", "a.b.tmp", "c.ABCDE.tmp", "d.ABC-EF.tmp",
                                            "folder.ABCDEF.tmp", "link.ABCDEF.tmp"}));
    RemoveStaleTemporaryFiles(PathOf("absent"));  // a missing folder is left alone
}
