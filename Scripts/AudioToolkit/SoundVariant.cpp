/*
 * Answers questions about one variant: whether it can be played, which controller governs it and
 * how to name it in a log. IsValid and ToString branch on `kind` and read only the field that
 * belongs to that kind. GetController climbs from the variant to its item and category, a link
 * that is null until the variant is indexed.
 */
#include "Scripts/AudioToolkit/SoundVariant.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/ToolkitSupport.h"
#include "Scripts/AudioToolkit/AudioController.h"
#include "Scripts/AudioToolkit/SoundCategory.h"
#include "Scripts/AudioToolkit/SoundItem.h"

namespace AudioToolkit {

SoundVariant* SoundVariant::New() { return NewConstructed<SoundVariant>(); }

bool SoundVariant::IsValid()
{
    // A reference is judged by its text alone: the ID is not looked up here, so one that names no
    // item still counts as valid.
    if (kind == kItemReference)
        return itemReference != nullptr && itemReference->Length() > 0;
    if (kind == kClip)
        return OrvaneEngine::Object::op_Implicit(clip);
    // A kind other than the two known ones is not playable.
    return false;
}

AudioController* SoundVariant::GetController(AudioController* fallback)
{
    // The fallback covers a missing item or category, not an existing category whose controller is
    // null.
    if (item == nullptr || item->category == nullptr)
        return fallback;
    return item->category->controller;
}

ScriptString* SoundVariant::ToString()
{
    if (kind != kClip)
        return ScriptString::NewUtf8(
            ("Item reference: " + (itemReference == nullptr ? std::string() : ScriptString::ToUtf8(itemReference))).c_str());
    // A destroyed clip is not asked for its name and shows as "(none)", like a clip that was never
    // set.
    ScriptString* clipName = OrvaneEngine::Object::op_Implicit(clip) ? clip->get_name() : nullptr;
    return ScriptString::NewUtf8(
        ("Clip: " + (clipName == nullptr ? std::string("(none)") : ScriptString::ToUtf8(clipName))).c_str());
}

}  // namespace AudioToolkit

ORVANE_SCRIPT_CLASS(AudioToolkit::SoundVariant, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(kind), FIELD(weight), FIELD(exclusive), FIELD(itemReference), FIELD(clip), FIELD(volume),
                    FIELD(pitchSemitones), FIELD(pan), FIELD(delay), FIELD(pitchJitterSemitones),
                    FIELD(volumeJitter), FIELD(delayJitter), FIELD(clipEnd), FIELD(clipStart), FIELD(fadeIn),
                    FIELD(fadeOut), FIELD(randomStart), FIELD(cumulativeWeight),
                    FIELD(index), FIELD(item, System::NonSerializedAttribute),
                    METHOD(IsValid), METHOD(ToString));
