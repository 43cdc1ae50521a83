#pragma once

// Scenes of canvas UI controls: rects of a given size and place, script
// components on them, pointer records and unscaled frames stepped by hand.
// Every game object a test makes is deactivated when it ends, so the list
// of enabled selectables holds only the test's own.

#include <gtest/gtest.h>

#include <vector>

#include "ManualHostClock.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "canvas/RectTransformTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

class ControlScene : public testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        events = Add<OrvaneEngine::CanvasUI::EventSystem>(Node("events"));
        // The first frame and the resynchronising one after it measure no
        // time; the next ones what the clock moved.
        Time().AdvanceFrame();
        Time().AdvanceFrame();
    }
    void TearDown() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            (*it)->SetActive(false);
    }

    OrvaneEngine::GameObject* Node(const char* name)
    {
        auto* go = Script<OrvaneEngine::GameObject>(MakeGameObject(name, false));
        made.push_back(go);
        return go;
    }
    // A rect of the given size at the place in its parent (anchors and
    // pivot at the centre, as a new one has them).
    OrvaneEngine::RectTransform* Rect(const char* name, OrvaneEngine::RectTransform* parent, Vector2f size,
                                      Vector2f place = Vector2f(0.0f, 0.0f))
    {
        ::RectTransform* rect = MakeRectTransformObject(name);
        auto* script = Script<OrvaneEngine::RectTransform>(rect);
        if (parent == nullptr)
            made.push_back(script->get_gameObject());
        else
            script->SetParent(parent, false);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(place);
        return script;
    }
    template <class T>
    static T* Add(OrvaneEngine::GameObject* go)
    {
        return static_cast<T*>(go->AddComponent(TypeOf<T>()));
    }
    template <class T>
    static T* Add(OrvaneEngine::RectTransform* rect)
    {
        return Add<T>(rect->get_gameObject());
    }

    // A left-button pointer at the screen point, pressing the object.
    OrvaneEngine::CanvasUI::PointerEventInfo* Pointer(OrvaneEngine::Vector2 at,
                                                      OrvaneEngine::GameObject* pressTarget = nullptr)
    {
        auto* pointer = OrvaneEngine::CanvasUI::PointerEventInfo::New(events);
        pointer->set_pointerPosition(at);
        pointer->set_pressTarget(pressTarget);
        return pointer;
    }

    static TimeManager& Time() { return static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot)); }
    // One frame of the unscaled clock, running coroutines (those waiting for
    // the next frame, then those waiting for its end).
    void Frame(double seconds)
    {
        clock.Advance(seconds);
        Time().AdvanceFrame();
        DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        DelayedCallManagerInstance().Update(kDelayedCallEndOfFrame);
    }

    ManualHostClock clock;
    OrvaneEngine::CanvasUI::EventSystem* events = nullptr;
    std::vector<OrvaneEngine::GameObject*> made;
};
