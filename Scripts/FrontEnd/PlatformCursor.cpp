/*
 * Switches the mouse cursor between a normal and a hover texture. The singleton base's Awake calls
 * Initialize once, which sets the normal cursor; Update then reads the toolkit's shared hover
 * target each frame and passes the result to SetPointerState. The hovering field remembers the
 * last state, so the engine is called only on a change.
 */
#include "Scripts/FrontEnd/PlatformCursor.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Cursor.h"
#include "Scripts/EngineApi/CursorMode.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace FrontEnd {

using OrvaneEngine::Object;

void PlatformCursor::Initialize() { InitializeOn(OrvaneEngine::Application::get_runsOnMobilePlatform()); }

void PlatformCursor::Update() { UpdateOn(OrvaneEngine::Application::get_runsOnMobilePlatform()); }

void PlatformCursor::InitializeOn(bool mobilePlatform)
{
    if (mobilePlatform)
        return;
    hovering = false;
    // Applied directly: hovering is already false, so an unforced SetPointerState(false) would
    // return without setting anything.
    ApplyCursor(false);
}

void PlatformCursor::UpdateOn(bool mobilePlatform)
{
    if (mobilePlatform)
        return;
    OrvaneEngine::GameObject* hovered = Pelk::UICamera::hoverTarget;
    // With nothing hovered, or a hovered object since destroyed, the cursor goes back to normal.
    if (!Object::op_Implicit(hovered))
    {
        SetPointerState(false, false);
        return;
    }
    // Both components must be on the hovered object itself; a button whose sprite sits on a child
    // keeps the normal cursor.
    const bool hover = Object::op_Implicit(hovered->GetComponent<Pelk::PelkButton>()) &&
                       Object::op_Implicit(hovered->GetComponent<Pelk::PelkSprite>());
    SetPointerState(hover, false);
}

void PlatformCursor::SetPointerState(bool hover, bool force)
{
    if (hovering == hover && !force)
        return;
    hovering = hover;
    ApplyCursor(hover);
}

void PlatformCursor::ApplyCursor(bool hover)
{
    OrvaneEngine::Cursor::SetCursor(hover ? hoverCursor : normalCursor, hotspot,
                                    static_cast<OrvaneEngine::CursorMode>(cursorMode));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::PlatformCursor, OrvaneEngine::ScriptBehaviour, FIELD(normalCursor), FIELD(hoverCursor),
                    FIELD(hotspot), FIELD(cursorMode), FIELD(hovering), METHOD(Awake), METHOD(OnDestroy),
                    METHOD(get_Instance), METHOD(Update), METHOD(SetPointerState));
