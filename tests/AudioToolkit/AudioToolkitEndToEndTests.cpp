// orvane-test: game-scripts
// orvane-test: own-program (runs the player beside it)
// orvane-test: slow (the player as a program)
// The audio toolkit from the data builder to the player's mix: the builder
// writes a scene with the listener, the controller with its category and
// item, the pooled template and a start-up player of the item's ID; the
// player, run in batch mode into its WAV writer, plays the tone once, after
// its delay, at the gain the volume rules give.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/scene/TagManager.h"
#include "TemporaryFolder.h"
#include "Tools/DataBuilder/ApplicationInfo.h"
#include "Tools/DataBuilder/AudioToolkitData.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "tests/player/ProgramRuns.h"

namespace AudioToolkitEndToEndTests {

// The player's frames in batch mode are a 60th of a second of its clock.
constexpr int kFrames = 150;
// Below this a sample counts as silence (the tone's samples are 16-bit).
constexpr float kSilence = 1e-3f;

// The frames of a WAV file, interleaved, with its channel count and rate.
struct Mix {
    std::vector<float> frames;
    int channels = 0;
    double rate = 0.0;
};

Mix ReadMix(const std::string& path)
{
    Mix mix;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return mix;
    mix.frames.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_readf_float(file, mix.frames.data(), info.frames);
    sf_close(file);
    mix.channels = info.channels;
    mix.rate = info.samplerate;
    return mix;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AudioToolkitEndToEnd, ThePlayerMixesTheItemAtItsTimeAndGain)
{
    TemporaryFolder folder;
    const std::string application = folder.Path() + "/toolkit";
    const std::string data = application + "/Data";
    StartScriptBindings(true);
    InitializeManagerClassIDs();
    RegisterDefaultTagsAndLayers();
    {
        std::string error;
        ConsoleCapture quiet;
        ASSERT_TRUE(AudioToolkitData::Build(data, error)) << error;
        ASSERT_TRUE(WriteApplicationInfo(data, error)) << error;
    }

    const std::string wavPath = folder.Path() + "/mix.wav";
    const std::string log = folder.Path() + "/player.log";
    const int status = RunProgram({(ProgramFolder() / "orvane-player").string(), "-appfolder", application,
                                   "-batchmode", "-frames", std::to_string(kFrames), "-audiowav", wavPath},
                                  log);
    ASSERT_EQ(status, 0) << ReadAll(log);
    const Mix mix = ReadMix(wavPath);
    ASSERT_EQ(mix.channels, 2) << ReadAll(log);
    const std::vector<float>& frames = mix.frames;
    const double rate = mix.rate;

    size_t first = frames.size();
    size_t last = 0;
    for (size_t i = 0; i < frames.size(); i += 2)
        if (std::fabs(frames[i]) > kSilence)
        {
            first = std::min(first, i / 2);
            last = i / 2;
        }
    ASSERT_LT(first, frames.size()) << "the mix is silent\n" << ReadAll(log);
    const double onset = static_cast<double>(first) / rate;
    const double length = static_cast<double>(last - first + 1) / rate;
    // The tone starts after its delay, counted from the scene's start, which
    // comes a little after the kit's clock starts.
    EXPECT_GE(onset, AudioToolkitData::kToneDelay);
    EXPECT_LE(onset, AudioToolkitData::kToneDelay + 0.5);
    EXPECT_NEAR(length, AudioToolkitData::kToneSeconds, 0.01);

    // Away from its edges, the tone at the category's volume: gain 0.5^1.6.
    const size_t margin = static_cast<size_t>(0.05 * rate);
    double sum = 0.0;
    size_t count = 0;
    for (size_t frame = first + margin; frame + margin <= last; ++frame, ++count)
        sum += static_cast<double>(frames[2 * frame]) * frames[2 * frame];
    const double rms = std::sqrt(sum / static_cast<double>(count));
    const double expected = AudioToolkitData::kToneAmplitude / std::sqrt(2.0) *
                            std::pow(AudioToolkitData::kEffectsVolume, 1.6);
    EXPECT_NEAR(rms, expected, 0.02 * expected);
}

}  // namespace AudioToolkitEndToEndTests
