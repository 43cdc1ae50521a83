/*
 * Checks two small stores of the shader code: the sorted list of build messages without
 * duplicates, and the map between tag names and numbers. Each message test works on its own
 * ShaderErrors, so those tests are independent of each other. The tag registry is static state,
 * and the first tag test expects id 0, so nothing may have registered a tag before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/shading/ShaderErrors.h"
#include "Runtime/shading/ShaderTagRegistry.h"

namespace {

struct Entry {
    CoreString message;
    int line;
    bool warning;
};

// Copies the entries in iteration order into a vector, so that a test can check them by position.
std::vector<Entry> EntriesOf(const ShaderErrors& errors)
{
    std::vector<Entry> entries;
    for (const ShaderError& error : errors.GetEntries())
        entries.push_back({error.message, error.line, error.warning});
    return entries;
}

}  // namespace

TEST(ShaderErrors, ErrorsSortBeforeWarningsThenByLineAndMessage)
{
    ShaderErrors errors;
    errors.Add("b", 3, true);
    errors.Add("z", 7, false);
    errors.Add("a", 3, true);
    errors.Add("y", 2, false);
    const std::vector<Entry> entries = EntriesOf(errors);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].message, "y");
    EXPECT_EQ(entries[1].message, "z");
    EXPECT_EQ(entries[2].message, "a");
    EXPECT_EQ(entries[3].message, "b");
    EXPECT_TRUE(errors.HasErrors());
    for (const ShaderError& error : errors.GetEntries()) {
        EXPECT_EQ(error.code, -1);
        EXPECT_TRUE(error.file.empty());
        EXPECT_TRUE(error.details.empty());
    }
}

TEST(ShaderErrors, OneTextTwiceOnALineIsKeptOnceOnTwoLinesTwice)
{
    ShaderErrors errors;
    errors.Add("same", 4, false);
    errors.Add("same", 4, false);
    EXPECT_EQ(errors.Size(), 1u);
    errors.Add("same", 5, false);
    EXPECT_EQ(errors.Size(), 2u);
    // The kept flag is not part of the identity.
    errors.Add("same", 5, false, true);
    EXPECT_EQ(errors.Size(), 2u);
}

TEST(ShaderErrors, OnlyWarningsAreNoErrorsAndClearTransientEmpties)
{
    ShaderErrors errors;
    EXPECT_FALSE(errors.HasErrors());
    errors.Add("careful", 1, true);
    errors.Add("again", 9, true);
    EXPECT_FALSE(errors.HasErrors());
    errors.Add("broken", 2, false);
    EXPECT_TRUE(errors.HasErrors());
    errors.ClearTransient();
    EXPECT_TRUE(errors.IsEmpty());
    // The fourth argument marks a message that ClearTransient leaves in place. Without it a
    // message goes, whether error or warning, as the three above did.
    errors.Add("kept", 1, false, true);
    errors.Add("gone", 1, false);
    errors.ClearTransient();
    ASSERT_EQ(errors.Size(), 1u);
    EXPECT_EQ(errors.GetEntries().begin()->message, "kept");
}

TEST(ShaderTagRegistry, OneIdForEverySpellingAndTheFirstSpellingKept)
{
    const int32_t id = ShaderTagRegistry::GetID("RenderType");
    EXPECT_EQ(id, 0);
    EXPECT_EQ(ShaderTagRegistry::GetID("RenderType"), id);
    EXPECT_EQ(ShaderTagRegistry::GetID("rendertype"), id);
    // The later lookup as "rendertype" does not overwrite the stored spelling.
    EXPECT_EQ(ShaderTagRegistry::GetName(id), "RenderType");
    const int32_t queue = ShaderTagRegistry::GetID("Queue");
    EXPECT_EQ(queue, 1);
    EXPECT_EQ(ShaderTagRegistry::GetID("QUEUE"), queue);
    EXPECT_EQ(ShaderTagRegistry::GetName(queue), "Queue");
    // Ids 0 and 1 have been given out, so 2 lies just past the end and -1 before the start; both
    // get a placeholder text.
    EXPECT_EQ(ShaderTagRegistry::GetName(2), "<unknown tag>");
    EXPECT_EQ(ShaderTagRegistry::GetName(-1), "<unknown tag>");
}

TEST(ShaderTagRegistry, ClearStartsTheIdsAndNamesAfresh)
{
    // Registering A first gives B the second id, so B getting 0 after the clear shows that the
    // numbering began again.
    ShaderTagRegistry::GetID("A");
    ShaderTagRegistry::GetID("B");
    ShaderTagRegistry::Clear();
    EXPECT_EQ(ShaderTagRegistry::GetID("B"), 0);
    EXPECT_EQ(ShaderTagRegistry::GetName(0), "B");
}
