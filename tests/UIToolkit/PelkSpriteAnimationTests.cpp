// orvane-test: game-scripts
// The atlas flip-book: its frame list from the atlas's records by prefix
// in name order, one frame per update on the real-time clock, a single
// frame never shown, a run that does not repeat stopping at its end, and a
// restart showing the first frame at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/PelkSpriteAnimation.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"
#include "UIToolkit/PelkTestScene.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace PelkSpriteAnimationTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using Pelk::PelkAtlas;
using Pelk::PelkSprite;
using Pelk::PelkSpriteAnimation;
using Pelk::PelkSpriteData;

ScriptString* S(const char* text) { return ScriptString::NewUtf8(text); }

class AtlasFlipBook : public PelkTestScene::DeviceScene {
protected:
    // An atlas over a 64 x 64 texture with one 8 x 8 record per name (the
    // record of name "…big" 16 x 16).
    PelkAtlas* NewAtlas(std::vector<const char*> names)
    {
        auto* atlas = Root("Atlas")->AddComponent<PelkAtlas>();
        atlas->material = NewTexturedMaterial(64, 64);
        for (const char* name : names)
        {
            PelkSpriteData* record = PelkSpriteData::New();
            record->name = S(name);
            const int32_t size = std::string(name).ends_with("big") ? 16 : 8;
            record->SetArea(0, 0, size, size);
            atlas->sprites->Add(record);
        }
        return atlas;
    }
    // A sprite over the atlas showing `first`, with an animation beside it.
    PelkSpriteAnimation* NewAnimation(PelkAtlas* atlas, const char* first, const char* prefix)
    {
        OE::GameObject* go = Root("Sprite");
        sprite = Add<PelkSprite>(go);
        sprite->SetAtlas(atlas);
        sprite->SetSpriteByName(S(first));
        auto* animation = Add<PelkSpriteAnimation>(go);
        animation->framePrefix = S(prefix);
        animation->RebuildFrameList();
        return animation;
    }
    std::vector<std::string> Names(PelkSpriteAnimation* animation)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < animation->get_frameCount(); ++i)
            names.push_back(ScriptString::ToUtf8((*animation->frameNames)[i]));
        return names;
    }
    std::string Shown() { return ScriptString::ToUtf8(sprite->GetSpriteName()); }
    // One frame of real time long enough for a frame at 30 per second.
    void Update(PelkSpriteAnimation* animation)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        time->AdvanceFrame();
        animation->Update();
    }
    void Settle()
    {
        time->AdvanceFrame();  // the first frame after a reset
        time->AdvanceFrame();  // the resync frame
        time->AdvanceFrame();
    }

    PelkSprite* sprite = nullptr;
};


TEST_F(AtlasFlipBook, TheFrameListHoldsThePrefixedNamesInTheCulturesOrder)
{
    PelkAtlas* atlas = NewAtlas({"run2", "Run1", "walk", "run10", "run1", "other"});
    PelkSpriteAnimation* animation = NewAnimation(atlas, "run1", "run");
    EXPECT_EQ(Names(animation), (std::vector<std::string>{"run1", "run10", "run2"}));
    animation->set_framePrefix(S(""));
    EXPECT_EQ(Names(animation), (std::vector<std::string>{"other", "run1", "Run1", "run10", "run2", "walk"}));
    // Without an atlas the list is empty.
    sprite->atlas = nullptr;
    animation->RebuildFrameList();
    EXPECT_EQ(animation->get_frameCount(), 0);
}

TEST_F(AtlasFlipBook, StartFindsTheSpriteOnItsObject)
{
    PelkAtlas* atlas = NewAtlas({"a1", "a2"});
    PelkSpriteAnimation* animation = NewAnimation(atlas, "a1", "a");
    animation->sprite = nullptr;
    animation->Start();
    EXPECT_EQ(animation->sprite, sprite);
    EXPECT_EQ(animation->get_frameCount(), 2);
}

TEST_F(AtlasFlipBook, FramesAdvanceOneAtATimeOnTheRealClockEvenWhenPaused)
{
    PelkAtlas* atlas = NewAtlas({"a1", "a2", "a3big"});
    PelkSpriteAnimation* animation = NewAnimation(atlas, "a1", "a");
    time->SetTimeScale(0.0f);
    Settle();
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i)
    {
        Update(animation);
        shown.push_back(Shown());
    }
    time->SetTimeScale(1.0f);
    EXPECT_EQ(shown, (std::vector<std::string>{"a2", "a3big", "a1", "a2"}));
    EXPECT_TRUE(animation->get_running());
    // snapToSize made the sprite its record's size.
    EXPECT_EQ(sprite->width, 8);
}

TEST_F(AtlasFlipBook, OneFrameNeverChangesTheSpriteAndARunThatDoesNotRepeatStopsAtItsEnd)
{
    PelkAtlas* atlas = NewAtlas({"solo", "b1", "b2", "b3"});
    PelkSpriteAnimation* single = NewAnimation(atlas, "b2", "solo");
    Settle();
    Update(single);
    EXPECT_EQ(Shown(), "b2") << "one frame is not shown";

    PelkSpriteAnimation* once = NewAnimation(atlas, "b1", "b");
    once->set_repeat(false);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i)
    {
        Update(once);
        shown.push_back(Shown());
    }
    // After b3 the index wraps to 0, but the stopped run does not show it.
    EXPECT_EQ(shown, (std::vector<std::string>{"b2", "b3", "b3", "b3"}));
    EXPECT_FALSE(once->get_running());
    EXPECT_EQ(once->frameIndex, 0);

    once->Restart();
    EXPECT_TRUE(once->get_running());
    EXPECT_EQ(Shown(), "b1");
}

TEST_F(AtlasFlipBook, PauseHoldsTheFrameAndPlayGoesOn)
{
    PelkAtlas* atlas = NewAtlas({"c1", "c2"});
    PelkSpriteAnimation* animation = NewAnimation(atlas, "c1", "c");
    Settle();
    animation->Pause();
    Update(animation);
    EXPECT_EQ(Shown(), "c1");
    animation->Play();
    Update(animation);
    EXPECT_EQ(Shown(), "c2");
    // A rate below 1 animates nothing.
    animation->set_frameRate(0);
    Update(animation);
    EXPECT_EQ(Shown(), "c2");
}

}  // namespace PelkSpriteAnimationTests
