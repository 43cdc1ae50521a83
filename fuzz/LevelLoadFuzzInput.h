#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ObjectFileWriter.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/LevelLoading.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PreloadLevelOperation.h"
#include "Runtime/player/PreloadManager.h"
#include "Runtime/scene/GameObject.h"
#include "Tools/DataBuilder/DataBuilder.h"

// Loads one input as a level of a running player: the player is started once
// on a data folder the data builder writes (scene 0 "mainData", scene 1 the
// damaged level "level0", scene 2 a sound level "level1"); each input is
// written over "level0", loaded as a single load, played for a few frames and
// torn down by loading scene 2. Shared by the libFuzzer target and the tests
// that sweep damaged copies of the level.

struct LevelLoadHarness {
    std::string appFolder;
    std::vector<uint8_t> soundLevel;  // the builder's "level0"
};

// Adds the objects of the level under test to the level file.
using LevelContents = void (*)(DataBuilder& builder, const std::string& level);

// The level the sweep and the fuzz target damage: the level managers, and a
// root game object with a child and a grandchild and a script component (of a
// class no assembly holds) on the root.
inline void AddDamageableLevel(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    GameObject* root = AddGameObject(builder, level, "Root");
    GameObject* child = AddGameObject(builder, level, "Child", root);
    AddGameObject(builder, level, "Grandchild", child);
    AddScriptComponent(builder, level, *root, "Damaged", "Behaviour", "GameScripts.dll");
}

inline bool WriteLevelHarnessData(const std::string& dataFolder, LevelContents contents)
{
    StartDataBuilderRuntime();
    DataBuilder builder(dataFolder);
    AddGlobalManagers(builder, "mainData", {"Scenes/Main.scene", "Scenes/Damaged.scene", "Scenes/Sound.scene"});
    AddGameObject(builder, "mainData", "Main");
    contents(builder, LevelFileName(1));
    const std::string sound = LevelFileName(2);
    AddLevelManagers(builder, sound);
    AddGameObject(builder, sound, "Sound");
    std::string error;
    if (!builder.WriteAll(error)) {
        std::fprintf(stderr, "level harness: %s\n", error.c_str());
        return false;
    }
    return true;
}

inline std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The harness's folder, removed with everything in it when the process exits.
inline std::string& LevelHarnessFolder()
{
    static std::string folder;
    return folder;
}

inline void RemoveLevelHarnessFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(LevelHarnessFolder(), ignored);
}

// Writes a whole data folder for the harness (scene 1 the level under test,
// scene 2 a level to leave it for); false when it could not be written.
using LevelHarnessDataWriter = std::function<bool(const std::string& dataFolder)>;

// The data is written by a child process: the builder needs the classes
// registered, which the player's own start-up does again.
inline bool PrepareLevelHarnessFolder(LevelLoadHarness& harness, const LevelHarnessDataWriter& write)
{
    char pattern[] = "/tmp/orvane-level-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return false;
    harness.appFolder = pattern;
    LevelHarnessFolder() = pattern;
    std::atexit(&RemoveLevelHarnessFolder);
    const std::string dataFolder = harness.appFolder + "/Data";
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(write(dataFolder) ? 0 : 1);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    harness.soundLevel = ReadWholeFile(dataFolder + "/" + LevelFileName(1));
    return !harness.soundLevel.empty();
}

// A small screen for the sweeps that check only that each load is survived:
// what the frames draw plays no part there, and on Mesa's software rasteriser
// the default 1280 x 720 surface took half of the race data sweep's time.
// Called before the harness starts.
inline void UseSmallLevelHarnessScreen()
{
    GetHeadlessScreen().SetSurfaceSize(160, 120);
}

// Writes the data with write, starts the player on it and loads scene 0.
// Once per process, shared with StartLevelLoadHarness: later calls of either
// return the running harness whatever they pass.
inline LevelLoadHarness& StartLevelLoadHarnessOn(const LevelHarnessDataWriter& write)
{
    static LevelLoadHarness harness = [&write] {
        LevelLoadHarness started;
        if (!PrepareLevelHarnessFolder(started, write)) {
            std::fprintf(stderr, "level harness: the data folder could not be written\n");
            std::abort();
        }
        char name[] = "orvane-level-harness";
        char* argv[] = {name, nullptr};
        PlayerApi::ParseCommandLine(1, argv);
        PlayerApi::InitWithoutGraphics(started.appFolder.c_str());
        PlayerApi::InitGraphics();
        PlayerApi::LoadFirstLevel();
        return started;
    }();
    return harness;
}

// The harness on its own data, the level under test made by contents.
inline LevelLoadHarness& StartLevelLoadHarness(LevelContents contents = &AddDamageableLevel)
{
    return StartLevelLoadHarnessOn(
        [contents](const std::string& dataFolder) { return WriteLevelHarnessData(dataFolder, contents); });
}

