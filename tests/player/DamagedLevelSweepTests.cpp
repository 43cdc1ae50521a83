// orvane-test: own-program
// orvane-test: slow (the level with every stored word damaged in turn)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "LevelFileTestSupport.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture.h"
#include "fuzz/LevelLoadFuzzInput.h"

// A small level with one 4-byte word overwritten, word by word, with all ones,
// 0, 1 and 2, each loaded into a running player and played for a few frames:
// the player must survive every copy (no signal, no sanitizer report, no hang)
// and be left with the objects it had after loading the sound level. The
// race's data files, as the data builder writes them, are swept the same way.

extern "C" char** environ;

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

// Loads each damaged copy of data as the level, then the sound level; how
// many copies left the player without the sound level.
int CopiesThatLeaveThePlayerStuck(const std::vector<uint8_t>& data, const std::vector<WordDamage>& damages)
{
    int stuck = 0;
    for (const WordDamage& damage : damages) {
        const std::vector<uint8_t> copy = DamagedCopy(data, damage);
        FeedLevelInput(copy.data(), copy.size());
        stuck += GetLoadedLevelIndex() == 2 ? 0 : 1;
    }
    return stuck;
}

TEST(DamagedLevelSweepTest, EveryDamagedWordOfALevelIsSurvived)
{
    UseSmallLevelHarnessScreen();
    LevelLoadHarness& harness = StartLevelLoadHarness();
    const std::vector<std::vector<uint8_t>> variants = DamagedLevelVariants(harness.soundLevel);
    ASSERT_GT(variants.size(), 100u);
    SetConsoleLogHook(&SwallowConsole);
    FeedLevelInput(variants[0].data(), variants[0].size());
    const int liveObjects = Object::FindObjectsOfClass(ClassIDs::Object, nullptr, false);
    // After each copy the player still loads the sound level.
    int stuck = 0;
    for (const std::vector<uint8_t>& level : variants) {
        FeedLevelInput(level.data(), level.size());
        stuck += GetLoadedLevelIndex() == 2 ? 0 : 1;
    }
    SetConsoleLogHook(nullptr);
    EXPECT_EQ(stuck, 0);
    EXPECT_EQ(Object::FindObjectsOfClass(ClassIDs::Object, nullptr, false), liveObjects);
}

// ---- The race's data ----

// Runs the data builder program beside this test program on the arguments,
// its output discarded; its exit status (-1 when it did not exit).
int RunDataBuilder(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(),
                     (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "orvane-databuilder").string());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The damage that once made the repair follow a component it had destroyed:
// the transform of the file's last game object that lists more than its
// transform names the file's first game object instead. The first game
// object, repaired before the other, has a transform of its own and destroys
// the named one as extra, while the other still lists it. None when the file
// has no such pair.
std::vector<WordDamage> TransformNamingAnEarlierGameObject(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const LevelFileObjects file(path, bytes);
    const std::vector<int32_t> gameObjects = file.GameObjects();
    if (gameObjects.empty() || file.TransformOwnerWord(gameObjects.front()) == LevelFileObjects::kNotFound)
        return {};
    for (size_t i = gameObjects.size(); i-- > 1;) {
        const size_t word = file.TransformOwnerWord(gameObjects[i]);
        if (file.ComponentCount(gameObjects[i]) >= 2 && word != LevelFileObjects::kNotFound)
            return {{word, static_cast<uint32_t>(gameObjects.front())}};
    }
    return {};
}

// Destroys the font with what its material loaded: the material, the shader
// it names and the font's texture, which the material draws with.
void DestroyFontWithItsMaterial(Font& font)
{
    Material* material = font.GetMaterial();
    Object* shader = material != nullptr ? Object::FindInstanceID(material->GetShaderInstanceID()) : nullptr;
    Texture* texture = font.GetTexture();
    if (material != nullptr)
        DestroyObjectAndFree(material);
    if (shader != nullptr)
        DestroyObjectAndFree(shader);
    if (texture != nullptr)
        DestroyObjectAndFree(texture);
    DestroyObjectAndFree(&font);
}

struct SweptFile {
    const char* name;
    // Every strideWords-th word from the first is damaged: the strides make
    // the sweep of both files cost about what the small level's sweep does.
    size_t strideWords;
    // Whether the file holds game objects, and so the damage above.
    bool hasGameObjects;
};

// The race (four cars, one lap) as the data builder program writes it: its
// "mainData" and its default resources, each loaded as the level with the
// small level's damages at a sample of its words, and the damage above.
TEST(DamagedLevelSweepTest, SampledDamagedWordsOfTheRaceDataAreSurvived)
{
    UseSmallLevelHarnessScreen();
    LevelLoadHarness& harness = StartLevelLoadHarness();
    const std::string race = harness.appFolder + "/race/Data";
    // Drawn without multisampling: the frames' look plays no part here.
    ASSERT_EQ(RunDataBuilder({"-race", race, "4", "1", "1", "-noantialiasing"}), 0);
    const SweptFile files[] = {{"mainData", 4096, true}, {"orvane default resources", 65536, false}};
    SetConsoleLogHook(&SwallowConsole);
    FeedLevelInput(harness.soundLevel.data(), harness.soundLevel.size());
    // A renderer whose material is missing draws with the default material,
    // made once for the process.
    Material::GetDefault();
    // So does the built-in font (with its material, shader and texture) that
    // the race's texts use.
    auto* font = static_cast<Font*>(BuiltinResourcesInstance().Get(ClassIDs::Font, "Arial.ttf"));
    if (font != nullptr)
        font->GetMaterial();
    const int liveObjects = Object::FindObjectsOfClass(ClassIDs::Object, nullptr, false);
    for (const SweptFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = race + "/" + file.name;
        const std::vector<uint8_t> bytes = ReadWholeFile(path);
        ASSERT_FALSE(bytes.empty());
        std::vector<WordDamage> damages = WordDamages(bytes, 0, file.strideWords);
        ASSERT_GT(damages.size(), 4u);
        if (file.hasGameObjects) {
            const std::vector<WordDamage> named = TransformNamingAnEarlierGameObject(path, bytes);
            ASSERT_EQ(named.size(), 1u) << "no transform of the race's game objects was found";
            damages.insert(damages.end(), named.begin(), named.end());
        }
        FeedLevelInput(bytes.data(), bytes.size());
        EXPECT_EQ(GetLoadedLevelIndex(), 2);
        EXPECT_EQ(CopiesThatLeaveThePlayerStuck(bytes, damages), 0);
    }
    SetConsoleLogHook(nullptr);
    EXPECT_EQ(Object::FindObjectsOfClass(ClassIDs::Object, nullptr, false), liveObjects);
    // The harness's player is never shut down: at exit the engine frees its
    // object registry without destroying the objects still listed, and an
    // object nothing else points to (the default material, found by its id;
    // the font, its material, shader and texture, loaded above from the
    // built-in resources and found through ids too) would be counted by the
    // leak check. What was loaded here is destroyed here.
    DestroyObjectAndFree(Material::GetDefault());
    if (font != nullptr)
        DestroyFontWithItsMaterial(*font);
}

}  // namespace
