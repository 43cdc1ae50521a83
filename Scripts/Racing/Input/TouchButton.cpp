/*
 * Polls the manager's finger slots against the button's texture and turns the result into the
 * inherited Pressed property and the texture's alpha. Each frame BeginFrame picks the slot,
 * TryPress may press, and otherwise an ended slot leads to Release. The slot is remembered in
 * currentTouch between frames, so the end of a touch is noticed even when it is off the texture.
 */
#include "Scripts/Racing/Input/TouchButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Input/TouchDriveManager.h"
#include "Scripts/Racing/Input/TrackedTouch.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

namespace {

bool Hits(OrvaneEngine::GUITexture* texture, const TrackedTouch* touch)
{
    return texture->HitTest({touch->position.x, touch->position.y, 0.0f});
}

}  // namespace

void TouchButton::Awake()
{
    OrvaneEngine::Transform* parent = get_transform()->get_parent();
    manager = Alive(parent) ? parent->get_gameObject()->GetComponent<TouchDriveManager>() : nullptr;
    texture = GetComponent<OrvaneEngine::GUITexture>();
}

void TouchButton::Update()
{
    bool hit = false;
    if (!BeginFrame(hit) || TryPress(hit))
        return;
    if (currentTouch->phase == TrackedTouch::kEnded)
        Release();
}

bool TouchButton::BeginFrame(bool& hit)
{
    // Checked every frame, since either object may be absent or already destroyed.
    if (!Alive(manager) || !Alive(texture))
        return false;
    hit = FindHoldingTouch();
    // ready is false from a one-shot's press onwards: a press in frame 1 is taken back here in
    // frame 2, even with the finger still down. The alpha stays as it is until Release.
    if (oneShot && !ready)
    {
        state = kStateReleased;
        SetPressed(false);
    }
    if (currentTouch == nullptr)
        ready = true;
    return currentTouch != nullptr;
}

bool TouchButton::FindHoldingTouch()
{
    // The table is null until the manager has built it, which counts as no hit.
    TouchDriveManager::TouchList* slots = manager->touches;
    for (int32_t i = 0; slots != nullptr && i < slots->get_Count(); ++i)
        if (Hits(texture, (*slots)[i]))
        {
            currentTouch = (*slots)[i];
            return true;
        }
    return false;
}

bool TouchButton::TryPress(bool hit)
{
    if (currentTouch->phase != TrackedTouch::kStationary || !ready || !hit)
        return false;
    state = kStatePressed;
    SetPressed(true);
    ApplyAlpha(texture, true);
    // Disarming here stops a resting finger from pressing again in the next frame.
    if (oneShot)
        ready = false;
    return true;
}

void TouchButton::Release()
{
    state = kStateReleased;
    SetPressed(false);
    ApplyAlpha(texture, false);
    currentTouch = nullptr;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::TouchButton, Racing::TouchControl, FIELD(oneShot),
                    FIELD(manager, System::NonSerializedAttribute), FIELD(texture, System::NonSerializedAttribute),
                    FIELD(ready, System::NonSerializedAttribute), FIELD(state, System::NonSerializedAttribute),
                    FIELD(currentTouch, System::NonSerializedAttribute), METHOD(Awake), METHOD(Update));
