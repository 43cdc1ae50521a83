#pragma once

// The slots through which engine modules that the player does not name plug
// per-frame work into the frame. A module assigns its functions once, from the
// initialise callback it registers with the class registry; nothing removes
// them. An empty slot is skipped. The player loop calls them at fixed points
// (see PlayerLoop.cpp); the camera's explicit render also calls
// CanvasPlaceCameraSpace and CanvasSendWillRender. Main thread only.
struct PlayerLoopHooks {
    using Hook = void (*)();

    static constexpr int kSlotCount = 21;

    Hook AnimatorFixedApply = nullptr;            // 0: write-back of fixed-step animators
    Hook AnimatorApply = nullptr;                 // 1: write-back of the other animators
    Hook AnimatorEvaluate = nullptr;              // 2: evaluation of the other animators
    Hook AnimatorFixedEvaluate = nullptr;         // 3: evaluation of fixed-step animators
    Hook PhysicsFixedStep = nullptr;              // 4: one physics step
    Hook PhysicsInterpolate = nullptr;            // 5: rigid-body interpolation
    Hook PhysicsZeroStep = nullptr;               // 6: a zero-length physics step
    Hook ClothUpdate = nullptr;                   // 7: cloth simulation
    Hook PhysicsRestorePoses = nullptr;           // 8: back to the last simulated poses
    Hook Physics2DInterpolate = nullptr;          // 9: 2D rigid-body interpolation
    Hook Physics2DFixedStep = nullptr;            // 10: one 2D physics step
    Hook NavigationUpdate = nullptr;              // 11: agents and crowds
    Hook LegacyAnimationUpdateSpare = nullptr;    // 12: installed, never called
    Hook LegacyAnimationUpdate = nullptr;         // 13: legacy animation components
    Hook CanvasBatchWorldSpace = nullptr;         // 14
    Hook CanvasBatchCameraSpace = nullptr;        // 15
    Hook CanvasDrawOverlay = nullptr;             // 16
    Hook CanvasFitRootCanvases = nullptr;         // 17
    Hook CanvasPlaceCameraSpace = nullptr;        // 18
    Hook CanvasSendWillRender = nullptr;          // 19
    Hook PostTimeUpdateHook = nullptr;            // 20: free for a module

    // The slot by number (0 to 20); out-of-range numbers are a precondition
    // violation.
    Hook& Slot(int index);
};

// The process-wide table, all slots empty at program start.
PlayerLoopHooks& GetPlayerLoopHooks();

// Calls the hook when the slot holds one.
inline void CallPlayerLoopHook(PlayerLoopHooks::Hook hook)
{
    if (hook != nullptr)
        hook();
}
