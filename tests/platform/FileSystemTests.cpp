/*
 * Runs the file functions against real files in a temporary folder: listing, creating, reading,
 * renaming, removing, lock checks and atomic writes. Relative paths depend on a base folder held
 * for the whole process, which the fixture clears after each test. The atomic-write tests also
 * rely on per-process memory of which folders have been cleaned of leftover temporaries, so
 * whether a leftover is placed before or after the first write into its folder decides its fate.
 * Results are mostly checked with the standard library, independently of the functions under test.
 */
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
#include <vector>

#include "NamedPipe.h"
#include "Platform/POSIX/FileSystem.h"
#include "TemporaryFolder.h"

namespace fs = std::filesystem;

namespace {
// Gives each test its own folder and helpers that take names relative to it.
class FileSystemTest : public testing::Test {
protected:
    // A base folder left set would make relative paths in a later test resolve into this test's
    // folder.
    void TearDown() override { ClearBaseFolder(); }

    // An empty name gives the folder itself with a trailing slash.
    CoreString PathOf(const std::string& name) const { return CoreString((m_Folder + "/" + name).c_str()); }

    void WriteText(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_Folder + "/" + name, std::ios::binary) << text;
    }

    // Returns bare names of one level, hidden entries and subfolders included, so unlike
    // ListDirectoryEntries it shows leftovers too. The folder must exist, since the iterator
    // throws otherwise.
    std::set<std::string> NamesIn(const std::string& folder) const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_Folder + "/" + folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    TemporaryFolder m_Temporary;
    // Refers into m_Temporary and must stay declared after it, because members are initialised in
    // declaration order.
    const std::string& m_Folder = m_Temporary.Path();
};
}  // namespace

TEST_F(FileSystemTest, ListingSkipsHiddenVersionControlBackupAndTemporaryNames)
{
    // Each name after the first meets a different skip rule; "c.TMP" shows that the case of the
    // extension does not matter.
    for (const char* name : {"a.txt", ".hidden", "CVS", "b~", "c.TMP"})
        WriteText(name, "x");
    std::set<CoreString> entries;
    ASSERT_TRUE(ListDirectoryEntries(PathOf(""), entries));
    // Entries come back as full paths, and the trailing slash of the listed folder is not doubled
    // in them.
    EXPECT_EQ(entries, std::set<CoreString>{PathOf("a.txt")});

    EXPECT_FALSE(ListDirectoryEntries(PathOf("absent"), entries));
}

TEST_F(FileSystemTest, CreatesOneDirectoryLevel)
{
    EXPECT_TRUE(CreateDirectoryAt(PathOf("made")));
    EXPECT_TRUE(DirectoryExists(PathOf("made")));
    EXPECT_TRUE(CreateDirectoryAt(PathOf("made")));  // already there
    WriteText("file", "x");
    // Something existing at the path is not enough for success; it has to be a directory.
    EXPECT_FALSE(CreateDirectoryAt(PathOf("file")));
    EXPECT_FALSE(CreateDirectoryAt(PathOf("no/parent")));
    EXPECT_TRUE(FileExists(PathOf("file")));
    EXPECT_FALSE(FileExists(PathOf("made")));
    EXPECT_FALSE(DirectoryExists(PathOf("file")));
}

TEST_F(FileSystemTest, CreatesADirectoryWithTheFoldersAboveIt)
{
    // Doubled and trailing slashes are accepted and create no extra level.
    EXPECT_TRUE(CreateDirectoriesAt(PathOf("a/b//c/")));
    EXPECT_TRUE(DirectoryExists(PathOf("a/b/c")));
    EXPECT_TRUE(CreateDirectoriesAt(PathOf("a/b/c")));  // already there

    WriteText("file", "x");
    // The file blocks the path once as its last component and once above two missing levels; both
    // must give the same reason.
    for (const char* inTheWay : {"file", "file/below/deeper"})
    {
        SCOPED_TRACE(inTheWay);
        // Cleared first so that an error left by an earlier call cannot satisfy the check.
        errno = 0;
        EXPECT_FALSE(CreateDirectoriesAt(PathOf(inTheWay)));
        EXPECT_EQ(errno, ENOTDIR);
    }
    EXPECT_TRUE(FileExists(PathOf("file")));

    fs::create_directory(m_Folder + "/sealed");
    // Without write permission the folder can be entered but not added to, so creating "inner"
    // fails, and that first reason must reach the caller.
    fs::permissions(m_Folder + "/sealed", fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() != 0)  // the superuser writes anyway
    {
        errno = 0;
        EXPECT_FALSE(CreateDirectoriesAt(PathOf("sealed/inner/x")));
        EXPECT_EQ(errno, EACCES);
    }

    SetBaseFolder(CoreString(m_Folder.c_str()));
    EXPECT_TRUE(CreateDirectoriesAt("relative/inner"));
    EXPECT_TRUE(DirectoryExists(PathOf("relative/inner")));
}

