/*
 * Feeds touches to the UI or, where touch is not available, lets the left mouse button play the
 * part of a finger. Process picks one of the two paths each frame, and both bring a pointer record
 * up to date and pass it through HandleTouchContact to the press and release steps shared with
 * StandaloneInputModule. Hover and drag updates follow only while the contact lasts. A touch's
 * record is removed when the touch ends.
 */
#include "Scripts/EngineApi/CanvasUI/events/TouchInputModule.h"

#include <string>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/CanvasUI/events/ModuleOperations.h"
#include "Scripts/EngineApi/CanvasUI/events/MouseButtonEntry.h"
#include "Scripts/EngineApi/CanvasUI/events/MouseButtonFrame.h"
#include "Scripts/EngineApi/CanvasUI/events/MouseButtonStates.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/StandaloneInputModule.h"
#include "Scripts/EngineApi/Input.h"

namespace OrvaneEngine::CanvasUI {

void TouchInputModule::Tick() { FollowMouse(m_PreviousMousePosition, m_MousePosition); }

// The flag only makes the module available without touch; it does not choose the input, which
// UsesMouseAsTouch decides from touch availability alone.
bool TouchInputModule::IsSupported() { return m_ActivateOnStandalone || Input::get_touchAvailable(); }

bool TouchInputModule::WantsActivation()
{
    if (!BaseWantsActivation())
        return false;
    if (UsesMouseAsTouch())
    {
        bool wants = Input::GetMouseButtonDown(0);
        wants |= (m_MousePosition - m_PreviousMousePosition).get_lengthSquared() > 0.0f;
        return wants;
    }
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        const TouchPhase phase = Input::GetTouch(i).get_phase();
        // A touch that is ending or cancelled does not activate the module, as there is no contact
        // left to follow.
        if (phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary)
            return true;
    }
    return false;
}

void TouchInputModule::Process()
{
    if (UsesMouseAsTouch())
        EmulateTouchWithMouse();
    else
        ProcessTouches();
}

void TouchInputModule::Deactivate() { ClearAllSelection(); }

bool TouchInputModule::UsesMouseAsTouch() { return !Input::get_touchAvailable(); }

void TouchInputModule::EmulateTouchWithMouse()
{
    // The left button's record serves as the finger's record and is kept between frames, unlike
    // that of a touch.
    MouseButtonFrame* frame = GetMouseState(0)->GetEntry(PointerButton::Left)->get_frame();
    PointerEventInfo* record = frame->get_record();
    if (frame->WentDownThisFrame())
        record->set_moveDelta(Vector2(0.0f, 0.0f));
    HandleTouchContact(record, frame->WentDownThisFrame(), frame->WentUpThisFrame());
    // A finger hovers only while it touches, so the mouse is followed only while the button is
    // held. After a release this also keeps the hover just cleared by the release steps from being
    // set again.
    if (Input::GetMouseButton(0))
    {
        UpdatePointerHover(record);
        UpdateDrag(record);
    }
}

void TouchInputModule::ProcessTouches()
{
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        bool pressed = false;
        bool released = false;
        PointerEventInfo* record = GetTouchPointerRecord(Input::GetTouch(i), pressed, released);
        HandleTouchContact(record, pressed, released);
        // The record goes only after the release steps have used it. A later touch with the same
        // finger id then starts from a new record, with no old press or hover.
        if (released)
            RemovePointerRecord(record);
        else
        {
            UpdatePointerHover(record);
            UpdateDrag(record);
        }
    }
}

// Both flags can be set at once: a touch first seen when it has already ended counts as pressed
// and released, and the press must run first to give the release its target.
void TouchInputModule::HandleTouchContact(PointerEventInfo* record, bool pressed, bool released)
{
    if (pressed)
        StandaloneInputModule::HandlePress(this, record, true);
    if (released)
        StandaloneInputModule::HandleRelease(this, record, true);
}

ScriptString* TouchInputModule::ToString()
{
    std::string text = UsesMouseAsTouch() ? "Input: Mouse" : "Input: Touch";
    if (UsesMouseAsTouch())
    {
        // The key -1 is the left mouse button. Before its record exists the text is the first line
        // alone.
        if (PointerEventInfo* record = GetLastPointerRecord(-1))
            text += "\n" + TextOf(record->ToString());
    }
    else
    {
        RecordList* records = Records();
        // Each record adds two parts, its key on one line and its own text below.
        for (int32_t i = 0; i < records->get_Count(); ++i)
            text += "\n" + std::to_string((*records)[i]->get_pointerKey()) + "\n" + TextOf((*records)[i]->ToString());
    }
    return ScriptString::NewUtf8(text.c_str());
}

}  // namespace OrvaneEngine::CanvasUI

using OrvaneEngine::CanvasUI::TouchInputModule;

// Only the activation flag is stored; the two mouse positions are run-time state.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::TouchInputModule, OrvaneEngine::CanvasUI::PointerInputModuleBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Event/Touch Input Module"),
                    PRIVATE_FIELD(m_PreviousMousePosition), PRIVATE_FIELD(m_MousePosition),
                    PRIVATE_FIELD(m_ActivateOnStandalone, OrvaneEngine::SerializeField),
                    METHOD(get_activateOnStandalone), METHOD(set_activateOnStandalone), VIRTUAL_METHOD(Tick),
                    VIRTUAL_METHOD(IsSupported), VIRTUAL_METHOD(WantsActivation), VIRTUAL_METHOD(Process),
                    VIRTUAL_METHOD(Deactivate), VIRTUAL_METHOD(ToString), METHOD(UsesMouseAsTouch),
                    METHOD(EmulateTouchWithMouse), METHOD(ProcessTouches), METHOD(HandleTouchContact));

// Activate is not in this list because the class does not override it; ToString is registered as
// virtual above but has no entry here.
ORVANE_MODULE_OPERATION_BODY(&TouchInputModule::Tick);
ORVANE_MODULE_OPERATION_BODY(&TouchInputModule::IsSupported);
ORVANE_MODULE_OPERATION_BODY(&TouchInputModule::WantsActivation);
ORVANE_MODULE_OPERATION_BODY(&TouchInputModule::Process);
ORVANE_MODULE_OPERATION_BODY(&TouchInputModule::Deactivate);
