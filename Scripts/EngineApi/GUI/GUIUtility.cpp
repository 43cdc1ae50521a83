#include "Scripts/EngineApi/GUI/GUIUtility.h"

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUIClip.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUILayoutUtility.h"
#include "Scripts/EngineApi/GuiStateObjectCache.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kOutsideGUIText = "GUI functions can only be called from GUI code (a behaviour's GUI method)";

// The event type of the layout pass.
constexpr int32_t kPassLayoutEvent = 8;
// EndGUI's layout kinds.
constexpr int32_t kLayoutCurrent = 1;
constexpr int32_t kLayoutScreen = 2;

GUIUtility::SkinResetHook s_SkinResetHook = nullptr;

// BeginGUI's step that makes the default skin of the pass current.
void ResetSkinForPass()
{
    if (s_SkinResetHook != nullptr)
        s_SkinResetHook();
}

void SetGUIChanged(bool value)
{
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.GUI::set_changed(System.Boolean)");
    call(value ? 1 : 0);
}

// The layout EndGUI runs for the current event; none outside the layout event.
void RunPassLayout(int32_t layoutKind)
{
    Event* current = Event::get_current();
    if (current == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    if (current->get_type() != kPassLayoutEvent)
        return;
    if (layoutKind == kLayoutCurrent)
        GUILayoutUtility::LayoutCurrent();
    else if (layoutKind == kLayoutScreen)
        GUILayoutUtility::LayoutScreen();
}

bool IsExactlyAbort(ScriptObject* exception)
{
    return exception != nullptr && exception->GetClass() == ScriptClassOf<GUIAbortException*>();
}

}  // namespace

int32_t GUIUtility::s_SkinMode = 0;
int32_t GUIUtility::s_OwnerId = 0;

void GUIUtility::SetSkinResetHook(SkinResetHook hook) { s_SkinResetHook = hook; }

void GUIUtility::BeginGUI(int32_t skinMode, int32_t ownerId, int32_t layoutFlag)
{
    s_SkinMode = skinMode;
    s_OwnerId = ownerId;
    ResetSkinForPass();
    if (layoutFlag != 0)
    {
        GUILayoutUtility::SelectCache(ownerId, false);
        GUILayoutUtility::StartOwnerLayout(ownerId);
    }
    SetGUIChanged(false);
}

void GUIUtility::EndGUI(int32_t layoutKind)
{
    try
    {
        RunPassLayout(layoutKind);
        GUILayoutUtility::SelectCache(s_OwnerId, false);
        GUIContent::ClearScratchContents();
    }
    catch (...)
    {
        Internal_ExitGUI();
        throw;
    }
    Internal_ExitGUI();
}

bool GUIUtility::EndGUIFromException(System::Exception* exception)
{
    if (exception == nullptr)
        return false;
    if (!IsExactlyAbort(exception) && !IsExactlyAbort(exception->_innerException))
        return false;
    Internal_ExitGUI();
    return true;
}

int32_t GUIUtility::GetControlID(int32_t hint, int32_t focusType)
{
    static ScriptCallable<int32_t(int32_t, int32_t)> call(
        "OrvaneEngine.GUIUtility::GetControlID(System.Int32,OrvaneEngine.FocusType)");
    return call(hint, focusType);
}

int32_t GUIUtility::GetControlID(int32_t hint, int32_t focusType, Rect position)
{
    return Internal_GetNextControlID2(hint, focusType, position);
}

int32_t GUIUtility::Internal_GetNextControlID2(int32_t hint, int32_t focusType, Rect position)
{
    static ScriptCallable<int32_t(int32_t, int32_t, Rect*)> call(
        "OrvaneEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32,OrvaneEngine.FocusType,"
        "OrvaneEngine.Rect&)");
    return call(hint, focusType, &position);
}

int32_t GUIUtility::get_hotControl() { return Internal_GetHotControl(); }

void GUIUtility::set_hotControl(int32_t value) { Internal_SetHotControl(value); }