TEST_F(FileSystemTest, ReadsAndWritesWholeFiles)
{
    // The explicit length keeps the zero byte and what follows: 6 + 1 + 4 = 11 bytes. Without it
    // the string would end after "binary".
    const std::string text("binary\0data", 11);
    ASSERT_TRUE(WriteBufferToFile(text.data(), text.size(), PathOf("blob")));
    EXPECT_EQ(FileSizeAtPath(PathOf("blob")), 11);
    // A missing file gives 0, the same answer as an empty one, so the size alone cannot tell them
    // apart.
    EXPECT_EQ(FileSizeAtPath(PathOf("absent")), 0);

    // The old content shows that a read replaces the string instead of appending to it.
    CoreString read = "stale";
    ASSERT_TRUE(ReadFileIntoString(PathOf("blob"), read));
    EXPECT_EQ(std::string(read.data(), read.size()), text);
    read = "stale";
    EXPECT_FALSE(ReadFileIntoString(PathOf("absent"), read));

    char buffer[12] = {};
    // Asking for fewer bytes than the file has reads its beginning; asking for 12 of 11 is a
    // failure, not a short read.
    EXPECT_TRUE(ReadFileIntoBuffer(PathOf("blob"), buffer, 6));
    EXPECT_EQ(std::string(buffer, 6), "binary");
    EXPECT_TRUE(ReadFileIntoBuffer(PathOf("blob"), buffer, 11));
    EXPECT_FALSE(ReadFileIntoBuffer(PathOf("blob"), buffer, 12));
    EXPECT_FALSE(ReadFileIntoBuffer(PathOf("absent"), buffer, 1));
}

// Only regular files are read. A folder has no file size (the end of an
// indexed ext4 folder is at 2^63-1), and a pipe without a writer is opened
// without waiting for one.
TEST_F(FileSystemTest, ReadsTakeRegularFilesOnlyAndNeverWait)
{
    fs::create_directory(m_Folder + "/folder");
    const NamedPipe pipe(m_Folder + "/pipe");
    for (const char* name : {"folder", "pipe", "absent"})
    {
        SCOPED_TRACE(name);
        // These starting values all differ from the expected results, so a call that leaves its
        // output untouched is noticed.
        int64_t size = -2;
        int64_t boundedSize = 0;
        bool intoBuffer = true;
        bool intoString = true;
        bool bounded = true;
        CoreString text = "stale";
        std::vector<uint8_t> bytes{1};
        EXPECT_TRUE(pipe.Returns([&] {
            char buffer[1];
            size = FileSizeAtPath(PathOf(name));
            intoBuffer = ReadFileIntoBuffer(PathOf(name), buffer, 1);
            intoString = ReadFileIntoString(PathOf(name), text);
            // The bound of 1048576 bytes is generous, so a refusal here comes from the kind of
            // file and not from its size.
            boundedSize = BoundedFileSizeAtPath(PathOf(name), 1 << 20);
            bounded = ReadBoundedFile(PathOf(name), 1 << 20, bytes);
        }));
        EXPECT_EQ(size, 0);
        EXPECT_FALSE(intoBuffer);
        EXPECT_FALSE(intoString);
        EXPECT_TRUE(text.empty());
        // The bounded size reports failure as -1, where FileSizeAtPath gives 0, so here an empty
        // file stays distinct from a failure.
        EXPECT_EQ(boundedSize, -1);
        EXPECT_FALSE(bounded);
        EXPECT_TRUE(bytes.empty());
    }
}

// The bounded reads take a regular file of at most the bound, never through
// a link at the path; the other reads follow links as they always did.
TEST_F(FileSystemTest, BoundedReadsStopAtTheBoundAndAtLinks)
{
    WriteText("five", "12345");
    fs::create_symlink(m_Folder + "/five", m_Folder + "/link");
    struct Case {
        const char* name;
        size_t bound;
        int64_t size;
    };
    // The bound is inclusive: 5 bytes fit within 5. Within 4 the file is refused outright, not cut
    // to its first 4 bytes.
    for (const Case& c : {Case{"five", 5, 5}, Case{"five", 100, 5}, Case{"five", 4, -1}, Case{"link", 100, -1},
                          Case{"absent", 100, -1}})
    {
        SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.bound));
        EXPECT_EQ(BoundedFileSizeAtPath(PathOf(c.name), c.bound), c.size);
        // Starts non-empty to show that a refused read also clears the output.
        std::vector<uint8_t> bytes{1};
        EXPECT_EQ(ReadBoundedFile(PathOf(c.name), c.bound, bytes), c.size >= 0);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.size >= 0 ? "12345" : "");
    }
    EXPECT_EQ(FileSizeAtPath(PathOf("link")), 5);
}