// Loads the scene as a single load, running frames until it is done (at most
// kMaxLoadFrames), then plays the given number of frames.
inline void LoadSceneAndPlay(int sceneIndex, int frames)
{
    constexpr int kMaxLoadFrames = 100000;
    CoreString levelPath;
    CoreString assetPath;
    int index = sceneIndex;
    if (ResolveLevelPaths(CoreString(), sceneIndex, levelPath, assetPath, index)) {
        PreloadLevelOperation* operation = CreateLoadLevelOperation(levelPath, assetPath, index, 0, false);
        // A player paces its frames by the display; here a short pause between
        // the frames of a pending load leaves the loading thread the processor
        // that back-to-back frames (and the job workers watching for their
        // jobs) would take from it.
        for (int frame = 0; operation != nullptr && !operation->IsDone() && frame < kMaxLoadFrames; ++frame) {
            PlayerApi::RunLoopNoQuitCheck();
            if (!operation->IsDone())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (operation != nullptr)
            operation->DropReference();
    }
    for (int frame = 0; frame < frames; ++frame)
        PlayerApi::RunLoopNoQuitCheck();
}

// The loaded components of the class that have a game object, by its name
// (one per name: the last found).
template <class ComponentT>
std::map<std::string, ComponentT*> LoadedComponentsByName(ClassID classID)
{
    LabeledArray<Object*> found{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(classID, &found, false);
    std::map<std::string, ComponentT*> components;
    for (Object* object : found) {
        auto* component = static_cast<ComponentT*>(object);
        if (component->GetGameObjectPtr() != nullptr)
            components[component->GetGameObject().GetName()] = component;
    }
    return components;
}

inline bool WriteLevelFile(const LevelLoadHarness& harness, const uint8_t* data, size_t size)
{
    const std::string path = harness.appFolder + "/Data/" + LevelFileName(1);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

inline void FeedLevelInput(const uint8_t* data, size_t size)
{
    const LevelLoadHarness& harness = StartLevelLoadHarness();
    if (!WriteLevelFile(harness, data, size))
        std::abort();
    LoadSceneAndPlay(1, 3);
    LoadSceneAndPlay(2, 1);
}

// One 4-byte word of a file overwritten with a value.
struct WordDamage {
    size_t at;
    uint32_t value;
};

// The damages of every strideWords-th word from the word at firstWord: each
// word overwritten by each of all ones, 0, 1 and 2, where that changes it.
inline std::vector<WordDamage> WordDamages(const std::vector<uint8_t>& data, size_t firstWord = 0,
                                           size_t strideWords = 1)
{
    static constexpr uint32_t kValues[] = {0xFFFFFFFFu, 0u, 1u, 2u};
    std::vector<WordDamage> damages;
    for (size_t at = firstWord * 4; at + 4 <= data.size(); at += strideWords * 4) {
        for (uint32_t value : kValues)
            if (std::memcmp(data.data() + at, &value, 4) != 0)
                damages.push_back({at, value});
    }
    return damages;
}

inline std::vector<uint8_t> DamagedCopy(const std::vector<uint8_t>& data, WordDamage damage)
{
    std::vector<uint8_t> copy = data;
    std::memcpy(copy.data() + damage.at, &damage.value, 4);
    return copy;
}

// The sound level and its copies with one 4-byte word overwritten by each of
// all ones, 0, 1 and 2 (copies equal to the sound level are left out).
inline std::vector<std::vector<uint8_t>> DamagedLevelVariants(const std::vector<uint8_t>& level)
{
    std::vector<std::vector<uint8_t>> variants{level};
    for (const WordDamage& damage : WordDamages(level))
        variants.push_back(DamagedCopy(level, damage));
    return variants;
}

// A physic material as an older layout of its class stored it: a renamed
// field ("bouncyness"), a field the class no longer has, one it has since
// gained, numbers of other types. Written with its type tree, it is read by
// that tree.
class OlderLayoutPhysicMaterial : public Object {
public:
    OlderLayoutPhysicMaterial() : Object(MemoryLabel::BaseObject, ObjectCreationMode::Register) {}
    ClassID GetClassID() const override { return ClassIDs::PhysicMaterial; }

    template <class TransferT>
    void TransferFields(TransferT& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Friction, "staticFriction");
        transfer.Transfer(m_Retired, "m_Retired");
        transfer.Transfer(m_Bouncyness, "bouncyness");
        transfer.Transfer(m_Combine, "frictionCombine");
        transfer.AlignTo4();
    }
    void TransferWrite(BinaryWriteTransfer& transfer) override { TransferFields(transfer); }
    void TransferTypeTree(TypeTreeTransfer& transfer) override { TransferFields(transfer); }

private:
    CoreString m_Name = "older";
    double m_Friction = 0.25;
    std::vector<int32_t> m_Retired{1, 2, 3};
    float m_Bouncyness = 0.5f;
    uint8_t m_Combine = 2;
};

// A level holding two materials in an older layout, with its type trees.
inline std::vector<uint8_t> OlderLayoutLevel()
{
    OlderLayoutPhysicMaterial first;
    OlderLayoutPhysicMaterial second;
    ObjectFileWriter writer;
    writer.SetWriteTypeTrees(true);
    writer.AddObject(1, first);
    writer.AddObject(2, second);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    writer.WriteToBytes(bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
