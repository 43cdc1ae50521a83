/*
 * Writes a fixed JSON dictionary next to the data folder, with the target path worked out from the
 * folder's name alone.
 */
#include "Tools/DataBuilder/ApplicationInfo.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

std::string ApplicationInfoPath(const std::string& dataFolder)
{
    // "Data/" names the same folder as "Data".
    std::filesystem::path data = std::filesystem::path(dataFolder).lexically_normal();
    // A trailing separator leaves an empty file name, and the parent step drops it: "Build/Data/"
    // becomes "Build/Data", which gives "Build/Info.json".
    if (data.filename().empty())
        data = data.parent_path();
    return (data.parent_path() / "Info.json").string();
}

bool WriteApplicationInfo(const std::string& dataFolder, std::string& error)
{
    const nlohmann::json info = {
        {"UISupportedInterfaceOrientations",
         {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
          "UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight"}},
        {"UIStatusBarHidden", true},
        {"UIStatusBarStyle", "UIStatusBarStyleDefault"},
    };
    const std::string path = ApplicationInfoPath(dataFolder);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << info.dump(2) << '\n';
    // Closing flushes the buffer, so the test below catches a failed last write as well as a
    // failed open.
    file.close();
    if (!file) {
        error = "the information dictionary " + path + " could not be written";
        return false;
    }
    return true;
}
