#pragma once

#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// The front end's owner of the two volumes the player controls, music and
// sound effects: kept in the save data and pushed into the audio
// controller's categories at start, whenever they change, and after an ad
// has muted the game. Every call reads and writes the save data of the
// progress store (made on first use). Without an audio controller in the
// scene only the save data changes. A volume that is not a number is
// refused with one error. Main thread only.
class SoundManager : public PersistentSingleton<SoundManager> {
public:
    // At or below this volume music or effects count as off.
    static constexpr float kOffVolume = 0.1f;
    static constexpr float kEffectsOffVolume = kOffVolume;
    // The audio controller's names.
    static constexpr const char* kMusicCategory = "Music";
    static constexpr const char* kEffectsCategory = "SFX";
    static constexpr const char* kMusicItem = "MenuMusic";

    // The categories were silenced by Mute and not yet restored.
    bool muted = false;

    // Applies the saved volumes and starts the music.
    void Start() { ApplyVolumesAndPlayMusic(); }

    static float GetMusicVolume();
    // Saves it, sets the music category and starts the music item when it
    // is not playing (at volume 0 it plays silently).
    static void SetMusicVolume(float volume);
    // The saved effects volume, 0 to 1.
    static float GetEffectsVolume();
    // Saves it and sets the effects category.
    static void SetEffectsVolume(float volume);
    // Whether the saved music volume is above kOffVolume.
    static bool IsMusicOn();
    // Whether the saved effects volume is above kOffVolume.
    static bool AreEffectsOn();
    // The volume 1 when on, 0 when off.
    void SetMusicOn(bool on);
    void SetEffectsOn(bool on);

    // Both categories silent until RestoreVolumes.
    void Mute();
    // After Mute: both categories back to the saved volumes (not those in
    // force before); otherwise nothing.
    void RestoreVolumes();
    // Both categories to the saved volumes, then the music item as music.
    static void ApplyVolumesAndPlayMusic();
    // The music item as music.
    static void PlayMusic();
};

}  // namespace FrontEnd
