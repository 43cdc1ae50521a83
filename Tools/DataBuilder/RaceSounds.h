#pragma once

#include <string>
#include <vector>

class AudioClip;
class DataBuilder;

// The race's sounds, synthesised into clip assets of one file of the
// builder: every clip is made here from tones and noise (a fixed seed, so
// the data is the same on every build), 16-bit mono WAV at kSampleRate.
// The car sounds are 3D, the music and the cues 2D; the loops are whole
// seconds of whole-hertz tones, so they run on without a click.
namespace RaceSounds {

constexpr int kSampleRate = 22050;

// One recorded engine loop: throttle on and off, and the band it is heard in.
struct EngineLayer {
    AudioClip* onClip = nullptr;
    AudioClip* offClip = nullptr;
    float minRpm = 0.0f;
    float maxRpm = 0.0f;
    float minPitch = 0.0f;
    float maxPitch = 0.0f;
};

struct Clips {
    // Two overlapping layers: a low engine below 4500 rpm and a high one from 4000.
    std::vector<EngineLayer> engine;
    AudioClip* skid = nullptr;
    AudioClip* road = nullptr;
    AudioClip* highSpeed = nullptr;
    AudioClip* blowOffBig = nullptr;
    AudioClip* blowOffSmall = nullptr;
    AudioClip* backfireBig = nullptr;
    AudioClip* backfireSmall = nullptr;
    AudioClip* gearShift = nullptr;
    AudioClip* countdown = nullptr;
    AudioClip* start = nullptr;
    AudioClip* checkpoint = nullptr;
    // The race's tune.
    AudioClip* music = nullptr;
};

// Every clip, named after what it is ("Engine low on", "Skid", "Race tune", ...).
Clips Build(DataBuilder& builder, const std::string& fileName);

}  // namespace RaceSounds
