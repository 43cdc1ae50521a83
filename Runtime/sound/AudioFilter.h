#pragma once

#include <cstdint>

#include "Runtime/scene/Behaviour.h"

namespace SoundKit {
class DSP;
}

// The base of the built-in audio filters (ClassID 181, abstract): one kit
// effect unit of the filter's type, made on first need, that processes the
// sound of its game object. On a game object with an audio source the unit
// sits in the source's wet group, on one with a listener in the manager's
// "FX_IgnoreVol" group; the source and the listener place it. An enabled
// filter's unit processes, a disabled one's stays in place, bypassed.
//
// Serialized: the Behaviour fields only; each filter's own fields follow.
// The filters are in no behaviour manager: the update slot only writes the
// parameters and is called directly. Main thread; the units run in the
// kit's mixer.
class AudioFilter : public Behaviour {
public:
    AudioFilter(MemoryLabel label, ObjectCreationMode mode, int32_t unitType);
    // Releases the unit.
    ~AudioFilter() override;

    // The consistency check, the behaviour's awake, then ApplyParameters.
    void OnAwake(int32_t mode) override;
    ClassID GetClassID() const override;
    // ApplyParameters.
    void Update() override;
    // Makes the unit when missing, writes the parameters, clears the bypass.
    void AddToManager() override;
    // Sets the unit's bypass when it exists.
    void RemoveFromManager() override;

    // The unit, made when missing (bypassed unless the filter is enabled);
    // null without a kit or when the kit refuses (logged).
    SoundKit::DSP* GetUnit();
    SoundKit::DSP* GetExistingUnit() const { return m_Unit; }
    // Writes the fields to the unit's parameters; nothing without a unit.
    void ApplyParameters();
    // Releases the unit and forgets it.
    void ReleaseUnit();
    int32_t GetUnitType() const { return m_UnitType; }

    // The value held in [low, high]; a value that is not a number (a damaged
    // file) becomes the field's default.
    static float ClampedField(float value, float low, float high, float fallback);

protected:
    // Each filter's fields to its unit's parameters.
    virtual void WriteParameters(SoundKit::DSP& unit) = 0;

private:
    int32_t m_UnitType;
    SoundKit::DSP* m_Unit = nullptr;
};

// Register callback: ("AudioFilter", 181, base Behaviour, abstract).
void DeclareAudioFilterClass();
