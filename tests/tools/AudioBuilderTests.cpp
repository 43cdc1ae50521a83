/*
 * Tests the audio side of the data builder: the WAV data it synthesises, and the clips and manager
 * settings it writes. The first test inspects the bytes of a generated sine directly. The second
 * writes several files and loads them through one PathNamePersistentManager, using LoadAll to
 * index objects by name. It also reads the raw companion file, so the offsets stored in the clips
 * can be held against the bytes they refer to.
 */
#include "Tools/DataBuilder/AudioBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioManager.h"
#include "TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

// Reads the raw bytes, whitespace included. A file that cannot be opened gives an empty vector,
// which the caller's size check then catches.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loads every object of the class from the file of the folder, by name.
template <class T>
std::map<std::string, T*> LoadAll(PathNamePersistentManager& manager, const std::string& folder,
                                  const std::string& file, ClassID classID)
{
    // The manager is asked for objects by short file name, so the name must be mapped to the real
    // path before the local IDs are collected.
    manager.RemapPathName(file.c_str(), (folder + "/" + file).c_str());
    LabeledArray<int32_t> localIDs{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
    manager.CollectLoadableLocalIDs(file.c_str(), localIDs);
    std::map<std::string, T*> objects;
    for (int32_t localID : localIDs) {
        if (manager.ClassIDAtPath(file.c_str(), localID) != classID)
            continue;
        auto* object = PPtr<T>::Resolve(manager.InstanceIDForPathAndLocalID(file.c_str(), localID));
        // An object that does not resolve is left out, so callers see it as a missing entry in the
        // count they assert. Two objects with the same name would share one entry, the later one
        // replacing the earlier.
        if (object != nullptr)
            objects[object->GetName()] = object;
    }
    return objects;
}

TEST(AudioBuilderTest, SineWavHasItsHeaderAndSamples)
{
    const std::vector<uint8_t> wav = MakeSineWav(1000.0f, 8000, 2, 0.5f, 0.5f);
    // A 44 byte header, then half a second at 8000 frames per second: 4000 frames of two channels
    // with two bytes a sample, 16044 bytes in total.
    ASSERT_EQ(wav.size(), 44u + 4000u * 2 * 2);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
    uint16_t channels = 0;
    uint32_t rate = 0;
    // In a WAV header the channel count sits at byte 22 and the sample rate at byte 24, both
    // little-endian. They are copied out with memcpy because the byte buffer carries no alignment
    // promise.
    std::memcpy(&channels, wav.data() + 22, 2);
    std::memcpy(&rate, wav.data() + 24, 4);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 8000u);
    // A quarter period in (frame 2 at 8 kHz for 1 kHz): the peak, in both channels.
    int16_t left = 0;
    int16_t right = 0;
    // A stereo frame is 4 bytes, so frame 2 starts at 44 + 8 = 52, with the left sample at 52 and
    // the right one at 54. At the peak the sine is 1, so an amplitude of 0.5 gives about half of
    // the 16 bit range, 16384.
    std::memcpy(&left, wav.data() + 44 + 2 * 4, 2);
    std::memcpy(&right, wav.data() + 44 + 2 * 4 + 2, 2);
    EXPECT_EQ(left, 16384);
    EXPECT_EQ(right, left);
}

