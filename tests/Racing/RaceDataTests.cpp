// orvane-test: game-scripts
// The race's data folder as the data builder writes it, read back: the
// project settings let eliminated cars pass through cars and each other but
// not the track, the resources hold the AI names and the presets, and the
// race's scripts keep the settings they were written with, the race has its
// sounds and checkpoints, and the player's car is driven from the input manager's driving axes unless its autopilot
// takes over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/geometry/lines/TrailRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/persistence/ResourceManager.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/KeyNames.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/scene/TagManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/sound/AudioListener.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/TextAsset.h"
#include "Scripts/Racing/AI/AINames.h"
#include "Scripts/Racing/AI/AIPresets.h"
#include "Scripts/Racing/AI/RacerProAI.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/ParticleEmitter.h"
#include "Scripts/EngineApi/Sprite.h"
#include "Scripts/Racing/Car/CarSetup.h"
#include "Scripts/Racing/Car/C2HumanRaceController.h"
#include "Scripts/Racing/Car/Skidmarks.h"
#include "Scripts/Racing/Car/SurfaceEffectsManager.h"
#include "Scripts/Racing/Paths/WaypointItem.h"
#include "Scripts/Racing/Car/CarAdvancedAudio.h"
#include "Scripts/Racing/Race/CheckPointItem.h"
#include "Scripts/Racing/Race/RaceAudioManager.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/UI/RaceMinimap.h"
#include "Scripts/Racing/UI/RacingLineManager.h"
#include "Scripts/Racing/Car/CarRealtimeReflection.h"
#include "Tools/DataBuilder/RaceLineData.h"
#include "Runtime/shading/Shader.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "TemporaryFolder.h"
#include "Scripts/UIToolkit/Controls/Localization.h"
#include "Tools/DataBuilder/LanguageTable.h"
#include "Tools/DataBuilder/RaceAudioData.h"
#include "Tools/DataBuilder/RaceData.h"
#include "Tools/DataBuilder/RaceDisplayData.h"
#include "Tools/DataBuilder/RaceOverlayData.h"
#include "Scripts/EngineApi/CanvasUI/controls/Button.h"
#include "Scripts/EngineApi/CanvasUI/controls/InputField.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Tools/DataBuilder/RaceTrack.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace RaceDataTests {

// Builds the race's data into a temporary folder for each test, loads it through a persistent
// manager of the test's own and checks the objects that come back. SetUp notes the class of each
// object in the file; Read() then resolves the objects of one class, and the tests pick out script
// components by class name and game object name. The persistent manager in use is global, so SetUp
// swaps it and TearDown restores it. Some tests go beyond stored values: they measure wall boxes
// against each other, compare texture pixels and place the track's centre line on the map picture.
const char* const kDataFile = "mainData";