int32_t GUIUtility::Internal_GetHotControl()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.GUIUtility::Internal_GetHotControl()");
    return call();
}

void GUIUtility::Internal_SetHotControl(int32_t value)
{
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.GUIUtility::Internal_SetHotControl(System.Int32)");
    call(value);
}

GUISkin* GUIUtility::GetDefaultSkin(int32_t skinMode) { return Internal_GetDefaultSkin(skinMode); }

GUISkin* GUIUtility::Internal_GetDefaultSkin(int32_t skinMode)
{
    static ScriptCallable<ScriptObject*(int32_t)> call(
        "OrvaneEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)");
    return reinterpret_cast<GUISkin*>(call(skinMode));
}

bool GUIUtility::get_mouseUsed()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.GUIUtility::get_mouseUsed()");
    return call() != 0;
}

void GUIUtility::set_mouseUsed(bool value)
{
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.GUIUtility::set_mouseUsed(System.Boolean)");
    call(value ? 1 : 0);
}

int32_t GUIUtility::Internal_GetGUIDepth()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.GUIUtility::Internal_GetGUIDepth()");
    return call();
}

void GUIUtility::RequireGUIContext()
{
    if (Internal_GetGUIDepth() <= 0)
        ScriptApi::RaiseArgumentException("%s", kOutsideGUIText);
}

void GUIUtility::Internal_ExitGUI()
{
    static ScriptCallable<void()> call("OrvaneEngine.GUIUtility::Internal_ExitGUI()");
    call();
}

ScriptString* GUIUtility::get_systemCopyBuffer()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.GUIUtility::get_systemCopyBuffer()");
    return call();
}

void GUIUtility::set_systemCopyBuffer(ScriptString* value)
{
    static ScriptCallable<void(ScriptString*)> call("OrvaneEngine.GUIUtility::set_systemCopyBuffer(System.String)");
    call(value);
}

void GUIUtility::RotateGUIAroundPoint(float angle, Vector2 pivotPoint)
{
    const Matrix4x4 current = GUIClip::GetMatrix();
    // With the identity in force, unclipping applies only the clip offsets.
    GUIClip::SetMatrix(Matrix4x4::get_identityMatrix());
    const Vector3 pivot = Vector2::op_Implicit(GUIClip::Unclip_Vector2(pivotPoint));
    const Matrix4x4 turn = Matrix4x4::TRS(pivot, Quaternion::FromEulerDegrees(0.0f, 0.0f, angle),
                                          Vector3::get_allOnes()) *
                           Matrix4x4::TRS(-pivot, Quaternion::get_identityRotation(), Vector3::get_allOnes());
    GUIClip::SetMatrix(turn * current);
}

ScriptObject* GUIUtility::GetControlStateObject(System::Type* type, int32_t controlId)
{
    return GuiStateObjectCache::GetStateObject(type, controlId);
}

}  // namespace OrvaneEngine

using GetControlIDWithoutRect = int32_t(int32_t, int32_t);
using GetControlIDWithRect = int32_t(int32_t, int32_t, OrvaneEngine::Rect);

// GetDefaultSkin joins the list once the skin class is declared.
ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIUtility, System::Object, METHOD(BeginGUI), METHOD(EndGUI), METHOD(EndGUIFromException),
                    STATIC_METHOD_SIG(GetControlID, GetControlIDWithoutRect),
                    STATIC_METHOD_SIG(GetControlID, GetControlIDWithRect),
                    METHOD(Internal_GetNextControlID2), METHOD(get_hotControl), METHOD(set_hotControl),
                    METHOD(Internal_GetHotControl), METHOD(Internal_SetHotControl), METHOD(get_mouseUsed), METHOD(set_mouseUsed),
                    METHOD(Internal_GetGUIDepth), METHOD(RequireGUIContext), METHOD(Internal_ExitGUI),
                    METHOD(get_systemCopyBuffer), METHOD(set_systemCopyBuffer), METHOD(RotateGUIAroundPoint),
                    METHOD(GetControlStateObject));

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAbortException, System::Exception);
