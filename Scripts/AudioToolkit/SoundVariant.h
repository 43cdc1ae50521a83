#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AudioClip.h"

namespace AudioToolkit {

class AudioController;
class SoundItem;

// One way an item can sound: a clip (kind 0) or a reference to another item
// by its audio ID (kind 1), with its chance and play settings. Designer
// data, serialized with the controller; the fields from cumulativeWeight on
// are set at indexing.
class SoundVariant : public System::Object {
public:
    static constexpr int32_t kClip = 0;
    static constexpr int32_t kItemReference = 1;

    int32_t kind = kClip;
    // Relative chance in random choices; a negative or NaN weight counts as 0.
    float weight = 1.0f;
    // When any valid variant of the item is exclusive, only exclusive ones
    // take part in random choices.
    bool exclusive = false;
    ScriptString* itemReference = nullptr;
    OrvaneEngine::AudioClip* clip = nullptr;
    float volume = 1.0f;
    float pitchSemitones = 0.0f;
    float pan = 0.0f;
    float delay = 0.0f;
    float pitchJitterSemitones = 0.0f;
    float volumeJitter = 0.0f;
    float delayJitter = 0.0f;
    // Above 0: the used part of the clip ends here (seconds into the clip).
    float clipEnd = 0.0f;
    float clipStart = 0.0f;
    float fadeIn = 0.0f;
    // Fade-out before the end, and the default fade-out of a stop.
    float fadeOut = 0.0f;
    bool randomStart = false;

    // Run-time: the normalised running sum of the weights (-1 until set).
    float cumulativeWeight = -1.0f;
    // Run-time: the position in the item's variants, and the item.
    int32_t index = 0;
    SoundItem* item = nullptr;

    static SoundVariant* New();

    // A reference with a non-empty ID, or a clip variant with a clip.
    bool IsValid();
    // The controller of the item's category; `fallback` when the variant has
    // no item or the item no category.
    AudioController* GetController(AudioController* fallback);
    // "Item reference: <ID>" or "Clip: <clip name>", for tools and logs.
    ScriptString* ToString();
};

}  // namespace AudioToolkit
