#pragma once

#include <array>
#include <cstdint>
#include <span>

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
// Serialized: the Behaviour fields, then the filter's float fields in the
// order of its field table (4 bytes each); a filter with fields of other
// kinds transfers them after. The consistency check holds each table field
// in its range, reset restores the defaults, and the table's fields are
// written to their unit parameters.
//
// The filters are in no behaviour manager: the update slot only writes the
// parameters and is called directly. Main thread; the units run in the
// kit's mixer.
class AudioFilter : public Behaviour {
public:
    // One float field: its name in the file, its default, its range and the
    // unit parameter it feeds (-1: none).
    struct FloatField {
        const char* name;
        float defaultValue;
        float low;
        float high;
        int parameter;
    };
    static constexpr size_t kMaxFloatFields = 7;

    // `fields` (at most kMaxFloatFields) must outlive the filter; the
    // fields start at their defaults.
    AudioFilter(MemoryLabel label, ObjectCreationMode mode, int32_t unitType, std::span<const FloatField> fields);
    // Releases the unit.
    ~AudioFilter() override;

    // The consistency check, the behaviour's awake, then ApplyParameters.
    void OnAwake(int32_t mode) override;
    ClassID GetClassID() const override;
    void CheckConsistency() override;
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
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
    // The value of the table field at `index`.
    float GetField(size_t index) const { return m_Values[index]; }
    void SetField(size_t index, float value) { m_Values[index] = value; }
    // The fields to the unit's parameters: the table's fields here.
    virtual void WriteParameters(SoundKit::DSP& unit);

private:
    template <class TransferT>
    void TransferFloatFields(TransferT& transfer);

    int32_t m_UnitType;
    std::span<const FloatField> m_Fields;
    std::array<float, kMaxFloatFields> m_Values{};
    SoundKit::DSP* m_Unit = nullptr;
};

// The kit unit a component puts on its game object's sound: a built-in
// filter's unit or a script component's script filter unit (made when
// missing with `create`); null for any other component.
SoundKit::DSP* FilterUnitOf(Component& component, bool create);
// The first component of the game object with such a unit (made when
// missing), or null.
Component* FirstFilterComponent(GameObject& gameObject);

// Register callback: ("AudioFilter", 181, base Behaviour, abstract).
void DeclareAudioFilterClass();
