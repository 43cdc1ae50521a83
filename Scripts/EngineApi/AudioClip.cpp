/*
 * Reads a clip's length from the engine and passes engine callbacks on to the delegates held in
 * the clip's two fields. The delivery methods return nothing, so samples come back only through
 * the array handed in.
 */
#include "Scripts/EngineApi/AudioClip.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

float AudioClip::get_length()
{
    static ScriptCallable<float(AudioClip*)> call("OrvaneEngine.AudioClip::get_length()");
    return call(this);
}

void AudioClip::DeliverSamples(Array<float>* data)
{
    // The reader gets the caller's own array object, not a copy, and must fill it in place.
    if (m_SampleReader != nullptr)
        m_SampleReader->Invoke(data);
}

void AudioClip::DeliverPosition(int32_t position)
{
    if (m_PositionSetter != nullptr)
        m_PositionSetter->Invoke(position);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::AudioClip, OrvaneEngine::Object, FIELD(m_SampleReader), FIELD(m_PositionSetter),
                    METHOD(get_length), METHOD(DeliverSamples), METHOD(DeliverPosition));
// The nested delegate types are registered separately from the clip.
ORVANE_SCRIPT_CLASS(OrvaneEngine::AudioClip::SampleReaderCallback, System::MulticastDelegate,
                    CLASS_FLAGS(kClassSealed), METHOD(Invoke));
ORVANE_SCRIPT_CLASS(OrvaneEngine::AudioClip::SamplePositionCallback, System::MulticastDelegate,
                    CLASS_FLAGS(kClassSealed), METHOD(Invoke));
