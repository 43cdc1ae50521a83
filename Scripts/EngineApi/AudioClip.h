#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptDelegateType.h"

namespace OrvaneEngine {

// A sound asset. A clip whose samples a script makes carries two callbacks:
// the reader fills the sample buffers the engine hands it, the position
// setter hears where the engine moved playback to.
class AudioClip : public Object {
public:
    // Fills the array with the next samples.
    class SampleReaderCallback : public DelegateType<SampleReaderCallback, Array<float>*> {};
    // Told the sample position playback continues from.
    class SamplePositionCallback : public DelegateType<SamplePositionCallback, int32_t> {};

    // The length in seconds.
    float get_length();

    // Called by the engine: hand `data` to the reader; without one, nothing
    // happens and the array stays as it was.
    void DeliverSamples(Array<float>* data);
    // Called by the engine: tell the position setter, when there is one.
    void DeliverPosition(int32_t position);

    // Both start empty.
    SampleReaderCallback* m_SampleReader = nullptr;
    SamplePositionCallback* m_PositionSetter = nullptr;
};

}  // namespace OrvaneEngine
