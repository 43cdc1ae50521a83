#pragma once

// A toolkit scene whose frames are stepped by hand with exact frame times:
// the host clock is manual, and after set-up every Tick(seconds) gives that
// frame time on the scaled clock (times the time scale) and on the unscaled
// one. Tick updates the enabled tweens of the active roots as the engine's
// update pass would. Shared by the tween tests; one program includes it once.

#include <cstdint>
#include <vector>

#include "ManualHostClock.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkTweenScene {

class TweenScene : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        Pelk::PelkTweener::current = nullptr;
        time->ResetTime();
        time->AdvanceFrame();  // the first frame after a reset
        time->AdvanceFrame();  // the resync frame
        Tick(0.25);            // from here frame times are exact
    }
    void TearDown() override
    {
        time->SetTimeScale(1.0f);
        Scene::TearDown();
    }
    // A disabled tween of type T on go.
    template <class T>
    T* AddTween(PelkTestScene::OE::GameObject* go, float duration)
    {
        T* tween = go->AddComponent<T>();
        tween->duration = duration;
        tween->set_enabled(false);
        return tween;
    }
    void Tick(double seconds)
    {
        clock.Advance(seconds);
        time->AdvanceFrame();
        std::vector<Pelk::PelkTweener*> due;
        for (PelkTestScene::OE::GameObject* go : roots) {
            Array<Pelk::PelkTweener*>* tweens = go->GetComponents<Pelk::PelkTweener>();
            for (int32_t i = 0; go->get_activeSelf() && i < tweens->Count(); ++i)
                if ((*tweens)[static_cast<uintptr_t>(i)]->get_enabled())
                    due.push_back((*tweens)[static_cast<uintptr_t>(i)]);
        }
        for (Pelk::PelkTweener* tween : due)
            tween->Update();
    }

    ManualHostClock clock;
};

}  // namespace PelkTweenScene
