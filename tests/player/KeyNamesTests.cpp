/*
 * Tests the two-way mapping between key names and key codes, and the lifetime of the tables behind
 * it. Code 0 means "no such key" and the empty string means "no name", so failed lookups return
 * ordinary values and raise no error. The fixture builds the tables for each test and destroys
 * them afterwards; the last test manages them itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <string_view>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/player/KeyNames.h"

namespace {

class KeyNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetAllocationManager().ThreadInitialize();
        BuildKeyNameTables();
    }
    void TearDown() override { DestroyKeyNameTables(); }

    static int CountNamedCodes()
    {
        int named = 0;
        for (int32_t code = 0; code < kKeyCodeCount; ++code)
            named += KeyCodeToName(code).empty() ? 0 : 1;
        return named;
    }
};

// The 240 joystick buttons are 12 groups of 20: one for any joystick and one for each of joysticks
// 1 to 11. That leaves 238 fixed keys. A numbered button has the code 330 + 20 * joystick +
// button, so joystick 11 button 19 is 330 + 220 + 19 = 569.
TEST_F(KeyNames, TableHoldsTheFixedKeysAndTheJoystickButtons)
{
    EXPECT_EQ(CountNamedCodes(), 478);
    int joystickButtons = 0;
    for (int32_t code = kFirstJoystickButtonKeyCode; code < kKeyCodeCount; ++code)
        joystickButtons += KeyCodeToName(code).empty() ? 0 : 1;
    EXPECT_EQ(joystickButtons, 240);
}

struct NameCase {
    // A view with its own length, since one case contains a zero character.
    std::string_view name;
    int32_t code;
};

TEST_F(KeyNames, NameLookupIsExact)
{
    using namespace std::string_view_literals;
    // Near misses must give 0: other case, extra spaces, a number past the end, or a leading zero
    // as in "world 05". The name with an embedded zero is six characters long and would match
    // "space" if the comparison stopped at the zero.
    const NameCase cases[] = {
        {"space", 32},
        {"Space", 0},
        {" space", 0},
        {"space ", 0},
        {"space\0"sv, 0},
        {"", 0},
        {"a", 97},
        {"A", 0},
        {"backspace", 8},
        {"escape", 27},
        {"!", 33},
        {"%", 0},
        {"@", 64},
        {"`", 96},
        {"z", 122},
        {"{", 0},
        {"delete", 127},
        {"world 0", 160},
        {"world 95", 255},
        {"world 96", 0},
        {"world 05", 0},
        {"[0]", 256},
        {"[+]", 270},
        {"down", 274},
        {"page down", 281},
        {"page  down", 0},
        {"f1", 282},
        {"f15", 296},
        {"f16", 0},
        {"left ctrl", 306},
        {"Left ctrl", 0},
        {"undo", 322},
        {"mouse 0", 323},
        {"mouse 6", 329},
        {"mouse 7", 0},
        {"joystick button 0", 330},
        {"joystick button 19", 349},
        {"joystick button 20", 0},
        {"joystick 1 button 0", 350},
        {"joystick 11 button 19", 569},
        {"joystick 0 button 0", 0},
        {"joystick 12 button 0", 0},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(KeyNameToCode(c.name), c.code) << '"' << std::string(c.name) << '"';
}

TEST_F(KeyNames, CodesWithoutNameGiveTheEmptyString)
{
    // Mixes gaps inside the table, such as 37 and 123, with codes outside it on both sides.
    const int32_t unnamed[] = {0, 1, 7, 10, 37, 65, 90, 123, 126, 128, 159, 297, 299, -1, 570, INT_MAX, INT_MIN};
    for (int32_t code : unnamed)
        EXPECT_EQ(KeyCodeToName(code), "") << code;
    EXPECT_EQ(KeyCodeToName(274), "down");
    EXPECT_EQ(KeyCodeToName(160), "world 0");
    EXPECT_EQ(KeyCodeToName(569), "joystick 11 button 19");
}

TEST_F(KeyNames, EveryNamedCodeRoundTripsAndNamesAreUniqueLowerCaseWords)
{
    std::set<std::string> seen;
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
    {
        const CoreString name = KeyCodeToName(code);
        // Codes without a name are skipped, also because front and back below need at least one
        // character.
        if (name.empty())
            continue;
        EXPECT_EQ(KeyNameToCode(name), code) << name;
        // insert reports false in second when the name is already present, which means two codes
        // share it.
        EXPECT_TRUE(seen.insert(std::string(name)).second) << name;
        EXPECT_EQ(name.find("  "), CoreString::npos) << name;
        EXPECT_NE(name.front(), ' ') << name;
        EXPECT_NE(name.back(), ' ') << name;
        for (char ch : name)
            EXPECT_FALSE(ch >= 'A' && ch <= 'Z') << name;
    }
}

TEST_F(KeyNames, MouseButtonCodesStopAtButtonSix)
{
    EXPECT_EQ(MouseButtonKeyCode(0), 323);
    EXPECT_EQ(MouseButtonKeyCode(6), 329);
    // Button 7 would otherwise land on "joystick button 0".
    for (int32_t button : {-1, 7, 8, INT_MAX, INT_MIN})
        EXPECT_EQ(MouseButtonKeyCode(button), 0) << button;
}

// Does without the fixture, which would build the tables first. It relies on earlier tests having
// destroyed theirs.
TEST(KeyNameTables, LookupsAnswerNothingOutsideTheTablesLifetime)
{
    GetAllocationManager().ThreadInitialize();
    EXPECT_EQ(KeyNameToCode("space"), 0);
    EXPECT_EQ(KeyCodeToName(32), "");

    BuildKeyNameTables();
    // A second build must change nothing, and it is not counted: the single destroy below is
    // enough to empty the tables.
    BuildKeyNameTables();
    EXPECT_EQ(KeyNameToCode("space"), 32);

    DestroyKeyNameTables();
    EXPECT_EQ(KeyNameToCode("space"), 0);
    EXPECT_EQ(KeyCodeToName(32), "");
    // Destroying tables that are already gone must be harmless.
    DestroyKeyNameTables();

    // Tables made again after a clean-up are filled again.
    BuildKeyNameTables();
    EXPECT_EQ(KeyNameToCode("joystick 11 button 19"), 569);
    EXPECT_EQ(KeyCodeToName(32), "space");
    DestroyKeyNameTables();
}

}  // namespace
