// orvane-test: engine-api
// Font rebuild tracking: which texts are tracked per font, the subscription
// to texture rebuilds, and how a text reacts to its font's rebuild.
#include <gtest/gtest.h>

#include <vector>

#include "ConsoleCapture.h"

#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/text/Font.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/CanvasUI/graphics/FontRebuildTracker.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/GameObject.h"
#include "canvas/RectTransformTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace FontRebuildTrackerTests {

using namespace OrvaneEngine::CanvasUI;
using ScriptFont = OrvaneEngine::Font;

// Rebuilds the font's texts from inside the BeforeRender stage.
struct Trigger : public ICanvasRebuildable {
    // The base class gets a table of function pointers instead of virtual overrides, so the shared
    // kOperations below is what routes the registry's calls to this struct.
    explicit Trigger(ScriptFont* rebuilt) : ICanvasRebuildable(kOperations, nullptr), font(rebuilt) {}
    ScriptFont* font;
    // The other stages are ignored, so the font's rebuild is reported from BeforeRender alone. The
    // downcast holds because Fire is installed only through Trigger's own table.
    static void Fire(ICanvasRebuildable* self, CanvasRebuildStage stage)
    {
        if (stage == CanvasRebuildStage::BeforeRender)
            FontRebuildTracker::HandleFontRebuilt(static_cast<Trigger*>(self)->font);
    }
    static OrvaneEngine::Transform* NoTransform(ICanvasRebuildable*) { return nullptr; }
    // A Trigger is a plain C++ object with no scene object behind it, so it has no transform to
    // give and its liveness answer is fixed.
    static bool NeverDestroyed(ICanvasRebuildable*) { return false; }
    static constexpr Operations kOperations{&Fire, &NoTransform, &NeverDestroyed};
};

// The tracker and the rebuild registry outlive a test, so these tests clear pending rebuilds
// before they check for new ones, and TearDown untracks the texts listed in made.
class FontTrackedTexts : public testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        canvas = MakeRectTransformObject("Canvas", nullptr);
        canvas->SetSizeDelta(Vector2f(200, 100));
        AddComponentByName(*canvas->GetGameObjectPtr(), "Canvas");
        font = Script<ScriptFont>(CreateSceneObject<::Font>(ClassIDs::Font));
    }
    void TearDown() override
    {
        // Leave the process-wide tracker as it was found.
        for (Text* text : made)
            FontRebuildTracker::RemoveText(text);
    }
    // Returns a text that is already tracked under withFont when that is not null: several tests
    // below rebuild the font without calling AddText themselves. Going through this helper also
    // records the text for TearDown.
    Text* NewText(const char* name, ScriptFont* withFont)
    {
        RectTransform* rect = MakeRectTransformObject(name, canvas);
        rect->SetSizeDelta(Vector2f(100, 20));
        auto* go = Script<OrvaneEngine::GameObject>(rect->GetGameObjectPtr());
        auto* text = static_cast<Text*>(go->AddComponent(TypeOf<Text>()));
        text->set_font(withFont);
        made.push_back(text);
        return text;
    }
    // Whether the text is queued for a graphic rebuild; the queue is then
    // emptied.
    static bool QueuedAndFlush(Text* text)
    {
        // Read before the passes run, because they empty the queue. The passes cover the whole
        // registry, so flushing one text also clears what other texts had pending.
        const bool queued = CanvasRebuildRegistry::Instance().GraphicQueue().Contains(text);
        CanvasRebuildRegistry::Instance().RunRebuildPasses();
        return queued;
    }

    RectTransform* canvas = nullptr;
    ScriptFont* font = nullptr;
    std::vector<Text*> made;
};

TEST_F(FontTrackedTexts, ATextIsTrackedOnceAndTheLastRemovalUnsubscribes)
{
    // The tracker is process-wide, so this fails if an earlier test left a text behind.
    ASSERT_FALSE(FontRebuildTracker::IsSubscribed());
    Text* text = NewText("Label", font);
    // NewText has already tracked the text, so this second add must leave the count at 1, and the
    // one removal below must bring it to 0.
    FontRebuildTracker::AddText(text);
    EXPECT_EQ(FontRebuildTracker::TrackedCount(font), 1);
    EXPECT_TRUE(FontRebuildTracker::IsSubscribed());
    FontRebuildTracker::RemoveText(text);
    EXPECT_EQ(FontRebuildTracker::TrackedCount(font), 0);
    EXPECT_FALSE(FontRebuildTracker::IsSubscribed());

    // Resubscribed: an engine rebuild reaches the text again.
    FontRebuildTracker::AddText(text);
    // Clears pending work, so that being queued at the end can come only from the font's rebuild.
    QueuedAndFlush(text);
    // Raised through the font's own notification and not by calling HandleFontRebuilt, so it
    // reaches the text only if the tracker has subscribed again.
    ScriptFont::InvokeTextureRebuilt_Internal(font);
    EXPECT_TRUE(QueuedAndFlush(text));
}

