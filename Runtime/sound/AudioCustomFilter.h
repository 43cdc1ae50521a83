#pragma once

class ScriptBehaviour;
class ScriptDomain;
class AudioSource;
namespace SoundKit {
class DSP;
}

// A script component's audio filter: a kit unit whose read callback hands
// each block to the component's OnAudioFilterRead on the kit's mixer thread,
// as interleaved floats with the input channel count, and writes the array
// back as the output. The component keeps the filter; the filter's unit is
// bypassed from creation until the component enables it.
class AudioCustomFilter {
public:
    // Records the owner and the script runtime's root domain and makes the
    // unit (bypassed); a kit error is logged and leaves the filter unitless.
    explicit AudioCustomFilter(ScriptBehaviour& owner);
    // Stops a source that plays the unit (with its one-shots) and releases
    // the unit.
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // The unit, made when missing.
    SoundKit::DSP* GetOrCreateUnit();
    // The unit or null.
    SoundKit::DSP* GetUnit() const { return m_Unit; }
    // Releases the unit (a kit error is logged) and forgets it.
    void ReleaseUnit();
    // The unit's bypass; nothing for null.
    static void SetUnitBypass(SoundKit::DSP* unit, bool bypass);

    ScriptBehaviour& GetOwner() const { return m_Owner; }
    // The source that plays this unit as its own sound, or null.
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }

private:
    ScriptBehaviour& m_Owner;
    ScriptDomain* m_Domain = nullptr;
    SoundKit::DSP* m_Unit = nullptr;
    AudioSource* m_PlayingSource = nullptr;
};
