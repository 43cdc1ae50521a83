/*
 * Tests the process-wide cursor state: a current cursor, an optional default and a cache with one
 * entry for each texture. SetCursor looks the texture up, reuses the entry if the hotspot is close
 * enough and replaces it if not, then makes it current. A null texture brings back the default.
 * GetCursorState creates the state again after DestroyCursorState, which is how the tests are kept
 * apart.
 */
#include "Runtime/core/utility/CursorState.h"

#include <gtest/gtest.h>

#include "Runtime/textures/Texture2D.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

// Textures are engine objects, so the object runtime has to be started before one is created. The
// cursor state is destroyed after each test because its cache and default would otherwise carry
// over to the next.
class CursorStateTest : public ::testing::Test {
protected:
    void SetUp() override { StartObjectRuntime(); }
    void TearDown() override { DestroyCursorState(); }

    static Texture* NewTexture()
    {
        return static_cast<Texture*>(
            Object::CreateByClassID(ClassIDs::Texture2D, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    }
};

// An entry refers to its texture by instance ID, with 0 for none, and has no native cursor in
// these tests. Hotspots are compared exactly, so the expected value must be the very float that
// was stored.
void ExpectEntry(const CursorEntry& entry, const Texture* texture, float x, float y)
{
    EXPECT_EQ(nullptr, entry.nativeCursor);
    EXPECT_EQ(texture == nullptr ? 0 : texture->GetInstanceID(), entry.texture);
    EXPECT_EQ(x, entry.hotspotX);
    EXPECT_EQ(y, entry.hotspotY);
}

TEST_F(CursorStateTest, SettingTheSameTextureAndHotspotAgainReusesItsEntry)
{
    Texture* texture = NewTexture();
    SetCursor(texture, 1.0f, 2.0f);
    SetCursor(texture, 1.0f, 2.0f);
    const CursorState& state = GetCursorState();
    ASSERT_EQ(1u, state.GetCache().size());
    // The cache key is the texture ID, while the entry itself holds the instance ID.
    EXPECT_EQ(texture->GetTextureID(), state.GetCache().begin()->first);
    ExpectEntry(state.GetCache().begin()->second, texture, 1.0f, 2.0f);
    ExpectEntry(state.GetCurrent(), texture, 1.0f, 2.0f);
}

TEST_F(CursorStateTest, AnotherHotspotReplacesTheTexturesEntry)
{
    Texture* texture = NewTexture();
    SetCursor(texture, 1.0f, 2.0f);
    SetCursor(texture, 1.0f, 2.5f);
    const CursorState& state = GetCursorState();
    // The hotspot is not part of the key, so a new one overwrites the entry instead of adding
    // another.
    ASSERT_EQ(1u, state.GetCache().size());
    ExpectEntry(state.GetCache().begin()->second, texture, 1.0f, 2.5f);
    ExpectEntry(state.GetCurrent(), texture, 1.0f, 2.5f);
}

TEST_F(CursorStateTest, HotspotsWithinTheToleranceCountAsTheSame)
{
    struct Case {
        float x, y;
        bool reused;
    };
    // The offsets lie on both sides of the tolerance: 5e-7 is taken as equal and 2e-6 as
    // different. Each axis is tested alone, so a difference in either one is enough to replace the
    // entry.
    const Case cases[] = {
        {1.0f + 5e-7f, 2.0f, true},
        {1.0f, 2.0f - 5e-7f, true},
        {1.0f + 2e-6f, 2.0f, false},
        {1.0f, 2.0f + 2e-6f, false},
    };
    for (const Case& c : cases) {
        // Starts each case with an empty cache, so that the size check below counts this case's
        // texture alone.
        DestroyCursorState();
        Texture* texture = NewTexture();
        SetCursor(texture, 1.0f, 2.0f);
        SetCursor(texture, c.x, c.y);
        const CursorEntry& current = GetCursorState().GetCurrent();
        // On reuse the stored hotspot stays; it is not nudged to the newly requested one.
        EXPECT_EQ(c.reused ? 1.0f : c.x, current.hotspotX);
        EXPECT_EQ(c.reused ? 2.0f : c.y, current.hotspotY);
        EXPECT_EQ(1u, GetCursorState().GetCache().size());
    }
}

TEST_F(CursorStateTest, EachTextureHasItsOwnEntry)
{
    Texture* first = NewTexture();
    Texture* second = NewTexture();
    ASSERT_NE(first->GetTextureID(), second->GetTextureID());
    SetCursor(first, 1.0f, 1.0f);
    SetCursor(second, 1.0f, 1.0f);
    // Switching back finds the first texture's entry, so the cache stays at two.
    SetCursor(first, 1.0f, 1.0f);
    EXPECT_EQ(2u, GetCursorState().GetCache().size());
    ExpectEntry(GetCursorState().GetCurrent(), first, 1.0f, 1.0f);
}

TEST_F(CursorStateTest, NoTextureBeforeAnyDefaultLeavesAnEmptyCursor)
{
    SetCursor(NewTexture(), 3.0f, 4.0f);
    SetCursor(nullptr, 5.0f, 6.0f);
    // The hotspot passed with a null texture is ignored: 0, 0 is expected, not 5, 6.
    ExpectEntry(GetCursorState().GetCurrent(), nullptr, 0.0f, 0.0f);
    EXPECT_FALSE(GetCursorState().IsDefaultDefined());
}

TEST_F(CursorStateTest, TheDefaultBecomesCurrentAndIsRestoredByNoTexture)
{
    Texture* arrow = NewTexture();
    Texture* hand = NewTexture();
    SetDefaultCursor(arrow, 0.5f, 0.25f);
    const CursorState& state = GetCursorState();
    EXPECT_TRUE(state.IsDefaultDefined());
    ExpectEntry(state.GetDefault(), arrow, 0.5f, 0.25f);
    ExpectEntry(state.GetCurrent(), arrow, 0.5f, 0.25f);
    // The default is held apart from the cache, so setting it adds no entry there.
    EXPECT_TRUE(state.GetCache().empty());

    SetCursor(hand, 8.0f, 8.0f);
    ExpectEntry(state.GetCurrent(), hand, 8.0f, 8.0f);
    SetCursor(nullptr, 0.0f, 0.0f);
    ExpectEntry(state.GetCurrent(), arrow, 0.5f, 0.25f);
    // Going back to the default changes the current cursor but does not drop the cached hand.
    EXPECT_EQ(1u, state.GetCache().size());
}

TEST_F(CursorStateTest, ANullDefaultChangesNothing)
{
    Texture* arrow = NewTexture();
    SetDefaultCursor(arrow, 1.0f, 1.0f);
    SetCursor(NewTexture(), 2.0f, 2.0f);
    // Copied by value, so the following call cannot change what it is compared with.
    const CursorEntry current = GetCursorState().GetCurrent();
    SetDefaultCursor(nullptr, 7.0f, 7.0f);
    ExpectEntry(GetCursorState().GetDefault(), arrow, 1.0f, 1.0f);
    EXPECT_EQ(current.texture, GetCursorState().GetCurrent().texture);
}

TEST_F(CursorStateTest, DestroyingTheStateStartsAfreshOnNextUse)
{
    SetDefaultCursor(NewTexture(), 1.0f, 1.0f);
    SetCursor(NewTexture(), 2.0f, 2.0f);
    DestroyCursorState();
    // Destroying twice in a row is allowed; the second call finds no state.
    DestroyCursorState();
    const CursorState& state = GetCursorState();
    EXPECT_FALSE(state.IsDefaultDefined());
    EXPECT_TRUE(state.GetCache().empty());
    ExpectEntry(state.GetCurrent(), nullptr, 0.0f, 0.0f);
}

}  // namespace
