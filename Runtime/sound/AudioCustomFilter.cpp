#include "Runtime/sound/AudioCustomFilter.h"

AudioCustomFilter::AudioCustomFilter(ScriptBehaviour& owner) : m_Owner(owner) {}

AudioCustomFilter::~AudioCustomFilter() { ReleaseUnit(); }

SoundKit::DSP* AudioCustomFilter::GetOrCreateUnit() { return m_Unit; }

void AudioCustomFilter::ReleaseUnit() { m_Unit = nullptr; }

void AudioCustomFilter::SetUnitBypass(SoundKit::DSP*, bool) {}