TEST_F(FileSystemTest, RelativePathsResolveAgainstTheBaseFolder)
{
    WriteText("inside.txt", "abc");
    SetBaseFolder(CoreString(m_Folder.c_str()));
    EXPECT_EQ(AbsolutePath("inside.txt"), PathOf("inside.txt"));
    EXPECT_EQ(AbsolutePath("/etc/hosts"), "/etc/hosts");
    EXPECT_TRUE(FileExists("inside.txt"));
    EXPECT_EQ(FileSizeAtPath("inside.txt"), 3);
    // Both arguments are resolved against the base folder, as the absolute check on the next line
    // confirms.
    EXPECT_TRUE(RenamePath("inside.txt", "moved.txt"));
    EXPECT_TRUE(FileExists(PathOf("moved.txt")));
    EXPECT_FALSE(RenamePath("inside.txt", "again.txt"));
    ClearBaseFolder();
    // The file is still in the temporary folder, but without the base this relative name no longer
    // leads there.
    EXPECT_FALSE(FileExists("moved.txt"));
}

TEST_F(FileSystemTest, RemovesATreeIncludingHiddenEntries)
{
    fs::create_directories(m_Folder + "/tree/sub/deeper");
    WriteText("tree/top.txt", "1");
    // Hidden names and names ending in "~" are skipped by the listing function, yet removal must
    // take them, since a directory can be removed only when empty.
    WriteText("tree/.hidden", "2");
    WriteText("tree/sub/deeper/leaf~", "3");
    EXPECT_TRUE(RemovePathRecursively(PathOf("tree")));
    EXPECT_FALSE(fs::exists(m_Folder + "/tree"));

    WriteText("single", "x");
    EXPECT_TRUE(RemovePathRecursively(PathOf("single")));
    EXPECT_FALSE(fs::exists(m_Folder + "/single"));
    // Removing something that does not exist counts as failure.
    EXPECT_FALSE(RemovePathRecursively(PathOf("absent")));
}