TEST_F(FontTrackedTexts, TextsWithoutAFontAreNeverTracked)
{
    Text* bare = NewText("Bare", nullptr);
    FontRebuildTracker::AddText(bare);
    EXPECT_FALSE(FontRebuildTracker::IsSubscribed());
    // No expectation follows: removing an untracked text and rebuilding a font without tracked
    // texts just have to return normally.
    FontRebuildTracker::RemoveText(bare);
    FontRebuildTracker::HandleFontRebuilt(font);
}

TEST_F(FontTrackedTexts, OnlyTheRebuiltFontsTextsAreMarked)
{
    ScriptFont* other = Script<ScriptFont>(CreateSceneObject<::Font>(ClassIDs::Font));
    Text* mine = NewText("Mine", font);
    Text* theirs = NewText("Theirs", other);
    // Flushes the pending rebuilds of both texts, not just this one.
    QueuedAndFlush(mine);
    FontRebuildTracker::HandleFontRebuilt(font);
    // Has to come before the check on the other text, whose QueuedAndFlush empties the queue.
    EXPECT_TRUE(CanvasRebuildRegistry::Instance().GraphicQueue().Contains(mine));
    EXPECT_FALSE(QueuedAndFlush(theirs));
}

TEST_F(FontTrackedTexts, AWalkRemovesADestroyedTextAndTellsTheOthers)
{
    Text* first = NewText("First", font);
    Text* second = NewText("Second", font);
    Text* third = NewText("Third", font);
    // Empties the queue for all three texts, so the marks checked below come from the walk over
    // the font's texts.
    QueuedAndFlush(second);
    OrvaneEngine::Object::DestroyImmediate(first->get_gameObject());
    // Left listed as if its removal had been missed.
    FontRebuildTracker::AddText(first);
    ASSERT_EQ(FontRebuildTracker::TrackedCount(font), 3);
    // The walk drops the destroyed text while it is running, taking the count from 3 to 2. Both
    // remaining texts must still be visited, so the removal may not make it skip a neighbour.
    FontRebuildTracker::HandleFontRebuilt(font);
    EXPECT_EQ(FontRebuildTracker::TrackedCount(font), 2);
    EXPECT_TRUE(CanvasRebuildRegistry::Instance().GraphicQueue().Contains(second));
    EXPECT_TRUE(CanvasRebuildRegistry::Instance().GraphicQueue().Contains(third));
    QueuedAndFlush(second);
}

TEST_F(FontTrackedTexts, ARebuildDuringTheGraphicStagesRegeneratesAtOnce)
{
    Text* text = NewText("Label", font);
    QueuedAndFlush(text);
    CanvasRebuildRegistry::Instance().RunRebuildPasses();
    // Inside the stages the text rebuilds its vertices instead of queuing
    // (which the graphic stages would refuse with an error).
    ConsoleCapture console;
    // The registry is handed the address of this local, so it has to stay alive through the pass
    // that fires it.
    Trigger trigger(font);
    CanvasRebuildRegistry::RegisterForGraphicRebuild(&trigger);
    CanvasRebuildRegistry::Instance().RunRebuildPasses();
    // The rebuild arrived in the middle of the pass, so the text must be absent from the queue and
    // the console must hold no refusal message.
    EXPECT_FALSE(CanvasRebuildRegistry::Instance().GraphicQueue().Contains(text));
    EXPECT_EQ(ConsoleCapture::Count("while the graphic rebuild runs"), 0u) << ConsoleCapture::Text();
    // Outside the stages the same rebuild queues it.
    FontRebuildTracker::HandleFontRebuilt(font);
    EXPECT_TRUE(QueuedAndFlush(text));
}

}  // namespace FontRebuildTrackerTests
