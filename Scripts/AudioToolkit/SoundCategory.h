#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/AudioToolkit/SoundItem.h"
#include "Scripts/EngineApi/GameObject.h"

namespace AudioToolkit {

class AudioController;

// A named group of sound items whose volume scales theirs, through a chain
// of parent categories found by name in the same controller. Designer data,
// serialized with the controller; parentCache and controller are run-time
// back references, rewritten at indexing.
class SoundCategory : public System::Object {
public:
    ScriptString* name = nullptr;
    SoundCategory* parentCache = nullptr;
    // Empty or null: no parent.
    ScriptString* parentName = nullptr;
    // Overrides the controller's template for this category's items.
    OrvaneEngine::GameObject* objectTemplate = nullptr;
    Array<SoundItem*>* items = nullptr;
    float volume = 1.0f;
    AudioController* controller = nullptr;

    static SoundCategory* New();
    static SoundCategory* New(AudioController* owner);

    // Sets the volume and re-applies it to the playing objects of the
    // category and its descendants.
    void SetVolume(float value);
    // The parent found by parentName (cached), or null: without a controller
    // a warning is logged.
    SoundCategory* GetParent();
    // Stores the parent and its name.
    void SetParent(SoundCategory* parent);
    // Own volume times the parents' volumes. A chain that comes back to a
    // category already visited ends there, with a warning the first time.
    float GetTotalVolume();
    // True when `other` is this category or one of its ancestors.
    bool IsSelfOrAncestor(SoundCategory* other);
    // True when this category or an ancestor has that name.
    bool BelongsTo(ScriptString* categoryName);
    // Unloads the clips of every item.
    void UnloadClips();

    // Run-time, not serialized: the cycle in this category's parent chain
    // was reported (volumes are read every frame of a fade).
    bool parentCycleReported = false;
};

}  // namespace AudioToolkit