TEST_F(FileSystemTest, RemovalNeverFollowsSymbolicLinks)
{
    fs::create_directories(m_Folder + "/keep");
    WriteText("keep/precious.txt", "x");
    fs::create_directories(m_Folder + "/tree");
    // One link lies inside the removed tree and the other is itself the path to remove; in both
    // cases the link goes and its target stays.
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

    // An flock belongs to the open file description, so a separate open of the same file conflicts
    // with it even within one process.
    const int holder = open((m_Folder + "/folder/sub/file.txt").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_TRUE(IsPathLocked(PathOf("folder/sub/file.txt")));
    // One locked file anywhere below makes the whole folder count as locked.
    EXPECT_TRUE(IsPathLocked(PathOf("folder")));
    // This was the only descriptor for that open file, so closing it releases the lock.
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
    // The replaced file must not be readable by other users.
    EXPECT_EQ((fs::status(m_Folder + "/shot.png").permissions() & fs::perms::others_read), fs::perms::none);

    TemporaryFolder outside;
    // Nothing exists at this path, so a write that followed the link would create the file outside
    // the folder.
    const std::string escape = outside.Path() + "/escaped.png";
    fs::create_symlink(escape, m_Folder + "/link.png");
    ASSERT_TRUE(WriteBufferToFileAtomically("shot", 4, PathOf("link.png")));
    EXPECT_FALSE(fs::exists(escape));
    EXPECT_FALSE(fs::is_symlink(m_Folder + "/link.png"));
    EXPECT_EQ(readBack(m_Folder + "/link.png"), "shot");

    // An atomic write does not create missing parent folders.
    EXPECT_FALSE(WriteBufferToFileAtomically("x", 1, PathOf("absent/shot.png")));
    fs::create_directory(m_Folder + "/taken");
    EXPECT_FALSE(WriteBufferToFileAtomically("x", 1, PathOf("taken")));  // a folder is in the way
    EXPECT_TRUE(fs::is_directory(m_Folder + "/taken"));

    // Taken after two successful and two failed writes, so a temporary left by any of them would
    // appear here.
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
    // The first two fail at creating the temporary, the third at the rename and the last while
    // writing.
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
    // Far above the 16-byte limit set below, so the write cannot complete.
    const std::string bytes(4096, 'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copies the old limits and lowers just the soft one; the hard limit stays, so the soft
        // one can be raised again without privileges.
        rlimit limit = previousLimit;
        if (c.limitFileSize)
            limit.rlim_cur = 16;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        errno = 0;
        const bool written = WriteBufferToFileAtomically(bytes.data(), bytes.size(), PathOf(c.path));
        // Saved at once, because the following calls may change errno.
        const int error = errno;
        // Restored before the expectations, so that the test's own output is not subject to the
        // small limit.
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
    // A leftover is recognised by a dot, six letters or digits and ".tmp" at the end. The first
    // two names fit; "notes.tmp" has no such part, "a.b.tmp" and "c.ABCDE.tmp" have too few
    // characters, and "d.ABC-EF.tmp" contains a hyphen.
    for (const char* name : {"prefs.Ab12Cd.tmp", "shot.png.x9Y8z7.tmp", "notes.tmp", "shot.png", "a.b.tmp", "c.ABCDE.tmp",
                             "d.ABC-EF.tmp"})
        WriteText(name, "x");
    // This folder and the link below fit the name pattern but are not regular files, so they stay.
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

// Every folder an atomic write goes into is cleaned of the temporaries that
// cut-short writes left there, once, before this process first writes into
// it: a temporary that turns up later may be one this process is writing, so
// neither a later write (through any spelling of the folder's path) nor a
// later RemoveStaleTemporaryFiles takes it.
TEST_F(FileSystemTest, TheFirstAtomicWriteIntoAFolderRemovesItsStaleTemporaries)
{
    fs::create_directories(m_Folder + "/frames/sub");
    for (const char* name : {"frames/shot1.png.Ab12Cd.tmp", "frames/notes.tmp", "frames/keep.png",
                             "frames/sub/shot.png.Ab12Cd.tmp", "outside.Ab12Cd.tmp"})
        WriteText(name, "x");
    fs::create_symlink(m_Folder + "/outside.Ab12Cd.tmp", m_Folder + "/frames/link.Zz99Zz.tmp");
    fs::create_directory(m_Folder + "/frames/folder.Ab12Cd.tmp");

    // As the first write into this folder it triggers the cleaning, which takes
    // shot1.png.Ab12Cd.tmp before shot2.png is added.
    ASSERT_TRUE(WriteBufferToFileAtomically("png", 3, PathOf("frames/shot2.png")));
    EXPECT_EQ(NamesIn("frames"), (std::set<std::string>{"folder.Ab12Cd.tmp", "keep.png", "link.Zz99Zz.tmp",
                                                        "notes.tmp", "shot2.png", "sub"}));
    EXPECT_TRUE(fs::exists(m_Folder + "/frames/sub/shot.png.Ab12Cd.tmp")) << "not recursed into";
    EXPECT_TRUE(fs::exists(m_Folder + "/outside.Ab12Cd.tmp")) << "not followed";

    // Fits the pattern but appears after the cleaning, so it must be treated as a write in
    // progress.
    WriteText("frames/shot3.png.Qw12Er.tmp", "being written");
    fs::create_directory_symlink(m_Folder + "/frames", m_Folder + "/alias");
    // The folder is reached directly, through a symbolic link, through ".." and through ".";
    // remembering it by path text would clean it again.
    for (const char* path : {"frames/shot4.png", "alias/shot5.png", "frames/sub/../shot6.png", "frames/./shot7.png"})
        ASSERT_TRUE(WriteBufferToFileAtomically("png", 3, PathOf(path))) << path;
    RemoveStaleTemporaryFiles(PathOf("alias"));
    EXPECT_TRUE(fs::exists(m_Folder + "/frames/shot3.png.Qw12Er.tmp"));

    // Passing through this folder with ".." above did not count as writing into it, so its own
    // first write still cleans it.
    ASSERT_TRUE(WriteBufferToFileAtomically("png", 3, PathOf("frames/sub/shot.png")));
    EXPECT_EQ(NamesIn("frames/sub"), std::set<std::string>{"shot.png"}) << "a folder of its own";
}

// RemoveStaleTemporaryFiles is the same first use: a write after it leaves
// the folder's temporaries alone. A folder that is not there yet is cleaned
// when it first is.
TEST_F(FileSystemTest, AFolderIsCleanedOfTemporariesOnlyOnce)
{
    fs::create_directory(m_Folder + "/prefs");
    // Finding nothing to remove still uses up the folder's one cleaning.
    RemoveStaleTemporaryFiles(PathOf("prefs"));
    WriteText("prefs/prefs.Ab12Cd.tmp", "being written");
    ASSERT_TRUE(WriteBufferToFileAtomically("x", 1, PathOf("prefs/prefs")));
    EXPECT_EQ(NamesIn("prefs"), (std::set<std::string>{"prefs", "prefs.Ab12Cd.tmp"}));

    // A folder that does not exist is not marked as cleaned, so the first write after its creation
    // removes the leftover.
    RemoveStaleTemporaryFiles(PathOf("later"));
    fs::create_directory(m_Folder + "/later");
    WriteText("later/prefs.Ab12Cd.tmp", "left over");
    ASSERT_TRUE(WriteBufferToFileAtomically("x", 1, PathOf("later/prefs")));
    EXPECT_EQ(NamesIn("later"), std::set<std::string>{"prefs"});
}
