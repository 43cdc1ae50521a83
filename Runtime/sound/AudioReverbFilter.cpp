/*
 * Keeps a reverb's settings, moves them to and from stored data, and turns them into the numbered
 * parameters of a kit unit. CheckConsistency brings most settings into range; WriteParameters
 * first lets a chosen preset overwrite them and then sends them by index. The preset is copied
 * into the same fields that are saved, so the filter's former own values are gone after the first
 * write with a preset.
 */
#include "Runtime/sound/AudioReverbFilter.h"

#include <iterator>

#include "Platform/SoundKit/DSP.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/sound/AudioReverbPresets.h"

AudioReverbFilter::AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundKit::kDSPTypeReverb, {})
{
}

ClassID AudioReverbFilter::GetClassID() const { return ClassIDs::AudioReverbFilter; }

void AudioReverbFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // A fresh Settings supplies the fallbacks from its member initializers, so the defaults are
    // kept in one place. roomRolloff, reflectionsDelay and reverbPreset are not touched here.
    const Settings defaults;
    Settings& s = m_Settings;
    s.dryLevel = ClampedField(s.dryLevel, -10000.0f, 0.0f, defaults.dryLevel);
    s.room = ClampedField(s.room, -10000.0f, 0.0f, defaults.room);
    s.roomHF = ClampedField(s.roomHF, -10000.0f, 0.0f, defaults.roomHF);
    s.decayTime = ClampedField(s.decayTime, 0.1f, 20.0f, defaults.decayTime);
    s.decayHFRatio = ClampedField(s.decayHFRatio, 0.1f, 2.0f, defaults.decayHFRatio);
    s.reflectionsLevel = ClampedField(s.reflectionsLevel, -10000.0f, 1000.0f, defaults.reflectionsLevel);
    s.reverbLevel = ClampedField(s.reverbLevel, -10000.0f, 2000.0f, defaults.reverbLevel);
    s.reverbDelay = ClampedField(s.reverbDelay, 0.0f, 0.1f, defaults.reverbDelay);
    s.diffusion = ClampedField(s.diffusion, 0.0f, 100.0f, defaults.diffusion);
    s.density = ClampedField(s.density, 0.0f, 100.0f, defaults.density);
    s.hfReference = ClampedField(s.hfReference, 20.0f, 20000.0f, defaults.hfReference);
    s.roomLF = ClampedField(s.roomLF, -10000.0f, 0.0f, defaults.roomLF);
    s.lfReference = ClampedField(s.lfReference, 20.0f, 10000.0f, defaults.lfReference);
}

void AudioReverbFilter::Reset()
{
    AudioFilter::Reset();
    // Puts reverbPreset back to 27 as well, so the next WriteParameters sends these defaults and
    // no preset.
    m_Settings = Settings();
}

template <class TransferT>
void AudioReverbFilter::TransferFields(TransferT& transfer)
{
    // One body serves write, read and type tree, which keeps the three in the same order. Order
    // and names are the stored format, so moving a line changes how saved data is laid out.
    Settings& s = m_Settings;
    transfer.Transfer(s.dryLevel, "m_DryLevel");
    transfer.Transfer(s.room, "m_Room");
    transfer.Transfer(s.roomHF, "m_RoomHF");
    transfer.Transfer(s.roomRolloff, "m_RoomRolloff");
    transfer.Transfer(s.decayTime, "m_DecayTime");
    transfer.Transfer(s.decayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(s.reflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(s.reverbLevel, "m_ReverbLevel");
    transfer.Transfer(s.reverbDelay, "m_ReverbDelay");
    transfer.Transfer(s.diffusion, "m_Diffusion");
    transfer.Transfer(s.density, "m_Density");
    transfer.Transfer(s.hfReference, "m_HFReference");
    transfer.Transfer(s.roomLF, "m_RoomLF");
    transfer.Transfer(s.lfReference, "m_LFReference");
    transfer.Transfer(s.reflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(s.reverbPreset, "m_ReverbPreset");
}

void AudioReverbFilter::TransferWrite(BinaryWriteTransfer& transfer)
{
    AudioFilter::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioReverbFilter::TransferRead(BinaryReadTransfer& transfer)
{
    AudioFilter::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioReverbFilter::TransferTypeTree(TypeTreeTransfer& transfer)
{
    AudioFilter::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AudioReverbFilter::CopyPresetIntoFields()
{
    // ReverbPreset takes only real presets, so the test must come first. With 27 the fields stay
    // as they are; with 5 they take the values of preset 5 and keep them when the number later
    // goes back to 27.
    if (!IsReverbPreset(m_Settings.reverbPreset))
        return;
    const SoundKit::ReverbProperties& preset = ReverbPreset(m_Settings.reverbPreset);
    Settings& s = m_Settings;
    s.room = static_cast<float>(preset.room);
    s.roomHF = static_cast<float>(preset.roomHF);
    s.roomLF = static_cast<float>(preset.roomLF);
    s.decayTime = preset.decayTime;
    s.decayHFRatio = preset.decayHFRatio;
    s.reflectionsLevel = static_cast<float>(preset.reflections);
    s.reverbLevel = static_cast<float>(preset.reverb);
    s.reverbDelay = preset.reverbDelay;
    s.diffusion = preset.diffusion;
    s.density = preset.density;
    s.hfReference = preset.hfReference;
    s.lfReference = preset.lfReference;
}

void AudioReverbFilter::WriteParameters(SoundKit::DSP& unit)
{
    // Must run before the array is filled, or the unit would get the fields from before the
    // preset.
    CopyPresetIntoFields();
    const Settings& s = m_Settings;
    // The place in the array is the parameter number, so the order matters, and it differs from
    // the struct: reflectionsDelay is entry 6 here but sits near the end of Settings.
    const float parameters[] = {s.dryLevel,         s.room,        s.roomHF,      s.decayTime,  s.decayHFRatio,
                                s.reflectionsLevel, s.reflectionsDelay, s.reverbLevel, s.reverbDelay, s.diffusion,
                                s.density,          s.hfReference, s.roomLF,      s.lfReference};
    for (int index = 0; index < static_cast<int>(std::size(parameters)); ++index)
        unit.SetParameter(index, parameters[index]);
}

void DeclareAudioReverbFilterClass()
{
    Object::DeclareBaseClass(ClassIDs::AudioFilter);
    Object::AddClassRecord(ClassIDs::AudioReverbFilter, ClassIDs::AudioFilter, "AudioReverbFilter",
                           sizeof(AudioReverbFilter), &ProduceObject<AudioReverbFilter>, false,
                           ComponentCallbackTraitsOf<AudioReverbFilter>());
}
