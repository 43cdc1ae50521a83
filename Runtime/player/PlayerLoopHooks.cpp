/*
 * Maps slot numbers to the named hook fields of one shared table. Modules can fill a slot by name
 * or through Slot, and both reach the same pointer.
 */
#include "Runtime/player/PlayerLoopHooks.h"

namespace {

using HookMember = PlayerLoopHooks::Hook PlayerLoopHooks::*;

// The position in this list is the slot number, so Slot(4) yields PhysicsFixedStep; the order must
// match the numbers beside the fields in the header.
constexpr HookMember kSlots[PlayerLoopHooks::kSlotCount] = {
    &PlayerLoopHooks::AnimatorFixedApply,     &PlayerLoopHooks::AnimatorApply,
    &PlayerLoopHooks::AnimatorEvaluate,       &PlayerLoopHooks::AnimatorFixedEvaluate,
    &PlayerLoopHooks::PhysicsFixedStep,       &PlayerLoopHooks::PhysicsInterpolate,
    &PlayerLoopHooks::PhysicsZeroStep,        &PlayerLoopHooks::ClothUpdate,
    &PlayerLoopHooks::PhysicsRestorePoses,    &PlayerLoopHooks::Physics2DInterpolate,
    &PlayerLoopHooks::Physics2DFixedStep,     &PlayerLoopHooks::NavigationUpdate,
    &PlayerLoopHooks::LegacyAnimationUpdateSpare, &PlayerLoopHooks::LegacyAnimationUpdate,
    &PlayerLoopHooks::CanvasBatchWorldSpace,  &PlayerLoopHooks::CanvasBatchCameraSpace,
    &PlayerLoopHooks::CanvasDrawOverlay,      &PlayerLoopHooks::CanvasFitRootCanvases,
    &PlayerLoopHooks::CanvasPlaceCameraSpace, &PlayerLoopHooks::CanvasSendWillRender,
    &PlayerLoopHooks::PostTimeUpdateHook,
};

}  // namespace

PlayerLoopHooks::Hook& PlayerLoopHooks::Slot(int index)
{
    return this->*kSlots[index];
}

PlayerLoopHooks& GetPlayerLoopHooks()
{
    // Built on first use, so it is ready whenever a module first asks.
    static PlayerLoopHooks hooks;
    return hooks;
}
