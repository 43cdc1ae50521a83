/*
 * Covers preference flags stored as "yes" or "no", the hex form and randomness of unique names,
 * and the release of the log listener list. The two flag tests use different keys, so neither
 * depends on what the other stored. The listener test empties the list again before it ends.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Platform/System/ApplicationFolders.h"
#include "Runtime/core/logging/LogListeners.h"
#include "Runtime/devices/PreferenceFlags.h"
#include "Runtime/devices/UniqueName.h"
#include "TemporaryFolder.h"

namespace {

// The preference store is made on first use over the documents folder set here.
class PreferenceFlagsTest : public ::testing::Test {
protected:
    void SetUp() override { SetDocumentsFolder(CoreString(m_Folder.Path().c_str())); }

    TemporaryFolder m_Folder;
};

bool IsLowerHex(const std::string& text)
{
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Does nothing when called; the listener test only needs an address to register.
void IgnoreEntry(const char*, int, void*) {}

}  // namespace

TEST_F(PreferenceFlagsTest, OnlyExactYesAndNoAreFlags)
{
    struct Case {
        const char* stored;
        bool defaultValue;
        bool expected;
    };
    // "Yes" is tried with both defaults to show that an unknown text yields the default and is not
    // simply read as false.
    const Case cases[] = {
        {"yes", false, true}, {"no", true, false},  {"Yes", false, false}, {"Yes", true, true},
        {"NO", true, true},   {"", false, false},   {"yes ", true, true},
    };
    for (const Case& c : cases) {
        SetPrefString("flag", c.stored);
        EXPECT_EQ(GetPrefFlag("flag", c.defaultValue), c.expected) << '"' << c.stored << '"';
    }
    EXPECT_TRUE(GetPrefFlag("missing", true));
    // Reading a flag with a default must not store that default.
    EXPECT_EQ(GetPrefString("missing"), "");
}

TEST_F(PreferenceFlagsTest, SetFlagStoresYesOrNo)
{
    SetPrefFlag("sent", false);
    EXPECT_FALSE(GetPrefFlag("sent", true));
    EXPECT_EQ(GetPrefString("sent"), "no");
    SetPrefFlag("sent", true);
    EXPECT_TRUE(GetPrefFlag("sent", false));
    EXPECT_EQ(GetPrefString("sent"), "yes");
}

TEST(UniqueName, BytesAreWrittenLowNibbleFirstInByteOrder)
{
    const uint8_t bytes[16] = {0x3C, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD,
                               0xEF, 0x00, 0xFF, 0x10, 0x20, 0x30, 0x40, 0x5A};
    char hex[33] = {};
    UUIDBytesToHex(bytes, hex);
    // The first byte 0x3C is written as "c3" and the second, 0x01, as "10".
    EXPECT_STREQ(hex, "c31032547698badcfe00ff01020304a5");
}

TEST(UniqueName, IsThirtyTwoLowercaseHexCharactersNewEachCall)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        std::string name = NewUniqueName();
        EXPECT_EQ(name.size(), 32u);
        EXPECT_TRUE(IsLowerHex(name)) << name;
        seen.insert(name);
    }
    // The set drops duplicates, so 64 entries mean that all the names differ.
    EXPECT_EQ(seen.size(), 64u);
}

TEST(UniqueName, CarriesTheVersionAndVariantOfARandomUUID)
{
    // Byte 6 is 0x4?, written with its low nibble first; byte 8 is 10xx xxxx.
    std::string name = NewUniqueName();
    // Byte 6 fills characters 12 and 13, and its high nibble comes second. Byte 8 likewise puts
    // its high nibble at 17, where the bits 10xx allow 8, 9, a or b.
    EXPECT_EQ(name[13], '4');
    EXPECT_NE(std::string("89ab").find(name[17]), std::string::npos) << name;
}

TEST(LogListeners, ReleaseFreesTheListAndASecondReleaseDoesNothing)
{
    int a = 0, b = 0;
    AddLogListener(IgnoreEntry, &a);
    AddLogListener(IgnoreEntry, &b);
    AddLogListener(nullptr, &b);
    // The same function with two data pointers counts as two listeners, while the null function is
    // not added.
    EXPECT_EQ(LogListenerCount(), 2);
    ReleaseLogListeners();
    EXPECT_EQ(LogListenerCount(), 0);
    ReleaseLogListeners();
    EXPECT_EQ(LogListenerCount(), 0);
    AddLogListener(IgnoreEntry, &a);
    EXPECT_EQ(LogListenerCount(), 1);
    ReleaseLogListeners();
}
