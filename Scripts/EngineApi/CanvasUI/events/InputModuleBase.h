#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"

namespace OrvaneEngine::CanvasUI {

class EventSystem;

// An input module: turns one kind of input into UI events. Modules live on
// the game object of their EventSystem, which ticks all of them every frame
// and lets one of them process.
//
// Script classes carry no C++ virtual table: a subclass hands its base the
// table of its own operations, which the public members below call.
class InputModuleBase : public CanvasBehaviour {
public:
    // The overridable operations the event system drives; a null entry
    // keeps the base's answer (process has none: it must be given).
    struct Operations {
        void (*process)(InputModuleBase* self) = nullptr;
        bool (*isPointerOverObject)(InputModuleBase* self, int32_t pointerId) = nullptr;
        bool (*wantsActivation)(InputModuleBase* self) = nullptr;
        void (*deactivate)(InputModuleBase* self) = nullptr;
        void (*activate)(InputModuleBase* self) = nullptr;
        void (*tick)(InputModuleBase* self) = nullptr;
        bool (*isSupported)(InputModuleBase* self) = nullptr;
        ScriptString* (*toString)(InputModuleBase* self) = nullptr;
    };

    // One frame of event processing.
    void Process();
    // False here.
    bool IsPointerOverObject(int32_t pointerId);
    // Here: enabled, on a game object active in its hierarchy.
    bool WantsActivation();
    // Empty here.
    void Deactivate();
    void Activate();
    void Tick();
    // True here.
    bool IsSupported();
    // A diagnostic text; the class name here.
    ScriptString* ToString();

    // The event system of the same game object, looked up at enable.
    EventSystem* get_system() const { return system; }

    // Joins and leaves the event system's module list.
    void OnEnable();
    void OnDisable();

protected:
    explicit InputModuleBase(const Operations& operations) : m_Operations(&operations) {}

private:
    ORVANE_SCRIPT_ACCESS;
    const Operations* m_Operations;
    EventSystem* system = nullptr;
};

}  // namespace OrvaneEngine::CanvasUI