// Folder, manager and class index belong to the fixture, so each test builds and reads its own
// copy of the data. googletest destroys the fixture after TearDown, by which time the global
// pointer no longer refers to `manager`.
class RaceDataTest : public ::testing::Test {
protected:
    // The order counts: bindings, class IDs and default tags and layers are set up before the
    // builder runs, and the file is indexed only once the test's manager is in place and knows
    // where the file lies.
    void SetUp() override
    {
        StartScriptBindings(true);
        InitializeManagerClassIDs();
        RegisterDefaultTagsAndLayers();
        std::string error;
        {
            // Console output is captured only while the builder runs; the scope closes before
            // anything is read back.
            ConsoleCapture quiet;
            // The three numbers come back in the race manager's settings: 4 racers, 1 lap and a
            // countdown of 2 seconds. Changing them here means changing the expected values and
            // car counts in the tests below.
            ASSERT_TRUE(RaceData::Build(folder.Path(), {4, 1, 2}, error)) << error;
        }
        // What the builder named goes: reading the data must bring it back.
        RegisterDefaultTagsAndLayers();
        // Kept before the swap, because TearDown needs it to put the global manager back.
        previous = PersistentManagerInstance();
        SetPersistentManagerInstance(&manager);
        // Ties the short name to the file's full path, so the lookups below can use kDataFile
        // alone.
        manager.RemapPathName(kDataFile, (folder.Path() + "/" + kDataFile).c_str());
        LabeledArray<int32_t> localIDs{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
        // Lists the file's objects and notes their classes by local ID. The objects themselves are
        // resolved later, in Read(), for the class a test asks for.
        manager.CollectLoadableLocalIDs(kDataFile, localIDs);
        for (int32_t localID : localIDs)
            classes[localID] = manager.ClassIDAtPath(kDataFile, localID);
    }
    void TearDown() override { SetPersistentManagerInstance(previous); }

    // The objects of the class in the file, read. The data's own script
    // manager stays unread: the running one binds the scripts.
    template <class T>
    std::vector<T*> Read(ClassID classID)
    {
        // The class has to match exactly, so asking for a base class does not bring in objects of
        // its subclasses. The cast is unchecked: T must be the type that belongs to the ClassID
        // passed in.
        std::vector<T*> objects;
        for (const auto& [localID, classIDAtPath] : classes)
            if (classIDAtPath == classID)
                objects.push_back(
                    static_cast<T*>(PPtr<Object>::Resolve(manager.InstanceIDForPathAndLocalID(kDataFile, localID))));
        return objects;
    }

    TemporaryFolder folder;
    PathNamePersistentManager manager;
    PersistentManager* previous = nullptr;
    // Class of each object by local ID. The map is sorted, so Read() returns objects in rising
    // local ID; the tests that expect presets, checkpoints or a car's components in a certain
    // order depend on this.
    std::map<int32_t, ClassID> classes;
};

TEST_F(RaceDataTest, EliminatedCarsPassThroughCarsAndEachOtherButNotTheTrack)
{
    // Has to come before the name lookups: SetUp reset the tags and layers to the defaults, and
    // reading the tag manager is what brings the builder's layer names back.
    ASSERT_EQ(Read<TagManager>(ClassIDs::TagManager).size(), 1u);
    const int cars = NameToLayer(RaceData::kCarLayerName);
    const int eliminated = NameToLayer(Racing::RaceNames::EliminatedLayerName);
    EXPECT_EQ(cars, static_cast<int>(RaceData::kCarLayer));
    EXPECT_EQ(eliminated, static_cast<int>(RaceData::kEliminatedLayer));

    const std::vector<PhysicsManager*> physics = Read<PhysicsManager>(ClassIDs::PhysicsManager);
    ASSERT_EQ(physics.size(), 1u);
    // Whether layer a's collision mask should have the bit of layer b set.
    struct Pair {
        int a, b;
        bool collide;
    };
    // Mixed pairs are checked from both sides, because each layer has a mask of its own. The test
    // shifts layer a's mask right by b and looks at the lowest bit. Layer 0 plays the track's part
    // here.
    for (const Pair& pair : {Pair{eliminated, cars, false}, Pair{cars, eliminated, false},
                             Pair{eliminated, eliminated, false}, Pair{eliminated, 0, true}, Pair{0, eliminated, true},
                             Pair{cars, cars, true}, Pair{cars, 0, true}})
        EXPECT_EQ(((physics[0]->GetLayerCollisionMask(pair.a) >> pair.b) & 1u) != 0, pair.collide)
            << pair.a << " with " << pair.b;
}

TEST_F(RaceDataTest, TheResourcesHoldTheAINamesAndThePresets)
{
    const std::vector<ResourceManager*> resources = Read<ResourceManager>(ClassIDs::ResourceManager);
    ASSERT_EQ(resources.size(), 1u);
    // Looks a resource up by path and returns its text. A missing path or an object of another
    // type gives a marker string instead, so the comparison fails with a readable reason and no
    // null is dereferenced.
    auto text = [&](const std::string& path) {
        const ResourceManager::Range found = resources[0]->FindPath(path.c_str());
        if (found.first == found.second)
            return std::string("<none>");
        auto* asset = dynamic_cast<TextAsset*>(found.first->second.Resolve());
        return asset == nullptr ? std::string("<not text>") : std::string(asset->GetScriptText().c_str());
    };
    for (int i = 0; i < Racing::AIPresets::kCount; ++i)
        EXPECT_EQ(text(Racing::AINames::PresetResources[i]), Racing::AIPresets::Text(i)) << i;
    // Only the presence of the list's key is checked, not the names. A missing resource fails as
    // well, since the marker text does not contain the key.
    EXPECT_NE(text(Racing::RaceNames::AINamesResource).find(Racing::RaceNames::AINamesListKey), std::string::npos);
    EXPECT_EQ(text(Pelk::Localization::kDefaultTablePath), LanguageTable::Text());
    // Cuts the table at its first line break, which pins the header row: the key column and then
    // the languages in their order.
    EXPECT_EQ(LanguageTable::Text().substr(0, LanguageTable::Text().find('\n')), "KEY,English,Deutsch");
}

TEST_F(RaceDataTest, TheLevelHoldsARacingLineAndATrailBehindThePlayersCar)
{
    std::vector<ScriptBehaviour*> lines;
    // Script components share one engine class, so they are told apart by the name of their script
    // class.
    for (ScriptBehaviour* component : Read<ScriptBehaviour>(ClassIDs::ScriptBehaviour))
        if (std::string(component->ScriptClassName().c_str()) == "RacingLineManager")
            lines.push_back(component);
    // Fatal, because the next lines index the first element.
    ASSERT_EQ(lines.size(), 1u);
    // The component is the engine's side; the fields the builder set are on the script object it
    // holds. The class name matched above is what makes the unchecked cast valid.
    auto* line = static_cast<Racing::RacingLineManager*>(lines[0]->GetScriptObject());
    EXPECT_TRUE(line->closedLoop);
    EXPECT_FALSE(line->projectToGround);
    GameObject& host = lines[0]->GetGameObject();
    EXPECT_STREQ(host.GetName(), "Racing line");
    // An item at every waypoint, and the ribbon's renderer with its material.
    EXPECT_GT(host.GetTransform()->GetChildCount(), 20);
    // Asks by the base class, so the test does not depend on which kind of renderer draws the
    // ribbon.
    auto* renderer = dynamic_cast<Renderer*>(host.QueryComponentDerived(ClassIDs::Renderer));
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(renderer->GetMaterial(0).Resolve(), nullptr);

    const std::vector<TrailRenderer*> trails = Read<TrailRenderer>(ClassIDs::TrailRenderer);
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_EQ(trails[0]->GetTime(), 0.4f);
    EXPECT_NE(trails[0]->GetMaterial(0).Resolve(), nullptr);
    // The trail sits on an object of its own, so the car is that object's parent.
    Transform* car = trails[0]->GetGameObject().GetTransform()->GetParent();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(std::string(car->GetGameObject().GetName()), "Car 0");
}

// The player's hull alone reflects: its paint takes the lit shader's
// reflecting variant, whose cube map the hull's reflection renders one face a
// frame from above the roof.
TEST_F(RaceDataTest, ThePlayersPaintReflectsItsSurroundings)
{
    std::vector<ScriptBehaviour*> reflections;
    for (ScriptBehaviour* component : Read<ScriptBehaviour>(ClassIDs::ScriptBehaviour))
        if (std::string(component->ScriptClassName().c_str()) == "CarRealtimeReflection")
            reflections.push_back(component);
    ASSERT_EQ(reflections.size(), 1u);
    auto* reflection = static_cast<Racing::CarRealtimeReflection*>(reflections[0]->GetScriptObject());
    EXPECT_TRUE(reflection->oneFacePerFrame);
    // As a signed mask, -1 has all bits set, so no layer is left out of the reflection.
    EXPECT_EQ(reflection->cullingMask.value, -1);
    ASSERT_NE(reflection->anchor, nullptr);
    GameObject& hull = reflections[0]->GetGameObject();
    EXPECT_STREQ(hull.GetName(), "Hull");
    EXPECT_STREQ(hull.GetTransform()->GetParent()->GetGameObject().GetName(), "Car 0");

    const std::string reflective = RaceLineData::ReflectiveShaderText();
    ASSERT_FALSE(reflective.empty()) << "the lit shader's text has changed where the reflection goes";
    int reflecting = 0;
    // Reflecting materials are recognised by their shader's text, not by name. Exactly one may
    // match, which also shows that the other cars' paints do not use this shader.
    for (Material* material : Read<Material>(ClassIDs::Material))
        if (Shader* shader = material->GetShader(); shader != nullptr &&
            std::string(shader->TextAsset::GetScriptText().c_str()) == reflective)
        {
            ++reflecting;
            // Paints are numbered from 1 and car objects from 0, so this is the paint of "Car 0".
            EXPECT_STREQ(material->GetName(), "Car number 1");
        }
    EXPECT_EQ(reflecting, 1);
}

TEST_F(RaceDataTest, TheRaceScriptsKeepTheirSettings)
{
    Racing::RaceManager* race = nullptr;
    // Filled in reading order, so the comparison below checks the order of the preset indices as
    // well as their values.
    std::vector<int32_t> presets;
    int waypoints = 0;
    int enabledWaypoints = 0;
    for (ScriptBehaviour* component : Read<ScriptBehaviour>(ClassIDs::ScriptBehaviour))
    {
        // Applies to every script in the file, not just those looked at below: a class that could
        // not be bound would leave its component without a script object, and the message names
        // it.
        ASSERT_NE(component->GetScriptObject(), nullptr) << component->ScriptFullClassName().c_str();
        const std::string name = component->ScriptClassName().c_str();
        if (name == "RaceManager")
            race = static_cast<Racing::RaceManager*>(component->GetScriptObject());
        else if (name == "RacerProAI")
            presets.push_back(static_cast<Racing::RacerProAI*>(component->GetScriptObject())->presetIndex);
        else if (name == "WaypointItem")
        {
            ++waypoints;
            // Counted apart from the total, because the waypoint components are expected in the
            // file but switched off.
            enabledWaypoints += component->GetEnabled() ? 1 : 0;
        }
    }
    ASSERT_NE(race, nullptr);
    // Laps, racers and countdown are the numbers SetUp passed to the builder.
    EXPECT_EQ(race->laps, 1);
    EXPECT_EQ(race->racerCount, 4);
    EXPECT_EQ(race->countdownSeconds, 2);
    EXPECT_FALSE(race->skipFirstEnable);
    EXPECT_FALSE(race->endRaceWhenPlayerFinishes) << "over when every car is home";
    EXPECT_TRUE(race->aiDrivesAfterFinish);
    ASSERT_NE(race->playerCar, nullptr);
    EXPECT_EQ(ScriptStringToUtf8(race->playerCar->get_name()), "Car 0");
    EXPECT_EQ(presets, (std::vector<int32_t>{0, 1}));
    EXPECT_GT(waypoints, 20);
    EXPECT_EQ(enabledWaypoints, 0);
}

// The overlay canvas's images come back with their sprites (the panel's
// border read back too) and the drawing settings they were written with.
TEST_F(RaceDataTest, TheOverlayImagesKeepTheirSpritesAndDrawingSettings)
{
    using namespace OrvaneEngine::CanvasUI;
    // Keyed by game object name, so two images on objects of the same name would count once and
    // the size check would fail.
    std::map<std::string, Image*> images;
    for (ScriptBehaviour* component : Read<ScriptBehaviour>(ClassIDs::ScriptBehaviour))
        if (std::string(component->ScriptFullClassName().c_str()) == "OrvaneEngine.CanvasUI.Image")
            images[component->GetGameObjectPtr()->GetName()] = static_cast<Image*>(component->GetScriptObject());
    // Checked before the lookups by name, because operator[] adds a null entry for a name it does
    // not find and would change the size.
    ASSERT_EQ(images.size(), 5u) << "the three and the button's and input field's backgrounds";
    Image* panel = images["Nine-sliced image"];
    Image* tiles = images["Tiled image"];
    Image* filled = images["Filled image"];
    // Catches a renamed image: its lookup gives null, and the test stops here before using it.
    ASSERT_TRUE(panel != nullptr && tiles != nullptr && filled != nullptr);
    EXPECT_EQ(panel->get_drawMode(), ImageDrawMode::NineSliced);
    EXPECT_EQ(tiles->get_drawMode(), ImageDrawMode::Tiled);
    EXPECT_EQ(filled->get_drawMode(), ImageDrawMode::Filled);
    EXPECT_EQ(filled->get_fillMethod(), ImageFillMethod::RadialFull);
    EXPECT_FLOAT_EQ(filled->get_fillFraction(), RaceOverlayData::kFillFraction);
    EXPECT_TRUE(filled->get_clockwiseFill());
    EXPECT_EQ(filled->get_fillStart(), 0);
    // Goes from the script's sprite to the engine object behind it. The leading :: picks the
    // engine's Sprite class over a script class of the same name.
    const auto spriteOf = [](Image* image) {
        return static_cast<::Sprite*>(ScriptWrapperToObject(image->get_sprite(), ClassIDs::Sprite));
    };
    for (Image* image : {panel, tiles, filled}) {
        ASSERT_NE(spriteOf(image), nullptr);
        EXPECT_NE(spriteOf(image)->GetTexture(), nullptr);
    }
    const float border = static_cast<float>(RaceOverlayData::kPanelBorder);
    // The border is the same on all four sides, so this does not tell the sides apart.
    EXPECT_EQ(spriteOf(panel)->GetBorder(), Vector4f(border, border, border, border));
}

// The overlay's button and input field come back wired to their graphics:
// the button to its image, under its label; the field to its text and its
// placeholder, with its limit and an empty text.
TEST_F(RaceDataTest, TheOverlayButtonAndInputFieldKeepTheirParts)
{
    using OrvaneEngine::CanvasUI::Button;
    using OrvaneEngine::CanvasUI::InputField;
    using CanvasText = OrvaneEngine::CanvasUI::Text;
    Button* button = nullptr;
    InputField* field = nullptr;
    // Keyed by game object name, which is how the button's label, the field's text and its
    // placeholder are told apart.
    std::map<std::string, CanvasText*> texts;
    for (ScriptBehaviour* component : Read<ScriptBehaviour>(ClassIDs::ScriptBehaviour))
    {
        const std::string name = component->ScriptFullClassName().c_str();
        const std::string node = component->GetGameObjectPtr()->GetName();
        if (name == "OrvaneEngine.CanvasUI.Button")
            button = static_cast<Button*>(component->GetScriptObject());
        else if (name == "OrvaneEngine.CanvasUI.InputField")
            field = static_cast<InputField*>(component->GetScriptObject());
        else if (name == "OrvaneEngine.CanvasUI.Text")
            texts[node] = static_cast<CanvasText*>(component->GetScriptObject());
    }
    ASSERT_NE(button, nullptr);
    ASSERT_NE(field, nullptr);
    // Three texts and no more: one for the button and two for the input field.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(button->get_targetGraphic(), nullptr);
    EXPECT_NE(button->get_onClick(), nullptr);
    EXPECT_EQ(ScriptStringToUtf8(texts["Label"]->get_text()), RaceOverlayData::kButtonLabel);
    // Compares script objects, not strings: the field must refer to the very text component that
    // was read from the file.
    EXPECT_EQ(field->get_textComponent(), texts["Text"]);
    EXPECT_EQ(field->get_placeholder(), texts["Placeholder"]);
    EXPECT_EQ(ScriptStringToUtf8(texts["Placeholder"]->get_text()), RaceOverlayData::kPlaceholderText);
    EXPECT_EQ(field->get_characterLimit(), RaceOverlayData::kFieldCharacterLimit);
    EXPECT_EQ(ScriptStringToUtf8(field->get_text()), "");
}

// The player's car starts with the keys' controller on and its AI racer and
// AI controller off, wired to its register's autopilot; the AI drivers see it
// through its awareness, its first detectable part. The other cars drive
// themselves.
TEST_F(RaceDataTest, ThePlayersCarIsDrivenFromTheKeysUntilItsAutopilotTakesOver)
{
    // For each car, its script components in reading order, each with its enabled flag. The
    // expected lists below therefore fix the order of the components too, and adding a script to a
    // car means extending them.
    std::map<std::string, std::vector<std::pair<std::string, bool>>> parts;
    Racing::RacerRegister* playerRacer = nullptr;
    ScriptBehaviour* human = nullptr;
    for (ScriptBehaviour* component : Read<ScriptBehaviour>(ClassIDs::ScriptBehaviour))
    {
        const std::string car = component->GetGameObject().GetName();
        const std::string name = component->ScriptClassName().c_str();
        // rfind from position 0 is a prefix test: "Car 0" passes, while "Hull" or "Racing line" is
        // skipped. Scripts on a car's child objects under other names are left out of the lists.
        if (car.rfind("Car ", 0) != 0)
            continue;
        parts[car].emplace_back(name, component->GetEnabled());
        if (car == "Car 0" && name == "RacerRegister")
            playerRacer = static_cast<Racing::RacerRegister*>(component->GetScriptObject());
        if (name == "C2HumanRaceController")
            human = component;
    }
    using Parts = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(parts["Car 0"], (Parts{{"CarSetup", true},
                                     {"CarEngine", true},
                                     {"RacerAIAwareness", true},
                                     {"C2AiController", false},
                                     {"RacerBasicAI", false},
                                     {"RacerRegister", true},
                                     {"C2HumanRaceController", true},
                                     {"CarAdvancedAudio", true}}));
    EXPECT_EQ(parts["Car 1"], (Parts{{"CarSetup", true},
                                     {"CarEngine", true},
                                     {"C2AiController", true},
                                     {"RacerProAI", true},
                                     {"RacerRegister", true},
                                     {"CarAdvancedAudio", true}}));
    ASSERT_NE(playerRacer, nullptr);
    ASSERT_NE(human, nullptr);
    // The register must hold the same controller that is enabled on the car, since that is the one
    // it switches off when the autopilot takes over.
    EXPECT_EQ(playerRacer->playerController, human->GetScriptObject());
    EXPECT_NE(playerRacer->autopilotDriver, nullptr);
    EXPECT_NE(playerRacer->autopilotController, nullptr);

    const std::vector<InputManager*> input = Read<InputManager>(ClassIDs::InputManager);
    ASSERT_EQ(input.size(), 1u);
    std::map<std::string, std::pair<std::string, std::string>> axes;
    // Maps each axis name to its positive and alternative key. emplace keeps the first entry, so
    // when several axes share a name the earliest one counts.
    for (const InputAxis& axis : input[0]->GetAxes())
        axes.emplace(axis.m_Name.c_str(), std::pair(std::string(KeyCodeToName(axis.positiveButton).c_str()),
                                                    std::string(KeyCodeToName(axis.altPositiveButton).c_str())));
    using Human = Racing::C2HumanRaceController;
    // Most axis names come from the controller's own constants, so the input settings are checked
    // against the names the controller declares. Negative keys are not part of this check.
    const std::pair<const char*, std::pair<std::string, std::string>> expected[] = {
        {"Horizontal", {"right", "d"}},       {Human::kThrottleAxis, {"up", "w"}},
        {Human::kBrakeAxis, {"down", "s"}},   {Human::kHandbrakeAxis, {"space", ""}},
        {Human::kShiftUpButton, {"e", ""}},   {Human::kShiftDownButton, {"q", ""}},
        {Human::kLightsButton, {"l", ""}},    {Human::kRespawnButton, {"r", ""}},
    };
    for (const auto& [name, keys] : expected)
        EXPECT_EQ(axes[name], keys) << name;
}

// Every car sounds with every clip and two engine layers; the race manager
// plays the cues and the tune (in order) from the race camera, which
// listens; three numbered checkpoint triggers under the checkpoint
// container, the first granting the start time, each a bonus; the arrow
// rides on the player's car.
TEST_F(RaceDataTest, TheRaceHasItsSoundsAndCheckpoints)
{
    int carAudio = 0;
    std::vector<std::string> checkpoints;
    Racing::RaceAudioManager* raceAudio = nullptr;
    Racing::RaceManager* race = nullptr;
    for (ScriptBehaviour* component : Read<ScriptBehaviour>(ClassIDs::ScriptBehaviour))
    {
        const std::string name = component->ScriptClassName().c_str();
        if (name == "CarAdvancedAudio")
        {
            ++carAudio;
            auto* audio = static_cast<Racing::CarAdvancedAudio*>(component->GetScriptObject());
            // Covers each clip of the car. Object's own conversion to bool decides whether a clip
            // is there, not a plain pointer comparison.
            for (OrvaneEngine::AudioClip* clip :
                 {audio->blowOffBigClip, audio->blowOffSmallClip, audio->skidClip, audio->highSpeedClip,
                  audio->roadClip, audio->backfireSmallClip, audio->backfireBigClip, audio->gearShiftClip})
                EXPECT_TRUE(OrvaneEngine::Object::op_Implicit(clip));
            ASSERT_EQ(Racing::CountOf(audio->layers), 2);
            const Racing::EngineSoundLayer* low = (*audio->layers)[0];
            const Racing::EngineSoundLayer* high = (*audio->layers)[1];
            EXPECT_TRUE(OrvaneEngine::Object::op_Implicit(low->onClip));
            EXPECT_TRUE(OrvaneEngine::Object::op_Implicit(high->offClip));
            // The upper layer starts below the speed at which the lower one ends, so there is no
            // gap in engine speed between them.
            EXPECT_LT(high->minRpm, low->maxRpm) << "the layers overlap";
        }
        else if (name == "CheckPointItem")
        {
            // Added before the start time is checked, so a size of 1 means this is the first
            // checkpoint read. The rule rests on the checkpoints coming back in the order 1, 2, 3,
            // which is checked after the loop.
            checkpoints.push_back(component->GetGameObject().GetName());
            auto* item = static_cast<Racing::CheckPointItem*>(component->GetScriptObject());
            EXPECT_EQ(item->startTime, checkpoints.size() == 1 ? RaceAudioData::kCheckpointStartTime : 0.0f);
            EXPECT_EQ(item->bonusTime, RaceAudioData::kCheckpointBonus);
            EXPECT_EQ(component->GetGameObject().GetLayer(), 2u);
        }
        else if (name == "RaceAudioManager")
            raceAudio = static_cast<Racing::RaceAudioManager*>(component->GetScriptObject());
        else if (name == "RaceManager")
            race = static_cast<Racing::RaceManager*>(component->GetScriptObject());
    }
    // One for each of the four racers, the player's car included.
    EXPECT_EQ(carAudio, 4);
    EXPECT_EQ(checkpoints, (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(race->carAudioEnabled);
    ASSERT_NE(race->checkpointContainer, nullptr);
    ASSERT_NE(raceAudio, nullptr);
    EXPECT_FALSE(raceAudio->shuffleMusic);
    ASSERT_EQ(Racing::CountOf(raceAudio->musicPlaylist), 1);
    for (OrvaneEngine::AudioClip* clip : {raceAudio->countdownClip, raceAudio->startClip, raceAudio->checkpointClip,
                                          (*raceAudio->musicPlaylist)[0]})
        EXPECT_TRUE(OrvaneEngine::Object::op_Implicit(clip));

    const std::vector<AudioListener*> listeners = Read<AudioListener>(ClassIDs::AudioListener);
    // The scene has a single listener, so the test also fails if a second one turns up on a car.
    ASSERT_EQ(listeners.size(), 1u);
    EXPECT_EQ(std::string(listeners[0]->GetGameObject().GetName()), Racing::RaceNames::CameraObjectName);
    bool arrow = false;
    // Looks at the parent, because the arrow has to move with the car. The flag stays false both
    // when there is no arrow and when it hangs under another object.
    for (GameObject* go : Read<GameObject>(ClassIDs::GameObject))
        if (std::string(go->GetName()) == Racing::RaceNames::CheckpointArrowName)
            arrow = std::string(go->GetTransform()->GetParent()->GetGameObject().GetName()) == "Car 0";
    EXPECT_TRUE(arrow);
}

// The road, the grass, the kerbs, the barriers and each car's body are drawn
// with textures of the data: power-of-two sizes (the OpenGL ES 2.0 device
// mipmaps nothing else) with their whole mip chains, sampled trilinearly,
// their pixels not one flat colour. The surfaces seen at a grazing angle ask
// for anisotropy and repeat; the cars' textures are clamped, so their paint
// reaches every edge, and each carries its own number. The race's quality
// level leaves anisotropic filtering off.
TEST_F(RaceDataTest, TheSurfacesAreDrawnWithMipmappedTrilinearTextures)
{
    // Textures and materials are indexed by name so that each surface can be followed from its
    // texture to the material that uses it.
    std::map<std::string, Texture2D*> textures;
    for (Texture2D* texture : Read<Texture2D>(ClassIDs::Texture2D))
        textures[texture->GetName()] = texture;
    std::map<std::string, Material*> materials;
    for (Material* material : Read<Material>(ClassIDs::Material))
        materials[material->GetName()] = material;
    struct Surface {
        const char* texture;
        const char* material;
        bool repeats;
    };
    // Surfaces of the track repeat and the cars' do not; the flag decides both the wrap mode and
    // whether anisotropy is expected. Of the car textures, the first and the last stand for the
    // rest.
    for (const Surface& surface : {Surface{"Asphalt", "Asphalt", true}, Surface{"Grass", "Grass", true},
                                   Surface{"Kerb", "Kerb", true}, Surface{"Barrier stripes", "Barrier", true},
                                   Surface{"Car number 1", "Car number 1", false},
                                   Surface{"Car number 4", "Car number 4", false}}) {
        SCOPED_TRACE(surface.texture);
        Texture2D* texture = textures[surface.texture];
        ASSERT_NE(texture, nullptr);
        const int width = texture->GetDataWidth();
        const int height = texture->GetDataHeight();
        // A power of two shares no bits with the number below it: 256 & 255 is 0, while 300 & 299
        // is 296.
        EXPECT_EQ(width & (width - 1), 0);
        EXPECT_EQ(height & (height - 1), 0);
        EXPECT_TRUE(texture->HasMipMap());
        // A full chain halves the longer side down to 1, so a 256 pixel side needs 1 + 8 = 9
        // levels.
        EXPECT_EQ(texture->CountMipLevels(), 1 + static_cast<int>(std::log2(std::max(width, height))));
        EXPECT_EQ(texture->GetFilterMode(), 2);
        EXPECT_EQ(texture->GetWrapMode(), surface.repeats ? 0 : 1);
        EXPECT_EQ(texture->GetAnisoLevel() > 1, surface.repeats);
        ASSERT_NE(texture->GetImageData(), nullptr);
        const uint8_t* pixels = texture->GetImageData();
        // Covers the largest level only, at 4 bytes a pixel; the smaller levels follow it in the
        // image data.
        EXPECT_FALSE(std::all_of(pixels, pixels + static_cast<ptrdiff_t>(width) * height * 4,
                                 [&](uint8_t byte) { return byte == pixels[0]; }));
        Material* material = materials[surface.material];
        ASSERT_NE(material, nullptr);
        const OrvaneTexEnv* main = material->GetSavedProperties().FindTexEnv(ShaderPropertyID::FromName("_MainTex"));
        ASSERT_NE(main, nullptr);
        // The material must lead to the same texture object, not just one with the same name.
        EXPECT_EQ(main->m_Texture.Resolve(), texture);
    }
    // The numbers differ in the middle, where the cars' paints do not reach.
    const auto middle = [&](const char* name) {
        // Takes the middle half of the middle row. At 4 bytes a pixel, byte w is pixel w / 4 and
        // byte 3 * w is pixel 3 * w / 4: for a width of 256, that is pixels 64 to 191.
        const Texture2D* texture = textures[name];
        const int w = texture->GetDataWidth();
        const uint8_t* row = texture->GetImageData() + static_cast<ptrdiff_t>(texture->GetDataHeight() / 2) * w * 4;
        return std::vector<uint8_t>(row + w, row + 3 * w);
    };
    EXPECT_NE(middle("Car number 1"), middle("Car number 2"));

    const std::vector<QualitySettings*> quality = Read<QualitySettings>(ClassIDs::QualitySettings);
    ASSERT_EQ(quality.size(), 1u);
    EXPECT_EQ(quality[0]->GetCurrent().anisotropicTextures, 0);
}

// A wall box seen from above: its centre, its unit axes across and along,
// and its half sizes along them.
struct Footprint {
    // Height is set to 0 by the wall test, so distances between centres are measured on the ground
    // plane.
    Vector3f centre;
    Vector3f axes[2];
    // half[i] belongs to axes[i]; swapping one without the other would turn a long thin wall
    // sideways.
    float half[2];
};

// How far the two footprints overlap along the axis: at most 0 when the axis
// separates them.
float OverlapAlong(const Footprint& a, const Footprint& b, const Vector3f& axis)
{
    // Half the width of the box's shadow on the axis: each half size counts by how closely its own
    // axis lines up with the given one.
    auto reach = [&](const Footprint& f) {
        return f.half[0] * std::fabs(Dot(f.axes[0], axis)) + f.half[1] * std::fabs(Dot(f.axes[1], axis));
    };
    // Two boxes reaching 2 and 3 along the axis with centres 4 apart overlap by 2 + 3 - 4 = 1; at
    // 5 apart they touch and the result is 0.
    return reach(a) + reach(b) - std::fabs(Dot(b.centre - a.centre, axis));
}

// The track's walls stand on the ground in boxes that never pass into each
// other, in the bends too; they only touch (to a millimetre).
TEST_F(RaceDataTest, NoTwoWallBoxesOverlap)
{
    std::vector<Footprint> walls;
    for (BoxCollider* box : Read<BoxCollider>(ClassIDs::BoxCollider))
    {
        if (std::string(box->GetGameObject().GetName()) != "Wall")
            continue;
        const Transform* transform = box->GetGameObject().GetTransform();
        Footprint f;
        f.centre = transform->GetPosition();
        // Flattens the box, so walls standing at different heights are still compared as seen from
        // above.
        f.centre.y = 0;
        // Directions are rotated but not moved, which gives the wall's own axes in world space.
        f.axes[0] = transform->TransformDirection({1, 0, 0});
        f.axes[1] = transform->TransformDirection({0, 0, 1});
        f.half[0] = box->GetSize().x / 2;
        f.half[1] = box->GetSize().z / 2;
        walls.push_back(f);
    }
    // Guards against an empty check: without walls the loops below would pass with nothing
    // compared.
    ASSERT_GT(walls.size(), 60u);
    constexpr float kTouch = 1e-3f;
    for (size_t i = 0; i < walls.size(); ++i)
        for (size_t j = i + 1; j < walls.size(); ++j)
        {
            // Two rectangles are apart as soon as one of their four side directions separates
            // them, so the smallest overlap decides. Starting from the largest float lets the
            // first axis set the value.
            float least = std::numeric_limits<float>::max();
            for (const Footprint* f : {&walls[i], &walls[j]})
                for (const Vector3f& axis : f->axes)
                    least = std::min(least, OverlapAlong(walls[i], walls[j], axis));
            EXPECT_LE(least, kTouch) << "walls " << i << " and " << j;
        }
}

// The ground's surface table: skid marks on a strip mesh of their own and
// dust for the untextured track and for any other ground, with the cars'
// road and skid sounds; every car uses it.
TEST_F(RaceDataTest, EveryCarUsesTheSurfaceTableOfSkidMarksAndDust)
{
    Racing::SurfaceEffectsManager* table = nullptr;
    int cars = 0;
    int carsOnSurfaces = 0;
    for (ScriptBehaviour* component : Read<ScriptBehaviour>(ClassIDs::ScriptBehaviour))
    {
        const std::string name = component->ScriptClassName().c_str();
        if (name == "SurfaceEffectsManager")
        {
            // A later table would replace an earlier one here; the cars are counted in the same
            // pass, since both kinds of script come from one list.
            table = static_cast<Racing::SurfaceEffectsManager*>(component->GetScriptObject());
            EXPECT_EQ(std::string(component->GetGameObject().GetName()), Racing::CarSetup::kSurfaceEffectsObjectName);
        }
        else if (name == "CarSetup")
        {
            ++cars;
            carsOnSurfaces += static_cast<Racing::CarSetup*>(component->GetScriptObject())->useSurfaceEffects ? 1 : 0;
        }
    }
    EXPECT_EQ(cars, 4);
    // Together with the count of four cars, this means that none of them has the surface effects
    // turned off.
    EXPECT_EQ(carsOnSurfaces, 4);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->defaultSurface, nullptr);
    ASSERT_NE(table->surfaces, nullptr);
    ASSERT_EQ(table->surfaces->get_Count(), 1);
    Racing::SurfaceEffectEntry* track = (*table->surfaces)[0];
    EXPECT_EQ(track->texture, nullptr) << "the track's ground boxes carry no texture";
    // The fallback and the track's entry must each be complete, because either can supply the
    // marks, dust and sounds under a wheel.
    for (Racing::SurfaceEffectEntry* entry : {table->defaultSurface, track})
    {
        ASSERT_NE(entry->skidmarksObject, nullptr);
        // The entry refers to a game object, so the component that draws the marks has to be
        // looked up on it.
        auto* marks = entry->skidmarksObject->GetComponent<Racing::Skidmarks>();
        ASSERT_NE(marks, nullptr);
        EXPECT_GT(marks->groundOffset, 0.03f) << "over the road";
        ASSERT_NE(entry->skidParticles, nullptr);
        EXPECT_NE(entry->skidParticles->GetComponent<OrvaneEngine::ParticleEmitter>(), nullptr);
        EXPECT_NE(entry->rollSound, nullptr);
        EXPECT_NE(entry->skidSound, nullptr);
    }
}

// The race manager's object carries the HUD, its countdown flow, the
// progress bar and the minimap; every point of the track's centre line,
// placed as the minimap places a racer (the middle of its icon), falls on
// the road of the map's picture.
TEST_F(RaceDataTest, TheRaceManagerCarriesTheDisplaysAndTheMapFitsTheTrack)
{
    // Read once and walked twice: the manager's object has to be known before the scripts that
    // share it can be picked out, and they may come before it in the list.
    const std::vector<ScriptBehaviour*> scripts = Read<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
    GameObject* host = nullptr;
    for (ScriptBehaviour* component : scripts)
        if (std::string(component->ScriptClassName().c_str()) == "RaceManager")
            host = component->GetGameObjectPtr();
    ASSERT_NE(host, nullptr);
    // A set keeps the names without their order, unlike the car lists above, and leaves room for
    // further scripts on this object.
    std::set<std::string> displays;
    Racing::RaceMinimap* minimap = nullptr;
    for (ScriptBehaviour* component : scripts)
    {
        if (component->GetGameObjectPtr() != host)
            continue;
        const std::string name = component->ScriptClassName().c_str();
        displays.insert(name);
        if (name == "RaceMinimap")
            minimap = static_cast<Racing::RaceMinimap*>(component->GetScriptObject());
    }
    for (const char* name : {"RaceUI", "RaceHudCountdown", "RaceProgress", "RaceMinimap"})
        EXPECT_EQ(displays.count(name), 1u) << name;
    ASSERT_NE(minimap, nullptr);
    bool mapObject = false;
    for (GameObject* go : Read<GameObject>(ClassIDs::GameObject))
        mapObject = mapObject || std::string(go->GetName()) == Racing::RaceMinimap::kMapObjectName;
    EXPECT_TRUE(mapObject) << "the references' holder";

    // As the minimap's update computes it.
    minimap->mapScale =
        OrvaneEngine::Vector2::DistanceBetween(minimap->calibrationA, minimap->calibrationB) / minimap->mapSize;
    // World units per map pixel: the distance between the two calibration points divided by the
    // map's size. It is filled in by hand because no update runs here, and MapPoint is called with
    // it below.
    EXPECT_FLOAT_EQ(minimap->mapScale, RaceDisplayData::kMapScale);
    const RaceTextures::Image map = RaceDisplayData::MapImage();
    // The picture is as wide as the map on screen, so a map point can be used as a pixel position
    // without scaling.
    ASSERT_EQ(map.width, static_cast<int>(minimap->mapSize));
    // Added to the point MapPoint returns, it moves from the icon's corner to its middle, the spot
    // that has to lie on the road.
    const float middle = 4.5f;
    // Counted, not reported point by point, so a shifted map gives one failure with the number of
    // points that miss.
    int offRoad = 0;
    // Samples the centre line every 2 units; a stray shorter than that between two samples would
    // go unseen.
    for (float d = 0; d < RaceTrack::Length(); d += 2.0f)
    {
        const Vector3f point = RaceTrack::CentreLine(d);
        const OrvaneEngine::Vector2 at = minimap->MapPoint(point.x, point.z);
        const int x = static_cast<int>(at.x + middle);
        const int y = static_cast<int>(at.y + middle);
        // Fatal, because the pixel is read next and must lie within the picture. The row is then
        // flipped: with a height of 256, y = 0 reads row 255. The fourth byte is the alpha value,
        // which is 255 on the road.
        ASSERT_TRUE(x >= 0 && x < map.width && y >= 0 && y < map.height) << d;
        // Opaque: the road (the ground around it is translucent).
        offRoad += map.At(x, map.height - 1 - y)[3] == 255 ? 0 : 1;
    }
    EXPECT_EQ(offRoad, 0);
}

}  // namespace RaceDataTests
