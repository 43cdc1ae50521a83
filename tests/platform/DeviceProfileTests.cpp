/*
 * Checks the device profile, the set of values the process answers with when asked about its
 * device. A profile starts from the host, can be changed by a JSON file read over a base, and
 * takes effect once SetDeviceProfile installs it. From then on the model, version and generation
 * queries answer from it. Reading and installing are separate steps, so a refused file changes
 * nothing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/utsname.h>

#include "Platform/System/SystemInfo.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "tests/TemporaryFolder.h"

namespace {

// Writes text to a file of the folder and returns its path.
std::string WriteFile(const TemporaryFolder& folder, const std::string& text)
{
    // The name is fixed, so a second call for the same folder overwrites the first file.
    const std::string path = folder.Path() + "/profile.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(DeviceProfile, TheHostAnswersAsASimulatorRunningNine)
{
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    const DeviceProfile& host = GetDeviceProfile();
    EXPECT_EQ(host.model, names.machine);
    EXPECT_FALSE(host.name.empty());
    EXPECT_EQ(host.systemName, "Linux");
    EXPECT_EQ(host.systemVersion, "9.0");
    EXPECT_EQ(host.idiom, DeviceProfile::kPhone);
    EXPECT_EQ(host.scale, 1.0f);
    EXPECT_EQ(OperatingSystemString(), "Linux 9.0");
    // The idiom is phone, yet this is false: the two are answered separately.
    EXPECT_FALSE(DeviceIsIPhone());
    const SystemVersionFlags flags = GetSystemVersionFlags();
    EXPECT_TRUE(flags.systemAtLeast6 && flags.systemAtLeast8 && flags.systemAtLeast82 && flags.systemAtLeast9);
}

TEST(DeviceProfile, VersionRangesCompareNumerically)
{
    // The lower bound belongs to the range and the upper one does not.
    EXPECT_FALSE(IsSystemVersionInRange("8.0", "9.0")) << "9.0 is not below 9.0";
    // This is a copy; the change is seen by the queries only after the whole profile is installed.
    DeviceProfile profile = GetDeviceProfile();
    profile.systemVersion = "8.4.1";
    SetDeviceProfile(profile);
    EXPECT_TRUE(IsSystemVersionInRange("8.0", "9.0"));
    // Compared as text, "8.4.1" would sort after "8.10"; compared by number, 4 is less than 10.
    EXPECT_FALSE(IsSystemVersionInRange("8.10", "9.0")) << "8.4 is below 8.10";
    EXPECT_FALSE(GetSystemVersionFlags().systemAtLeast9);
    EXPECT_TRUE(GetSystemVersionFlags().systemAtLeast82);
}

TEST(DeviceProfile, AFileSetsTheKeysItHoldsAndKeepsTheRest)
{
    TemporaryFolder folder;
    const std::string path = WriteFile(folder, R"({"model": "iPhone7,2", "systemVersion": "8.1", "idiom": "pad",
        "screenWidth": 375, "screenHeight": 667, "scale": 2, "nativeScale": 2.5,
        "vendorIdentifier": "0A0B0C0D-0000-4000-8000-000000000001"})");
    // Supplies what the file leaves out, here systemName and name.
    const DeviceProfile base = HostDeviceProfile(800, 600);
    DeviceProfile read;
    std::string error;
    ASSERT_TRUE(ReadDeviceProfile(path, base, read, error)) << error;
    EXPECT_EQ(read.model, "iPhone7,2");
    EXPECT_EQ(read.systemVersion, "8.1");
    EXPECT_EQ(read.systemName, "Linux");
    EXPECT_EQ(read.name, base.name);
    EXPECT_EQ(read.idiom, DeviceProfile::kPad);
    EXPECT_EQ(read.screenWidth, 375);
    EXPECT_EQ(read.screenHeight, 667);
    EXPECT_EQ(read.scale, 2.0f);
    EXPECT_EQ(read.nativeScale, 2.5f);

    SetDeviceProfile(read);
    EXPECT_EQ(HardwareModel(), "iPhone7,2");
    // The file says idiom "pad", but the iPhone model decides this answer.
    EXPECT_TRUE(DeviceIsIPhone());
    EXPECT_EQ(GetDeviceGeneration(), 21);
    EXPECT_EQ(VendorIdentifier(), "0A0B0C0D-0000-4000-8000-000000000001");
}

TEST(DeviceProfile, BadFilesAreRefusedNamingFileAndKey)
{
    TemporaryFolder folder;
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text breaks one rule, and the expected message is the file's path followed by the text
    // beside it. An unknown key is refused as well, so a misspelt "modle" is reported instead of
    // being silently ignored.
    const Case cases[] = {
        {"{\"model\": ", ": the device profile is not JSON"},
        {"[1, 2]", ": the device profile must be a JSON object"},
        {R"({"model": 7})", ": key \"model\" must be a text"},
        {R"({"screenWidth": "wide"})", ": key \"screenWidth\" must be a whole number from 1 to 8192"},
        {R"({"screenHeight": 0})", ": key \"screenHeight\" must be a whole number from 1 to 8192"},
        {R"({"scale": -2})", ": key \"scale\" must be a number above 0 and at most 16"},
        {R"({"idiom": "watch"})", ": key \"idiom\" must be \"phone\" or \"pad\""},
        {R"({"modle": "iPhone7,2"})", ": key \"modle\" is not a device profile key"},
    };
    const DeviceProfile base = HostDeviceProfile(800, 600);
    for (const Case& c : cases) {
        const std::string path = WriteFile(folder, c.text);
        DeviceProfile read = base;
        // A marker that neither the base nor the files contain, so any write to the output by a
        // failed read shows up.
        read.model = "unchanged";
        std::string error;
        EXPECT_FALSE(ReadDeviceProfile(path, base, read, error)) << c.text;
        EXPECT_EQ(error, path + c.error);
        EXPECT_EQ(read.model, "unchanged") << "nothing is taken from a refused file";
    }
    std::string error;
    DeviceProfile read;
    EXPECT_FALSE(ReadDeviceProfile(folder.Path() + "/none.json", base, read, error));
    EXPECT_EQ(error, folder.Path() + "/none.json: the device profile cannot be read");
}

TEST(DeviceProfile, AVendorIdentifierIsMadeOnceInUpperCase)
{
    const std::string first = VendorIdentifier();
    // A UUID is 32 hexadecimal digits and 4 hyphens, 36 characters. The check is fatal because
    // fixed positions are indexed below.
    ASSERT_EQ(first.size(), 36u);
    for (size_t i : {8u, 13u, 18u, 23u})
        EXPECT_EQ(first[i], '-');
    EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << first;
    // The first digit of the third group holds the UUID's version, and 4 is the random kind.
    EXPECT_EQ(first[14], '4') << "a random UUID";
    EXPECT_EQ(VendorIdentifier(), first);
}