TEST(AudioBuilderTest, ClipsAndSettingsLoadBackWithStreamedBytesInTheCompanion)
{
    StartObjectRuntime();
    InitializeManagerClassIDs();
    TemporaryFolder folder;
    const std::vector<uint8_t> first = MakeSineWav(440.0f, 8000, 1, 0.1f, 0.25f);
    const std::vector<uint8_t> second = {1, 2, 3, 4, 5, 6, 7};
    {
        DataBuilder builder(folder.Path());
        AddGlobalManagers(builder, "mainData");
        AudioManager::Settings settings;
        settings.volume = 0.5f;
        settings.defaultSpeakerMode = 5;
        settings.dspBufferSize = 512;
        settings.disableAudio = true;
        ASSERT_TRUE(SetAudioManagerSettings(builder, "mainData", settings));
        // No global managers were added to this file, so there is no AudioManager to receive the
        // settings and the call must return false.
        EXPECT_FALSE(SetAudioManagerSettings(builder, "other", settings));

        AudioClipDescription clip;
        clip.loadMode = AudioClip::kStreamed;
        clip.inCompanion = true;
        clip.data = first;
        ASSERT_NE(AddAudioClip(builder, "assets", "First", clip), nullptr);
        // The description is reused from clip to clip, so fields not assigned again keep their
        // earlier values. The streamed load mode set for the first clip therefore holds for the
        // later ones too.
        clip.data = second;
        clip.type = 20;
        clip.is3D = false;
        ASSERT_NE(AddAudioClip(builder, "assets", "Second", clip), nullptr);
        // With the flag off, where the bytes go depends on the file. Here they still join the
        // companion that the earlier clips gave to assets, while the same description added to
        // other, which has no companion, keeps its bytes in the file.
        clip.inCompanion = false;
        ASSERT_NE(AddAudioClip(builder, "assets", "AlsoInCompanion", clip), nullptr);
        ASSERT_NE(AddAudioClip(builder, "other", "InFile", clip), nullptr);
        std::string error;
        ASSERT_TRUE(builder.WriteAll(error)) << error;
    }
    const std::vector<uint8_t> companion = ReadFile(folder.Path() + "/assets.resS");
    // The companion holds the three clips back to back with no padding: the sine, then the seven
    // bytes twice.
    ASSERT_EQ(companion.size(), first.size() + 2 * second.size());

    PathNamePersistentManager manager;
    SetPersistentManagerInstance(&manager);
    auto managers = LoadAll<AudioManager>(manager, folder.Path(), "mainData", ClassIDs::AudioManager);
    // The manager is reached through begin() below, so its name in the map does not matter, but
    // there must be exactly one.
    ASSERT_EQ(managers.size(), 1u);
    const AudioManager::Settings& loaded = managers.begin()->second->GetSettings();
    EXPECT_EQ(loaded.volume, 0.5f);
    EXPECT_EQ(loaded.defaultSpeakerMode, 5);
    EXPECT_EQ(loaded.dspBufferSize, 512);
    EXPECT_TRUE(loaded.disableAudio);
    // The settings written above leave this field alone, so its default has to come back.
    EXPECT_EQ(loaded.speedOfSound, 347.0f);

    auto clips = LoadAll<AudioClip>(manager, folder.Path(), "assets", ClassIDs::AudioClip);
    ASSERT_EQ(clips.size(), 3u);
    // This clip was added third, so its bytes start after those of the first two clips.
    EXPECT_EQ(clips["AlsoInCompanion"]->GetStreamedResource().offset, first.size() + second.size());
    const AudioClip& firstClip = *clips["First"];
    EXPECT_EQ(firstClip.GetAudioData(), nullptr) << "streamed from the companion, nothing in memory";
    EXPECT_EQ(firstClip.GetStreamedResource().offset, 0u);
    EXPECT_EQ(firstClip.GetStreamedResource().size, first.size());
    // Searched for as a substring, since the stored path may carry more than the bare file name.
    EXPECT_NE(std::string(firstClip.GetStreamedResource().path.c_str()).find("assets.resS"), std::string::npos);
    const AudioClip& secondClip = *clips["Second"];
    EXPECT_EQ(secondClip.GetStreamedResource().offset, first.size());
    EXPECT_EQ(secondClip.GetStreamedResource().size, second.size());
    EXPECT_EQ(secondClip.GetType(), 20);
    EXPECT_FALSE(secondClip.Is3D());
    EXPECT_TRUE(std::equal(second.begin(), second.end(), companion.begin() + first.size()));
    auto others = LoadAll<AudioClip>(manager, folder.Path(), "other", ClassIDs::AudioClip);
    ASSERT_EQ(others.size(), 1u);
    const AudioClip& inFile = *others["InFile"];
    // An empty resource path marks a clip whose bytes were loaded with the file itself, so they
    // can be compared in memory.
    EXPECT_TRUE(inFile.GetStreamedResource().path.empty());
    ASSERT_EQ(inFile.GetAudioDataSize(), second.size());
    EXPECT_EQ(std::memcmp(inFile.GetAudioData(), second.data(), second.size()), 0);
    SetPersistentManagerInstance(nullptr);
}

}  // namespace
