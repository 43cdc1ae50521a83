#pragma once

// A toolkit scene with real legacy animations: a clip "open" of
// kClipLength seconds on a new object, and frames run on the real clock
// until an active animation switches itself off; StartAndFrame runs the
// pending Start calls first. Shared by the tests of the
// active animation and of the controls that play through it.

#include <chrono>
#include <thread>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/GameObject.h"
#include "Scripts/EngineApi/Animation.h"
#include "Scripts/EngineApi/AnimationState.h"
#include "Scripts/UIToolkit/UI/PelkActiveAnimation.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkAnimationScene {

namespace OE = OrvaneEngine;

// Seconds of the test clip: short, since the active animation runs on the
// real clock.
constexpr float kClipLength = 0.05f;

class AnimationScene : public PelkTestScene::Scene {
protected:
    void TearDown() override
    {
        Pelk::PelkActiveAnimation::finishing = nullptr;
        Scene::TearDown();
    }
    // A legacy animation with the clip "open" on a new object (a root, or
    // under parent).
    OE::Animation* NewAnimation(const char* name = "Menu", OE::GameObject* parent = nullptr)
    {
        OE::GameObject* go = parent == nullptr ? Root(name) : RaceTests::NewObject(name, parent);
        auto* clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
        FloatCurve curve;
        curve.curve.AddKey(::Keyframe(0.0f, 0.0f));
        curve.curve.AddKey(::Keyframe(kClipLength, 1.0f));
        clip->GetFloatCurves().push_back(curve);
        clip->SetName("open");
        clip->OnAwake(0);
        auto* animation = CreateSceneObject<::Animation>(ClassIDs::Animation);
        animation->GetClips().emplace_back(clip);
        animation->SetClip(clip);
        static_cast<::GameObject*>(go->nativeObject)->AddComponentInternal(animation);
        animation->OnAwake(0);
        return Script<OE::Animation>(animation);
    }
    // The pending Start calls, then a frame.
    void StartAndFrame()
    {
        DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        Frame();
    }
    static OE::AnimationState* State(OE::Animation* animation) { return animation->GetStateAtIndex(0); }
    // Frames until the component switches itself off (at most two seconds).
    void RunToTheEnd(Pelk::PelkActiveAnimation* active)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (active->get_enabled() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
        }
        ASSERT_FALSE(active->get_enabled()) << "still playing after two seconds";
    }
};

}  // namespace PelkAnimationScene
