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
    if (!Alive(manager) || !Alive(texture))
        return;
    FindHoldingTouch();
    if (oneShot && !ready)
    {
        state = kStateReleased;
        SetPressed(false);
    }
    if (currentTouch == nullptr)
    {
        ready = true;
        return;
    }
    if (TryPress())
        return;
    if (currentTouch->phase == TrackedTouch::kEnded)
        Release();
}

void TouchButton::FindHoldingTouch()
{
    TouchDriveManager::TouchList* slots = manager->touches;
    if (slots == nullptr)
        return;
    for (int32_t i = 0; i < slots->get_Count(); ++i)
        if (Hits(texture, (*slots)[i]))
        {
            currentTouch = (*slots)[i];
            return;
        }
}

bool TouchButton::TryPress()
{
    if (currentTouch->phase != TrackedTouch::kStationary || !ready || !Hits(texture, currentTouch))
        return false;
    state = kStatePressed;
    SetPressed(true);
    ApplyAlpha(texture, true);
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
