#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Internal/PelkPropertyReference.h"

namespace Pelk {

// Copies a value between two named members of two components (see
// PelkPropertyReference for the members reached and the conversions), one
// way or both ways, at a chosen point of the frame. A conversion that fails
// is logged (in play mode) and skips that copy; the binding keeps running.
// A binding whose references are missing or invalid does nothing.
// Main thread only.
class PelkPropertyBinding : public OrvaneEngine::ScriptBehaviour {
public:
    // Any value other than these behaves as BothWays.
    enum class BindingDirection : int32_t { SourceToTarget = 0, TargetToSource = 1, BothWays = 2 };
    // When PushValue runs: once in Start (the binding then disables
    // itself), or in every Update, LateUpdate or FixedUpdate.
    enum class BindingUpdate : int32_t { StartOnly = 0, EachUpdate = 1, EachLateUpdate = 2, EachFixedUpdate = 3 };

    static constexpr const char* kComponentMenu = "Pelk/Internal/Property Binding";

    // ---- Fields, in scene-data order ----
    PelkPropertyReference* source = nullptr;
    PelkPropertyReference* target = nullptr;
    BindingDirection direction = BindingDirection::SourceToTarget;
    BindingUpdate update = BindingUpdate::EachUpdate;
    // Kept for the editor; no effect in the player.
    bool editMode = true;
    // The value a two-way binding saw last.
    ScriptObject* lastValue = nullptr;

    // ---- Engine messages ----
    void Start();
    void Update();
    void LateUpdate();
    void FixedUpdate();
    // Drops the looked-up members of both references.
    void OnValidate();

    // One copy. Both ways, and only between members of the same type: the
    // side that changed since the last copy wins, the source when both did.
    void PushValue();

private:
    void PushBothWays();
};

}  // namespace Pelk
