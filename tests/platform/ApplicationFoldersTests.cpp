/*
 * Checks where the process says its bundle, documents and caches folders are: first the derived
 * defaults, then values given through the setters, then the order in which environment variables
 * are consulted. XDG variables come first, HOME is the fallback, and an empty string stands for an
 * unknown folder. No test puts back the environment or the folders it sets, so the expectations
 * assume that each test starts in a fresh process.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

#include "Platform/System/ApplicationFolders.h"

namespace {

bool IsRegularFile(const CoreString& path)
{
    // The order of the two conditions matters: info is filled only when stat succeeds.
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

TEST(ApplicationFolders, BundleDefaultsToTheExecutablesFolder)
{
    const CoreString bundle = GetApplicationBundleFolder();
    ASSERT_FALSE(bundle.empty());
    EXPECT_EQ(bundle.front(), '/');
    // The C library takes this short name from argv[0], so the joined path exists only if the
    // bundle folder is the one holding the running binary.
    EXPECT_TRUE(IsRegularFile(bundle + "/" + program_invocation_short_name)) << bundle;
}

TEST(ApplicationFolders, SettersReplaceTheDefaultsAndEmptyMeansUnknown)
{
    SetApplicationBundleFolder("/opt/game");
    SetDocumentsFolder("/home/player/Documents");
    SetCachesFolder("/home/player/Caches");
    EXPECT_EQ(GetApplicationBundleFolder(), "/opt/game");
    EXPECT_EQ(GetDocumentsFolder(), "/home/player/Documents");
    EXPECT_EQ(GetCachesFolder(), "/home/player/Caches");

    // Setting an empty string does not bring the default back; the getter hands out the empty
    // value itself.
    SetApplicationBundleFolder("");
    SetDocumentsFolder("");
    SetCachesFolder("");
    EXPECT_EQ(GetApplicationBundleFolder(), "");
    EXPECT_EQ(GetDocumentsFolder(), "");
    EXPECT_EQ(GetCachesFolder(), "");
}

TEST(ApplicationFolders, UserFoldersComeFromTheXdgVariables)
{
    // The trailing slash must not be doubled: "/data/home/" and "/cache/home" are joined to the
    // last component in the same form.
    setenv("XDG_DATA_HOME", "/data/home/", 1);
    setenv("XDG_CACHE_HOME", "/cache/home", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(GetDocumentsFolder(), "/data/home/orvane");
    EXPECT_EQ(GetCachesFolder(), "/cache/home/orvane");
}

TEST(ApplicationFolders, UserFoldersFallBackToHomeAndIgnoreRelativeValues)
{
    // The XDG rules accept absolute paths only, so this value counts as unset and HOME decides.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(GetDocumentsFolder(), "/home/player/.local/share/orvane");
    EXPECT_EQ(GetCachesFolder(), "/home/player/.cache/orvane");
}

TEST(ApplicationFolders, UserFoldersAreUnknownWithoutAnyLocation)
{
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    // HOME has to go as well, since it alone would still give both folders.
    unsetenv("HOME");
    EXPECT_EQ(GetDocumentsFolder(), "");
    EXPECT_EQ(GetCachesFolder(), "");
}
