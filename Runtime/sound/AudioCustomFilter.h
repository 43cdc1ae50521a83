#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/core/objects/InstanceID.h"

class ScriptArray;
class ScriptBehaviour;
class ScriptClass;
class ScriptDomain;
class ScriptMethod;
class ScriptObject;
namespace SoundKit {
class DSP;
}

// A script component's audio filter: a custom kit unit whose read callback
// hands each block to the component's "OnAudioFilterRead" on the kit's mixer
// thread, as interleaved floats with the input channel count, and writes the
// array back as the output. The component keeps the filter; the unit is
// bypassed from creation until the component is enabled (slot 12 of the
// audio interface).
//
// The mixer thread reads only the filter's own copy of the owner's state
// (enabled flag, script object, cached method), stored atomically by the
// main thread in SyncOwnerState, and the block array and float class taken
// when the unit is made; everything else is main thread only.
class AudioCustomFilter {
public:
    // Records the owner and the script runtime's root domain and makes the
    // unit (bypassed); a kit error is logged and leaves the filter unitless.
    explicit AudioCustomFilter(ScriptBehaviour& owner);
    // Releases the unit.
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // The unit, made when missing (null without a kit).
    SoundKit::DSP* GetOrCreateUnit();
    // The unit or null.
    SoundKit::DSP* GetUnit() const { return m_Unit; }
    // Releases the unit (a kit error is logged) and forgets it.
    void ReleaseUnit();
    // The unit's bypass; nothing for null. The bypass of a script filter's
    // unit also refreshes the filter's copy of its owner's state.
    static void SetUnitBypass(SoundKit::DSP* unit, bool bypass);
    // The script filter a unit belongs to, or null for any other unit.
    static AudioCustomFilter* FromUnit(SoundKit::DSP* unit);

    // Copies the owner's enabled flag, script object and filter method for
    // the mixer thread. Main thread.
    void SyncOwnerState();

    // One block through the script: the callback bridge after the unit's
    // user data is resolved. Without an enabled owner, a script object or
    // its method, or when the script throws (logged with the owner's
    // instance id), `out` keeps what the kit put there. Any thread.
    void Process(const float* in, float* out, uint32_t length, int inChannels, int outChannels);

    ScriptBehaviour& GetOwner() const { return m_Owner; }

private:
    static int32_t ReadCallback(SoundKit::DSP* unit, float* inBuffer, float* outBuffer, uint32_t length,
                                int inChannels, int outChannels);
    void CallScript(const float* in, float* out, uint32_t count, int inChannels, uint32_t outCount);

    ScriptBehaviour& m_Owner;
    InstanceID m_OwnerID;
    ScriptDomain* m_Domain = nullptr;
    SoundKit::DSP* m_Unit = nullptr;
    std::atomic<bool> m_OwnerEnabled{false};
    std::atomic<ScriptObject*> m_ScriptObject{nullptr};
    std::atomic<ScriptMethod*> m_Method{nullptr};
    // The manager's shared block array and the float class of temporary
    // ones, taken on the main thread when the unit is made.
    std::atomic<ScriptArray*> m_SharedBuffer{nullptr};
    std::atomic<ScriptClass*> m_FloatClass{nullptr};
};
