/*
 * Implements the shared life of a built-in filter: a table of float fields held in m_Values, and
 * one kit unit created lazily by GetUnit. Values are clamped by CheckConsistency and pushed to the
 * unit by ApplyParameters, which goes through the virtual WriteParameters. Enabling and disabling
 * toggle only the unit's bypass, so the unit survives until ReleaseUnit or destruction. The free
 * functions at the end let callers ask any component for its unit without knowing its type.
 */
#include "Runtime/sound/AudioFilter.h"

#include <algorithm>
#include <cmath>

#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/sound/AudioManager.h"

namespace {

const char* const kCreateFilterUnitPrefix = "Failed to create an audio filter unit: ";

}  // namespace

// A table longer than kMaxFloatFields is cut to its first rows, so nine rows would keep seven and
// the loops over m_Fields stay inside m_Values.
AudioFilter::AudioFilter(MemoryLabel label, ObjectCreationMode mode, int32_t unitType,
                         std::span<const FloatField> fields)
    : Behaviour(label, mode), m_UnitType(unitType), m_Fields(fields.first(std::min(fields.size(), kMaxFloatFields)))
{
    for (size_t i = 0; i < m_Fields.size(); ++i)
        m_Values[i] = m_Fields[i].defaultValue;
}

AudioFilter::~AudioFilter() { ReleaseUnit(); }

ClassID AudioFilter::GetClassID() const { return ClassIDs::AudioFilter; }

void AudioFilter::OnAwake(int32_t mode)
{
    // Clamping comes before ApplyParameters so that out-of-range values from a file never reach an
    // existing unit. This step does not create one.
    CheckConsistency();
    Behaviour::OnAwake(mode);
    ApplyParameters();
}

void AudioFilter::CheckConsistency()
{
    Behaviour::CheckConsistency();
    for (size_t i = 0; i < m_Fields.size(); ++i)
        m_Values[i] = ClampedField(m_Values[i], m_Fields[i].low, m_Fields[i].high, m_Fields[i].defaultValue);
}

void AudioFilter::Reset()
{
    Behaviour::Reset();
    for (size_t i = 0; i < m_Fields.size(); ++i)
        m_Values[i] = m_Fields[i].defaultValue;
}

template <class TransferT>
void AudioFilter::TransferFloatFields(TransferT& transfer)
{
    for (size_t i = 0; i < m_Fields.size(); ++i)
        transfer.Transfer(m_Values[i], m_Fields[i].name);
}

void AudioFilter::TransferWrite(BinaryWriteTransfer& transfer)
{
    // The base fields go first here and in the read and type tree versions; the three must keep
    // the same order.
    Behaviour::TransferWrite(transfer);
    TransferFloatFields(transfer);
}

void AudioFilter::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFloatFields(transfer);
}

void AudioFilter::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFloatFields(transfer);
}

void AudioFilter::WriteParameters(SoundKit::DSP& unit)
{
    for (size_t i = 0; i < m_Fields.size(); ++i)
        if (m_Fields[i].parameter >= 0)
            unit.SetParameter(m_Fields[i].parameter, m_Values[i]);
}

void AudioFilter::Update() { ApplyParameters(); }

void AudioFilter::AddToManager()
{
    SoundKit::DSP* unit = GetUnit();
    if (unit == nullptr)
        return;
    // Parameters are written while a bypassed unit is still bypassed, so it does not start
    // processing with old values.
    ApplyParameters();
    unit->SetBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    if (m_Unit != nullptr)
        m_Unit->SetBypass(true);
}

SoundKit::DSP* AudioFilter::GetUnit()
{
    if (m_Unit != nullptr)
        return m_Unit;
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return nullptr;
    // On failure m_Unit stays null, so the next call tries again.
    SoundKit::DSP* unit = nullptr;
    if (!manager->CheckKitResult(manager->GetSystem()->CreateDSPByType(m_UnitType, &unit), kCreateFilterUnitPrefix))
        return nullptr;
    m_Unit = unit;
    // A unit can be requested while the filter is disabled, for instance through FilterUnitOf, so
    // the bypass follows the enabled flag from the start.
    m_Unit->SetBypass(!GetEnabled());
    return m_Unit;
}

void AudioFilter::ApplyParameters()
{
    if (m_Unit != nullptr)
        WriteParameters(*m_Unit);
}

void AudioFilter::ReleaseUnit()
{
    if (m_Unit == nullptr)
        return;
    m_Unit->Release();
    // Forgetting the pointer makes a second release harmless and lets GetUnit create a new unit.
    m_Unit = nullptr;
}

float AudioFilter::ClampedField(float value, float low, float high, float fallback)
{
    // NaN is tested first because its comparisons are all false and std::clamp would return it
    // unchanged. With range [0, 1], 1.7 becomes 1 and infinity also becomes 1.
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

// Told apart by class id: the source's group work asks this of every
// component of its game object on each play and stop.
SoundKit::DSP* FilterUnitOf(Component& component, bool create)
{
    const ClassID classID = component.GetClassID();
    // Script components are handled before the derivation test, since they carry a filter unit
    // without being an AudioFilter.
    if (classID == ClassIDs::ScriptBehaviour)
        return static_cast<ScriptBehaviour&>(component).GetAudioFilterUnit(create);
    if (!Object::IsDerivedFrom(classID, ClassIDs::AudioFilter))
        return nullptr;
    auto& filter = static_cast<AudioFilter&>(component);
    return create ? filter.GetUnit() : filter.GetExistingUnit();
}

Component* FirstFilterComponent(GameObject& gameObject)
{
    // Asking with create set has a side effect: units may be made for the components examined, up
    // to the first that yields one.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Component* component = gameObject.GetComponentAtIndex(i); FilterUnitOf(*component, true) != nullptr)
            return component;
    return nullptr;
}

void DeclareAudioFilterClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::AudioFilter, ClassIDs::Behaviour, "AudioFilter", sizeof(AudioFilter),
                           &ProduceNothing, true);
}
