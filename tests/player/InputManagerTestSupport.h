#pragma once

#include <gtest/gtest.h>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/TimeManager.h"
#include "tests/core/objects/ObjectTestSupport.h"

// The engine classes registered and initialised (key-name tables built), an
// input manager with the default axes in manager slot 1 and a clock in slot 7.
class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime();
        CallClassInitCallbacks();
        input = NewInputManager();
        SetManagerSlot(kInputManagerSlot, input);
        clock = static_cast<TimeManager*>(Object::CreateByClassID(ClassIDs::TimeManager, 0, MemoryLabel::BaseObject,
                                                                  ObjectCreationMode::Register));
        SetManagerSlot(kTimeManagerSlot, clock);
    }

    static InputManager* NewInputManager()
    {
        return static_cast<InputManager*>(Object::CreateByClassID(ClassIDs::InputManager, 0, MemoryLabel::BaseObject,
                                                                  ObjectCreationMode::Register));
    }

    InputAxis& Axis(size_t index) { return input->GetAxes().at(index); }

    // Moves the clock by deltaTime and evaluates the axes.
    void Process(float deltaTime)
    {
        clock->SetTime(clock->GetCurTime() + deltaTime);
        input->ProcessInput();
    }

    // One player-loop frame: evaluate the axes, then the end-of-frame upkeep.
    void Frame(float deltaTime)
    {
        Process(deltaTime);
        input->InputEndFrame();
    }

    void Press(const char* keyName) { input->SetKeyState(KeyNameToCode(keyName), true); }
    void Release(const char* keyName) { input->SetKeyState(KeyNameToCode(keyName), false); }

    InputManager* input = nullptr;
    TimeManager* clock = nullptr;
};
