/*
 * Checks the path functions in two ways: text functions are compared against literal results, and
 * folder functions run against a real temporary folder. Functions that take one path and return
 * one go through a shared table runner, while those with further arguments are called directly or
 * loop over their own cases. The folder getters read what the setters stored before them, so each
 * of those tests sets a folder first and then asks for it. Failure to provide a folder is expected
 * as an empty string or false, not as an exception.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/System/ApplicationFolders.h"
#include "Runtime/core/files/PathUtility.h"
#include "TemporaryFolder.h"

namespace {

struct PathCase {
    const char* input;
    const char* expected;
};

using PathFunction = CoreString (*)(const CoreString&);

// Takes a plain function pointer, so it serves just the functions that map one CoreString to
// another. EXPECT_EQ lets the remaining rows run after a mismatch, and the printed input tells
// which row failed.
void ExpectCases(PathFunction function, const std::vector<PathCase>& cases)
{
    for (const PathCase& c : cases)
        EXPECT_EQ(function(c.input), c.expected) << "input \"" << c.input << "\"";
}

}  // namespace

TEST(PathUtility, JoinPathPutsExactlyOneSeparatorBetweenParts)
{
    EXPECT_EQ(JoinPath("Data", "mainData"), "Data/mainData");
    EXPECT_EQ(JoinPath("Data/", "/mainData"), "Data/mainData");
    EXPECT_EQ(JoinPath("Data/", "mainData"), "Data/mainData");
    EXPECT_EQ(JoinPath("Data", "/mainData"), "Data/mainData");
    // An empty part adds no separator; "/x" here would turn a relative path into an absolute one.
    EXPECT_EQ(JoinPath("", "x"), "x");
    EXPECT_EQ(JoinPath("x", ""), "x");
    // Joining is not normalising: of the four slashes that meet here one is dropped and three
    // stay.
    EXPECT_EQ(JoinPath("a//", "//b"), "a///b");
}

TEST(PathUtility, AppendPathExtensionAddsADotOnlyWithAnExtension)
{
    EXPECT_EQ(AppendPathExtension("font", "ttf"), "font.ttf");
    EXPECT_EQ(AppendPathExtension("font", ""), "font");
}

TEST(PathUtility, PathExtensionLooksAtTheLastComponentOnly)
{
    // The dot in "dir.old/file" lies before the last separator and does not count. "file." and
    // "file" both give an empty extension, so the result can't tell them apart.
    ExpectCases(PathExtension, {{"dir.old/file", ""},
                                {"a.tar.gz", "gz"},
                                {"dir/font.ttf", "ttf"},
                                {"file.", ""},
                                {"file", ""},
                                {"", ""}});
}

TEST(PathUtility, StripPathExtensionKeepsDotsOfFolders)
{
    // One extension goes per call: "a.tar.gz" becomes "a.tar", and a second call would be needed
    // to reach "a".
    ExpectCases(StripPathExtension, {{"dir.old/file", "dir.old/file"},
                                     {"font.ttf", "font"},
                                     {"a.tar.gz", "a.tar"},
                                     {"dir.old/file.txt", "dir.old/file"},
                                     {"file", "file"}});
}

TEST(PathUtility, LastComponentAndParentSplitAtTheLastSeparator)
{
    // A trailing separator ends the path with an empty component, so "a/b/" splits into "a/b" and
    // "", not into "a" and "b".
    ExpectCases(PathLastComponent, {{"a/b/", ""}, {"a/b", "b"}, {"file", "file"}, {"/root", "root"}});
    // "/root" and "file" both have an empty parent: the leading separator is the split point and
    // belongs to neither half.
    ExpectCases(PathParentDirectory, {{"a/b/", "a/b"}, {"a/b", "a"}, {"file", ""}, {"/root", ""}});
}

TEST(PathUtility, SplitTextSkipsEmptyFields)
{
    const char text[] = "//a/bc///d/";
    // The length leaves out the terminating null, which would otherwise count as a one-character
    // field after the last slash.
    EXPECT_EQ(SplitText(text, sizeof(text) - 1, '/'), (std::vector<CoreString>{"a", "bc", "d"}));
    // The length ends the text, not the null: 3 covers "a,b", so "c" is never seen.
    EXPECT_EQ(SplitText("a,b,c", 3, ','), (std::vector<CoreString>{"a", "b"}));
    EXPECT_TRUE(SplitText("///", 3, '/').empty());
    EXPECT_TRUE(SplitText("", 0, '/').empty());
}

TEST(PathUtility, StripPathRootRemovesVolumeDeviceAndNetworkPrefixes)
{
    // Backslashes come out as slashes. A volume or device prefix loses one component, a network
    // prefix both server and share. The rest keeps its leading slash, except "//./device", where
    // no separator follows the prefix and the bare name remains.
    ExpectCases(StripPathRoot, {{"C:/dir/file", "/dir/file"},
                                {"C:\\dir\\file", "/dir/file"},
                                {"//server/share/dir", "/dir"},
                                {"\\\\server\\share\\dir", "/dir"},
                                {"//?/UNC/server/share/dir", "/dir"},
                                {"\\\\?\\UNC\\server\\share\\dir", "/dir"},
                                {"//?/C:/dir", "/dir"},
                                {"//?/Volume{1234}/dir", "/dir"},
                                {"//./C:/dir", "/dir"},
                                {"//./device", "device"},
                                {"/usr/share", "/usr/share"},
                                {"relative/path", "relative/path"}});
}

TEST(PathUtility, NormalizePathRemovesDotsAndDoubleSeparators)
{
    struct Case {
        const char* input;
        bool relative;
        const char* expected;
    };
    // The flag matters in two places: relative drops a leading slash and any ".." with nothing
    // left to cancel, while non-relative keeps both. A trailing slash survives either way, and
    // volume and network roots are removed even when the path is not relative.
    const Case cases[] = {
        {"a/./b/../c", true, "a/c"},
        {"a/./b/../c", false, "a/c"},
        {"/x//y/", false, "/x/y/"},
        {"/x//y/", true, "x/y/"},
        {"../a", true, "a"},
        {"../a", false, "../a"},
        {"a/..", true, ""},
        {"a/..", false, ""},
        {"./", false, ""},
        {"", false, ""},
        {"C:\\dir\\..\\file", false, "/file"},
        {"//server/share/a/../b", false, "/b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizePath(c.input, c.relative), c.expected)
            << "input \"" << c.input << "\" relative " << c.relative;
}

// Container entry names are normalised relative: they must stay inside the
// container, however many ".." they hold.
TEST(PathUtility, RelativeNormalizePathNeverClimbsAboveItsStart)
{
    // In "a/b/../../../x" two steps up cancel "b" and "a", and the third has nothing left to
    // cancel and is dropped, leaving "x".
    const char* inputs[] = {"a/../../x", "../../x", "a/b/../../../x", "./../x", "/../x", "a/../b/../../../x"};
    for (const char* input : inputs)
        EXPECT_EQ(NormalizePath(input, true), "x") << "input \"" << input << "\"";
    EXPECT_EQ(NormalizePath("a/../../..", true), "");
}

TEST(PathUtility, NonRelativeNormalizePathKeepsEveryLeadingParentStep)
{
    EXPECT_EQ(NormalizePath("a/../../x", false), "../x");
    EXPECT_EQ(NormalizePath("../../x", false), "../../x");
    // A kept ".." is not itself cancelled by a later one: the first stays, the second cancels "a",
    // the third stays, giving "../../x/".
    EXPECT_EQ(NormalizePath("../a/../../x/", false), "../../x/");
}

namespace {

class PathFolderTest : public testing::Test {
protected:

    CoreString Path(const char* relative) const { return JoinPath(root, relative); }
    // The stream is a temporary that closes at the end of the statement, so the file is on disk
    // when this returns. The parent folder must exist already; a failed open goes unreported.
    void WriteFile(const char* relative) const { std::ofstream(Path(relative).c_str()) << "x"; }
    bool IsDirectory(const char* relative) const { return std::filesystem::is_directory(Path(relative).c_str()); }

    TemporaryFolder temporary;
    // Initialised from the member above, so it must stay declared after it.
    CoreString root{temporary.Path().c_str()};
};

}  // namespace

TEST_F(PathFolderTest, CreateDirectoryRecursiveMakesEveryMissingFolder)
{
    EXPECT_TRUE(CreateDirectoryRecursive(Path("a/b/c")));
    EXPECT_TRUE(IsDirectory("a/b/c"));
    // Folders that already exist count as success, so callers need not check first.
    EXPECT_TRUE(CreateDirectoryRecursive(Path("a/b/c")));
    EXPECT_TRUE(CreateDirectoryRecursive(Path("a/b/d/")));
    EXPECT_TRUE(IsDirectory("a/b/d"));
}

TEST_F(PathFolderTest, CreateDirectoryRecursiveFailsWhereAFileIsInTheWay)
{
    WriteFile("file");
    EXPECT_FALSE(CreateDirectoryRecursive(Path("file")));
    // A file blocks the path both as its last component and as a parent further up.
    EXPECT_FALSE(CreateDirectoryRecursive(Path("file/sub/dir")));
    EXPECT_FALSE(IsDirectory("file"));
}

TEST(PathUtility, CreateDirectoryRecursiveAcceptsAnExistingTopLevelFolder)
{
    // The parent of "/tmp" is the empty string, so success has to come from the folder itself
    // being there.
    EXPECT_TRUE(CreateDirectoryRecursive("/tmp"));
    EXPECT_TRUE(CreateDirectoryRecursive("/"));
}

TEST(PathUtility, DataFolderIsInsideTheBundle)
{
    SetApplicationBundleFolder("/opt/game");
    EXPECT_EQ(GetDataFolder(), "/opt/game/Data");
    // A trailing slash on the bundle folder must not double the separator before "Data".
    SetApplicationBundleFolder("/opt/game/");
    EXPECT_EQ(GetDataFolder(), "/opt/game/Data");
}

TEST_F(PathFolderTest, PersistentAndCacheFoldersAreCreatedOnDemand)
{
    // Nothing creates "home" or "Library" beforehand, so whole chains of folders must be made by
    // the time the getters return.
    SetDocumentsFolder(Path("home/Documents"));
    SetCachesFolder(Path("home/Library/Caches"));
    EXPECT_EQ(GetPersistentDataFolder(), Path("home/Documents"));
    EXPECT_EQ(GetTemporaryCacheFolder(), Path("home/Library/Caches"));
    EXPECT_TRUE(IsDirectory("home/Documents"));
    EXPECT_TRUE(IsDirectory("home/Library/Caches"));
}

TEST_F(PathFolderTest, PersistentAndCacheFoldersAreEmptyWhenUnknownOrUnusable)
{
    WriteFile("blocker");
    // Two ways to be unusable: a file stands where a parent folder is needed, and a file stands at
    // the path itself.
    SetDocumentsFolder(Path("blocker/Documents"));
    SetCachesFolder(Path("blocker"));
    EXPECT_EQ(GetPersistentDataFolder(), "");
    EXPECT_EQ(GetTemporaryCacheFolder(), "");

    // An unset folder also reads back as empty. Callers should test for that before joining, since
    // JoinPath("", "x") gives the relative path "x".
    SetDocumentsFolder("");
    SetCachesFolder("");
    EXPECT_EQ(GetPersistentDataFolder(), "");
    EXPECT_EQ(GetTemporaryCacheFolder(), "");
}
