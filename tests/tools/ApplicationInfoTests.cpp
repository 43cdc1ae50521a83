/*
 * Checks that WriteApplicationInfo puts Info.json next to the data folder, that InfoDictionary can
 * read it, and that a failed write is reported.
 */
#include "Tools/DataBuilder/ApplicationInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Foundation/InfoDictionary.h"
#include "tests/TemporaryFolder.h"

TEST(ApplicationInfo, IsWrittenBesideTheDataFolderAndReadsBack)
{
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.Path() + "/app/Data");
    // The same folder with and without a trailing slash must give the same path, app/Info.json,
    // and not a file inside Data. The second pass writes over the file of the first.
    for (const std::string& data : {folder.Path() + "/app/Data", folder.Path() + "/app/Data/"}) {
        std::string error;
        ASSERT_TRUE(WriteApplicationInfo(data, error)) << error;
        EXPECT_EQ(ApplicationInfoPath(data), folder.Path() + "/app/Info.json") << data;
        const InfoDictionary info = InfoDictionary::Load(folder.Path() + "/app/Info.json");
        EXPECT_EQ(info.GetStringList("UISupportedInterfaceOrientations"),
                  (std::vector<std::string>{"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
                                            "UIInterfaceOrientationLandscapeLeft",
                                            "UIInterfaceOrientationLandscapeRight"}));
        EXPECT_EQ(info.GetBool("UIStatusBarHidden"), true);
        EXPECT_EQ(info.GetString("UIStatusBarStyle"), "UIStatusBarStyleDefault");
    }
}

TEST(ApplicationInfo, AFileThatCannotBeWrittenIsReported)
{
    TemporaryFolder folder;
    std::string error;
    // The folder named missing is never created, so the write fails; the error names the full path
    // of the file.
    EXPECT_FALSE(WriteApplicationInfo(folder.Path() + "/missing/Data", error));
    EXPECT_EQ(error, "the information dictionary " + folder.Path() + "/missing/Info.json could not be written");
}
