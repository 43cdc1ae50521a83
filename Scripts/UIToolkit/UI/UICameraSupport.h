#pragma once

// What the event camera's two source files share: the event message names,
// the guards that give the per-step state back on every way out of a step,
// and small calls on hooks and arguments. Not for use outside UICamera.

#include <cstdint>

#include "ScriptRuntime/ScriptException.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace Pelk::UICameraSupport {

// The event messages, in the order of UICamera's name table.
enum Message : int32_t {
    kOnHover,
    kOnPress,
    kOnSelect,
    kOnClick,
    kOnDoubleClick,
    kOnDragStart,
    kOnDrag,
    kOnDragOver,
    kOnDragOut,
    kOnDragEnd,
    kOnDrop,
    kOnScroll,
    kOnKey,
    kOnTooltip,
    kOnScreenSizeChanged,
    kMessageCount
};
// The message's name, made once and kept alive by UICamera's name table.
ScriptString* MessageName(Message message);

// A parent-panel walk stops after this many panels.
inline constexpr int32_t kMaxPanelNesting = 64;

bool Alive(OrvaneEngine::Object* obj);
// The engine's unscaled time.
float Now();
bool IsEmpty(ScriptString* text);
bool HasInputField(OrvaneEngine::GameObject* go);
[[noreturn]] void RaiseIndexOutOfRange();
OrvaneEngine::GameObject* ColliderObject(OrvaneEngine::Collider* collider);
// The widget's extra hit test of a world point: the last callee's answer.
bool CallHitTest(System::MulticastDelegate* hitTest, OrvaneEngine::Vector3 point);
// Switches the toolkit's ray-cast debug overlay on or off.
void SetDebugRaycast(bool enabled);
// Logs an error that ended an input step.
void LogStepError(const ScriptException& error, OrvaneEngine::Object* context);

ScriptObject* Boxed(bool value);
ScriptObject* Boxed(float value);
ScriptObject* Boxed(OrvaneEngine::Vector2 value);
ScriptObject* Boxed(OrvaneEngine::KeyCode value);

// Calls a hook when it has subscribers.
template <class Hook, class... Arguments>
void Notify(Hook* hook, Arguments... arguments)
{
    if (hook != nullptr)
        hook->Invoke(arguments...);
}

// Ends a step of input processing: on the way out, normal or through an
// exception, the state that only describes the input being processed reads
// as outside processing again (null, null, -100, None). A selection made
// from outside processing gives back processingCamera, hitCamera,
// currentPointer and currentPointerId only.
class StepGuard {
public:
    enum class Scope { Inactive, Step, Selection };
    explicit StepGuard(Scope scope) : m_Scope(scope) {}
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;
    ~StepGuard()
    {
        if (m_Scope == Scope::Inactive)
            return;
        UICamera::processingCamera = nullptr;
        UICamera::currentPointer = nullptr;
        UICamera::currentPointerId = UICamera::kControllerPointerId;
        if (m_Scope == Scope::Selection) {
            UICamera::hitCamera = nullptr;
            return;
        }
        UICamera::activeKey = OrvaneEngine::KeyCode::None;
        UICamera::inDragNotification = false;
    }

private:
    Scope m_Scope;
};

// One level of SendUIEvent nesting, given back however the send ends.
class DepthGuard {
public:
    DepthGuard() { ++UICamera::notifyDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    ~DepthGuard() { --UICamera::notifyDepth; }
};

// Keeps currentPointer as it was (the pause handler's release steps).
class PointerKeeper {
public:
    PointerKeeper() : m_Kept(UICamera::currentPointer) {}
    PointerKeeper(const PointerKeeper&) = delete;
    PointerKeeper& operator=(const PointerKeeper&) = delete;
    ~PointerKeeper() { UICamera::currentPointer = m_Kept; }

private:
    UICamera::PointerState* m_Kept;
};

}  // namespace Pelk::UICameraSupport
