/*
 * These tests check how locale codes become language numbers, which environment variable supplies
 * the code, and that the system language is kept after the first request. The fixture saves the
 * locale variables before each test that changes them and restores them afterwards, since the
 * environment belongs to the whole process.
 */
#include "Platform/System/SystemLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets or clears the three locale variables for one test and puts them back.
class LocaleEnvironment : public ::testing::Test {
protected:
    // The position of a name here is also its index in m_Saved and m_WasSet.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
        {
            const char* value = std::getenv(kNames[i]);
            // Copied at once, because a later setenv or unsetenv may invalidate the pointer from
            // getenv. m_WasSet keeps an unset variable apart from an empty one, which the copy
            // alone cannot do.
            m_Saved[i] = value != nullptr ? value : "";
            m_WasSet[i] = value != nullptr;
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i)
            Set(kNames[i], m_WasSet[i] ? m_Saved[i].c_str() : nullptr);
    }

    // A null value removes the variable; the final 1 lets setenv overwrite an existing one.
    static void Set(const char* name, const char* value)
    {
        if (value == nullptr)
            unsetenv(name);
        else
            setenv(name, value, 1);
    }

private:
    std::string m_Saved[3];
    bool m_WasSet[3] = {};
};

}  // namespace

TEST(SystemLanguage, CodesMapByTheirFirstTwoCharacters)
{
    struct Case {
        const char* code;
        int language;
    };
    // Region and encoding are ignored, so "pt-BR" and "pt_PT.UTF-8" both give 28. Old and new
    // codes such as "iw" and "he" share a number, while codes that are unknown, too short or in
    // capitals give 40.
    const Case cases[] = {
        {"af", 0},       {"en", 10},        {"en-GB", 10}, {"pt-BR", 28}, {"pt_PT.UTF-8", 28}, {"zh-Hans", 6},
        {"zh_TW", 6},    {"iw", 17},        {"he", 17},    {"hr", 31},    {"sr", 31},          {"in", 20},
        {"id", 20},      {"nb", 26},        {"no", 26},    {"vi", 39},    {"uk", 38},          {"de_CH", 15},
        {"xx", 40},      {"ga", 40},        {"C", 40},     {"POSIX", 40}, {"e", 40},           {"", 40},
        {"EN", 40},  // codes are lower case
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromCode(c.code), c.language) << c.code;
    EXPECT_EQ(LanguageFromCode(nullptr), kUnknownLanguage);
}

TEST_F(LocaleEnvironment, TheFirstSetLocaleVariableDecides)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int language;
    };
    const Case cases[] = {
        {"fr_FR.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8", 14},
        {"", "de_DE.UTF-8", "ja_JP.UTF-8", 15},  // empty counts as not set
        {nullptr, nullptr, "ja_JP.UTF-8", 22},
        {nullptr, nullptr, "C.UTF-8", 40},
        {nullptr, nullptr, nullptr, 40},
    };
    for (const Case& c : cases)
    {
        // All three are set in every round, nulls included, so nothing remains from the previous
        // case.
        Set("LC_ALL", c.lcAll);
        Set("LC_MESSAGES", c.lcMessages);
        Set("LANG", c.lang);
        EXPECT_EQ(LanguageFromEnvironment(), c.language) << (c.lang != nullptr ? c.lang : "(no LANG)");
    }
}

TEST_F(LocaleEnvironment, TheSystemLanguageIsFixedAtTheFirstAsk)
{
    Set("LC_ALL", "ko_KR.UTF-8");
    // Must be the first request in this process: an earlier one would already have fixed another
    // language. The value also stays after TearDown restores the variables.
    EXPECT_EQ(SystemLanguage(), 23);
    Set("LC_ALL", "sv_SE.UTF-8");
    // Proves that the new variable is visible, so the unchanged answer below comes from the kept
    // value.
    EXPECT_EQ(LanguageFromEnvironment(), 35);
    EXPECT_EQ(SystemLanguage(), 23);
}
