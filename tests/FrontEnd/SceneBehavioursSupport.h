#pragma once

// A scene for the front end's small scene behaviours: the toolkit's test
// scene on a hand-stepped clock, and frames run with every pass of the
// player loop that scripts see (starts, updates, coroutines, delayed calls
// and destruction at the end of the frame).

#include <string>

#include "ConsoleCapture.h"
#include "ManualHostClock.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Scripts/EngineApi/Time.h"
#include "UIToolkit/PelkTestScene.h"

namespace SceneBehavioursSupport {

namespace OE = OrvaneEngine;

class BehaviourScene : public PelkTestScene::DeviceScene {
protected:
    void SetUp() override
    {
        PelkTestScene::DeviceScene::SetUp();
        // Past the first frames after a reset, whose steps are 0.
        for (int i = 0; i < 3; ++i)
            Step(0.0);
    }
    void TearDown() override
    {
        OE::Time::set_timeScale(1.0f);
        PelkTestScene::DeviceScene::TearDown();
    }

    // One frame `seconds` of real time after the last.
    void Step(double seconds)
    {
        clock.Advance(seconds);
        time->AdvanceFrame();
        DelayedCallManager& calls = DelayedCallManagerInstance();
        calls.Update(kDelayedCallFrameStart);
        BehaviourManagerInstance().Update();
        calls.Update(kDelayedCallUpdate);
        LateBehaviourManagerInstance().Update();
        calls.Update(kDelayedCallUpdate);
        calls.Update(kDelayedCallEndOfFrame);
    }
    void StepFor(int frames, double seconds)
    {
        for (int i = 0; i < frames; ++i)
            Step(seconds);
    }
    template <class T>
    static T* Add(OE::GameObject* go)
    {
        return RaceTests::Add<T>(go);
    }
    static bool Alive(OE::Object* object) { return OE::Object::op_Implicit(object); }

    ManualHostClock clock;
};

}  // namespace SceneBehavioursSupport
