#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/SoundKit/SoundKit.h"

namespace SoundKit {

class MixerCore;
class DSPProcessor;

// Built-in unit types (System::CreateDSPByType) and their parameters by
// index. A value set outside a parameter's range is held at the nearer end;
// a value that is not finite, or an index the unit lacks, answers 37.
enum DSPType : int32_t {
    kDSPTypeUnknown = 0,
    // 0 cutoff, Hz [10, 22000] (5000); 1 resonance Q [1, 10] (1).
    kDSPTypeLowPass = 3,
    // 0 cutoff, Hz [10, 22000] (5000); 1 resonance Q [1, 10] (1).
    kDSPTypeHighPass = 5,
    // 0 delay, ms [10, 5000] (500); 1 decay ratio [0, 1] (0.5); 2 maximum
    // channels [0, 16] (0, kept); 3 dry mix [0, 1] (1); 4 wet mix [0, 1] (1).
    kDSPTypeEcho = 6,
    // 0 level [0, 1] (0.5): a soft clipper, harder as the level rises.
    kDSPTypeDistortion = 8,
    // 0 dry mix [0, 1] (0.5); 1, 2, 3 wet mixes of the three taps [0, 1]
    // (0.5); 4 delay, ms [0.1, 100] (40); 5 rate, Hz [0, 20] (0.8); 6 depth
    // [0, 1] (0.03). The taps follow one LFO, 90 degrees apart.
    kDSPTypeChorus = 12,
    // A comb and all-pass network. Levels in millibels (gain 10^(mB / 2000)):
    // 0 dry level [-10000, 0] (0); 1 room [-10000, 0] (-10000); 2 room HF
    // [-10000, 0] (0); 3 decay time, s [0.1, 20] (1); 4 decay HF ratio
    // [0.1, 2] (0.5); 5 reflections level [-10000, 1000] (-10000); 6
    // reflections delay, s [0, 0.3] (0.02); 7 reverb level [-10000, 2000]
    // (0); 8 reverb delay, s [0, 0.1] (0.04); 9 diffusion, % [0, 100] (100);
    // 10 density, % [0, 100] (100); 11 HF reference, Hz [20, 20000] (5000);
    // 12 room LF [-10000, 0] (0); 13 LF reference, Hz [20, 10000] (250).
    kDSPTypeReverb = 17,
};

// A custom unit's processing of one block: `length` frames of interleaved
// floats, `inChannels` of them per input frame, `outChannels` per output
// frame (the same in a group's chain). Before the call the kit has copied
// the input into the output, so a callback that returns without writing
// passes the block through unchanged. Run on the thread that renders, with
// the kit's lock held. A result other than 0 keeps the output as it is.
using DSPReadCallback = int32_t (*)(DSP* unit, float* inBuffer, float* outBuffer, uint32_t length, int inChannels,
                                    int outChannels);

// What a custom unit is (System::CreateDSP).
struct DSPDescription {
    char name[32] = {};
    DSPReadCallback read = nullptr;  // null: the unit passes its input through
    void* userData = nullptr;        // the unit's user data at creation
};

// An effect unit. It sits in at most one place at a time: in one group's
// chain, where it processes the group's mixed block after the units before
// it, or as the source of one channel (System::PlayDSP), where it renders
// from silence. It processes while it is active and not bypassed; else its
// block passes through unchanged. New units are active and not bypassed.
// Calls are safe from any thread.
class DSP {
public:
    // Takes the unit out of the graph and destroys it.
    int32_t Release();
    // Takes the unit out of its group's chain, or stops the channel that
    // plays it; a unit outside the graph answers 0.
    int32_t Remove();

    int32_t SetBypass(bool bypass);
    int32_t GetBypass(bool* bypass) const;
    int32_t SetActive(bool active);
    int32_t GetActive(bool* active) const;

    int32_t GetType(int32_t* type) const;
    int32_t GetNumParameters(int* count) const;
    int32_t SetParameter(int index, float value);
    int32_t GetParameter(int index, float* value) const;

    int32_t SetUserData(void* userData);
    int32_t GetUserData(void** userData) const;
    int32_t GetSystemObject(System** system) const;

    // Runs the unit over one block of `length` interleaved frames of
    // `channels` floats (1 to 8), as the mixer does: with the switches, the
    // copy before a read callback and the unit's state carried over from the
    // block before. `in` and `out` may be the same buffer.
    int32_t Process(const float* in, float* out, uint32_t length, int channels);

private:
    friend class MixerCore;
    DSP(MixerCore* core, int32_t type, const DSPDescription& description);
    ~DSP();

    MixerCore* m_Core;
    int32_t m_Type;
    DSPDescription m_Description;
    std::unique_ptr<DSPProcessor> m_Processor;  // built-in types
    bool m_Bypass = false;
    bool m_Active = true;
    ChannelGroup* m_Group = nullptr;  // the chain it sits in
    uint32_t m_PlayingChannel = 0;    // the channel id playing it, 0: none
    void* m_UserData = nullptr;
    std::vector<float> m_InPlaceInput;  // a read callback's input when processing in place
};

}  // namespace SoundKit
