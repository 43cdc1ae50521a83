// orvane-test: game-scripts
// The scene's small behaviours: timed actions, group and collider switches,
// effect fades and shadow tuning, shader swaps, movers and the spawn reset,
// the frame-rate counter and the platform cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "FrontEnd/SceneBehavioursSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/CursorState.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/LensFlare.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/text/GUIText.h"
#include "Runtime/textures/Texture2D.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/GUI/GUIText.h"
#include "Scripts/EngineApi/LensFlare.h"
#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/MeshRenderer.h"
#include "Scripts/EngineApi/ParticleSystem.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/FrontEnd/ClearableFlag.h"
#include "Scripts/FrontEnd/ColliderGroup.h"
#include "Scripts/FrontEnd/ConstantMover.h"
#include "Scripts/FrontEnd/ConstantRotator.h"
#include "Scripts/FrontEnd/DestroyWhenEmpty.h"
#include "Scripts/FrontEnd/FrameRateCounter.h"
#include "Scripts/FrontEnd/GroupActivator.h"
#include "Scripts/FrontEnd/HeightShadowTuner.h"
#include "Scripts/FrontEnd/LensFlareFader.h"
#include "Scripts/FrontEnd/LightIntensityFade.h"
#include "Scripts/FrontEnd/ParticleAutoDestroy.h"
#include "Scripts/FrontEnd/ParticleRestart.h"
#include "Scripts/FrontEnd/PlatformCursor.h"
#include "Scripts/FrontEnd/PositionFollower.h"
#include "Scripts/FrontEnd/RotationCopier.h"
#include "Scripts/FrontEnd/RpmSpinner.h"
#include "Scripts/FrontEnd/SceneShaderSwap.h"
#include "Scripts/FrontEnd/SelfActivator.h"
#include "Scripts/FrontEnd/SpawnResetter.h"
#include "Scripts/FrontEnd/TimedActionList.h"
#include "Scripts/FrontEnd/TimedParticleDestroyer.h"
#include "Scripts/FrontEnd/YAxisRotator.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace SceneBehavioursTests {

// Answers the spawn reset's and the spent effect's messages and counts them.
class MessageListener : public OrvaneEngine::ScriptBehaviour {
public:
    // Both counters start at 0 and go up by one per message, so a test can tell a message sent
    // twice from one sent once.
    int32_t resets = 0;
    int32_t spent = 0;
    void OnSpawnReset() { ++resets; }
    void OnParticlesSpent() { ++spent; }
};

}  // namespace SceneBehavioursTests

// The registration makes the two methods known by name, which is how messages reach them. It
// stands outside the namespace, which is closed before it and opened again after, and so spells
// out the full class name.
ORVANE_SCRIPT_CLASS(SceneBehavioursTests::MessageListener, OrvaneEngine::ScriptBehaviour, FIELD(resets), FIELD(spent),
                    METHOD(OnSpawnReset), METHOD(OnParticlesSpent));

namespace SceneBehavioursTests {

namespace OE = OrvaneEngine;
using FrontEnd::TimedAction;
using FrontEnd::TimedActionKind;
using RaceTests::NewObject;
using RaceTests::Text;

// MainCamera puts this tag on its object. The scripts under test are given no camera reference and
// depend on the tagged one.
constexpr uint16_t kMainCameraTag = 5;

// Copies a vector into a new script array of the same length and order. Null elements are carried
// over as they are, which the group activator's test makes use of.
template <class T>
Array<T>* ArrayOf(const std::vector<T>& values)
{
    auto* array = Array<T>::New(static_cast<intptr_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        (*array)[i] = values[i];
    return array;
}

template <class Native>
Native* NativeOf(OE::Object* object)
{
    // The casts check nothing at run time: the caller must name the native type that really stands
    // behind the script object, and the object must still have its native half.
    return static_cast<Native*>(static_cast<::Object*>(object->nativeObject));
}

class SceneBehaviours : public SceneBehavioursSupport::BehaviourScene {
protected:
    // The kind is a plain number so that a test can pass one the enum does not name, such as 7.
    TimedAction* Action(OE::GameObject* target, int32_t kind, float delay)
    {
        auto* action = NewScriptObject<TimedAction>();
        action->target = target;
        action->action = static_cast<TimedActionKind>(kind);
        action->delay = delay;
        return action;
    }
    // Makes a tagged camera at a world position, with its rotation given in degrees. Each call
    // adds another one, so a test that calls it in a loop has to destroy the previous camera
    // itself.
    OE::Camera* MainCamera(OE::Vector3 position, OE::Vector3 eulerDegrees)
    {
        OE::GameObject* eye = Root("Main camera");
        NativeOf<::GameObject>(eye)->SetTag(kMainCameraTag);
        eye->get_transform()->set_position(position);
        eye->get_transform()->set_rotation(
            OE::Quaternion::FromEulerDegrees(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z));
        return eye->AddComponent<OE::Camera>();
    }
    // Reads the switches in the order of the array, one entry per collider.
    static std::vector<bool> Enabled(Array<OE::Collider*>* colliders)
    {
        std::vector<bool> enabled;
        for (int32_t i = 0; i < colliders->Count(); ++i)
            enabled.push_back((*colliders)[static_cast<uintptr_t>(i)]->get_enabled());
        return enabled;
    }
    static int CountEnabled(Array<OE::Collider*>* colliders)
    {
        int count = 0;
        for (bool on : Enabled(colliders))
            count += on ? 1 : 0;
        return count;
    }
    // The yaw is in degrees. Subtracting two of them gives the turn only as long as the angle has
    // not passed a full circle in between.
    static float Yaw(OE::GameObject* go) { return go->get_transform()->get_localEulerAngles().y; }
};

// ---- Activation and timed actions ----

TEST_F(SceneBehaviours, TimedActionsFollowTheirDelaysAndSkipUnknownKinds)
{
    // Kind 0 activates, 1 deactivates and 2 destroys. Each target therefore begins in the opposite
    // state, so that a change can be seen.
    OE::GameObject* late = Root("Late");
    late->SetActive(false);
    OE::GameObject* early = Root("Early");
    OE::GameObject* doomed = Root("Doomed");
    OE::GameObject* unknown = Root("Unknown");
    auto* list = Add<FrontEnd::TimedActionList>(Root("Timeline"));
    // The entries are filled in before the first Step, since that is the frame in which the list
    // starts and schedules its actions.
    list->actions->entries = ArrayOf<TimedAction*>(
        {Action(late, 0, 0.2f), Action(early, 1, 0.1f), Action(doomed, 2, 0.0f), Action(unknown, 7, 0.0f)});
    Step(0.05);
    EXPECT_FALSE(Alive(doomed)) << "destroyed at the end of the start frame";
    EXPECT_TRUE(early->get_activeSelf());
    EXPECT_FALSE(late->get_activeSelf());
    // The delays count from the start frame. Three more frames make 0.15 s: past the 0.1 of the
    // early action, short of the 0.2 of the late one.
    StepFor(3, 0.05);
    EXPECT_FALSE(early->get_activeSelf());
    EXPECT_FALSE(late->get_activeSelf());
    // Now 0.25 s after the start frame, so the late action has run as well. Kind 7 has left its
    // target as it was.
    StepFor(2, 0.05);
    EXPECT_TRUE(late->get_activeSelf());
    EXPECT_TRUE(unknown->get_activeSelf());
}

TEST_F(SceneBehaviours, AMissingTargetEndsOnlyItsOwnAction)
{
    OE::GameObject* other = Root("Other");
    OE::GameObject* gone = Root("Gone");
    auto* list = Add<FrontEnd::TimedActionList>(Root("Timeline"));
    // Both actions have the same delay and the broken one stands first, so a failure that stopped
    // the rest would leave the other target active.
    list->actions->entries = ArrayOf<TimedAction*>({Action(gone, 1, 0.1f), Action(other, 1, 0.1f)});
    OE::Object::DestroyImmediate(gone);
    ConsoleCapture console;
    // Four frames of 0.05 s put the last one 0.15 s after the start frame, past both delays of
    // 0.1.
    StepFor(4, 0.05);
    EXPECT_FALSE(other->get_activeSelf());
    EXPECT_EQ(ConsoleCapture::Count("NullReferenceException"), 1u) << ConsoleCapture::Text();
    // The message names the object that holds the list, since the destroyed target can no longer
    // be named.
    EXPECT_NE(ConsoleCapture::Text().find("Timeline ("), std::string::npos) << ConsoleCapture::Text();
    EXPECT_NE(ConsoleCapture::Text().find("target is not set"), std::string::npos) << ConsoleCapture::Text();
}

TEST_F(SceneBehaviours, ANullActionArrayStopsTheStartBeforeAnythingIsScheduled)
{
    OE::GameObject* go = Root("Timeline");
    // Inactive, so that the scene does not run Start by itself and the two calls below are the
    // ones tested.
    go->SetActive(false);
    auto* list = Add<FrontEnd::TimedActionList>(go);
    // At this point the actions object exists but its entries were never set; further down the
    // actions object itself is null. Both have to raise.
    EXPECT_THROW(list->Start(), ScriptException);
    list->actions = nullptr;
    EXPECT_THROW(list->Start(), ScriptException);
}

TEST_F(SceneBehaviours, TheGroupActivatorSwitchesTargetsAndDirectChildrenOnly)
{
    OE::GameObject* holder = Root("Group");
    OE::GameObject* child = NewObject("Child", holder);
    OE::GameObject* grandchild = NewObject("Grandchild", child);
    OE::GameObject* listed = Root("Listed");
    auto* group = Add<FrontEnd::GroupActivator>(holder);
    group->mode = 2;
    group->includeChildren = true;
    // The null entry must be skipped without raising. The child is reached twice, as a target and
    // as a direct child, and ends in the same state either way.
    group->targets = ArrayOf<OE::GameObject*>({listed, nullptr, child});
    group->Apply();
    EXPECT_FALSE(listed->get_activeSelf()) << "mode 2 deactivates like 0";
    EXPECT_FALSE(child->get_activeSelf());
    // This is the grandchild's own flag, which the activator leaves alone. In the hierarchy it is
    // inactive all the same, because its parent is.
    EXPECT_TRUE(grandchild->get_activeSelf());
    EXPECT_TRUE(holder->get_activeSelf());
    group->mode = 1;
    group->Apply();
    EXPECT_TRUE(listed->get_activeSelf());
    EXPECT_TRUE(child->get_activeSelf());
}

TEST_F(SceneBehaviours, SmallSwitchesActivateAndClear)
{
    OE::GameObject* go = Root("Switch");
    auto* self = Add<FrontEnd::SelfActivator>(go);
    auto* flag = Add<FrontEnd::ClearableFlag>(go);
    flag->flag = true;
    // A direct call still works on a component whose object is inactive, which is what lets the
    // object switch itself on again.
    go->SetActive(false);
    self->ActivateSelf();
    flag->ClearFlag();
    EXPECT_TRUE(go->get_activeSelf());
    EXPECT_FALSE(flag->flag);
}

TEST_F(SceneBehaviours, AnEmptyObjectGoesAtTheFirstCheckThatSeesNoChild)
{
    OE::GameObject* holder = Root("Holder");
    OE::GameObject* child = NewObject("Child", holder);
    Add<FrontEnd::DestroyWhenEmpty>(holder);
    OE::GameObject* bare = Root("Bare");
    Add<FrontEnd::DestroyWhenEmpty>(bare);
    // One frame is enough for the first check: the bare object goes at its end, while the holder
    // stays because it has a child.
    Step(0.02);
    EXPECT_TRUE(Alive(holder));
    EXPECT_FALSE(Alive(bare));
    // An immediate destroy takes the child out of the hierarchy at once, so the check in the next
    // frame already finds none.
    OE::Object::DestroyImmediate(child);
    Step(0.02);
    EXPECT_FALSE(Alive(holder));
}

TEST_F(SceneBehaviours, ASpreadSwitchTakesElevenThenTenAFrameAndOneFrameMore)
{
    OE::GameObject* root = Root("Colliders");
    // 25 colliders divide unevenly on purpose: 11, then 10, then a remainder of 4.
    for (int i = 0; i < 25; ++i)
        NewObject("Box " + std::to_string(i), root)->AddComponent<OE::BoxCollider>();
    // A 26th collider on an inactive object. It would show up in the count below if inactive
    // objects were collected.
    OE::GameObject* asleep = NewObject("Asleep", root);
    asleep->AddComponent<OE::BoxCollider>();
    asleep->SetActive(false);
    auto* group = Add<FrontEnd::ColliderGroup>(root);
    group->radius = 100.0f;
    // The first frame collects the colliders, clears the start flag and takes the radius from 100
    // to 110; none of this has happened before the Step.
    Step(0.02);
    EXPECT_FLOAT_EQ(group->radius, 110.0f);
    EXPECT_FALSE(group->startFlag);
    ASSERT_EQ(group->colliders->Count(), 25) << "inactive objects are not collected";
    // Everything goes off first, so the counts that follow show what the spread switch alone has
    // turned on.
    group->DisableAllColiders();
    EXPECT_EQ(CountEnabled(group->colliders), 0);

    // The iterator is stepped by hand and not handed to the scene, so one MoveNext stands for the
    // work of one frame.
    auto* spread = static_cast<OE::CoroutineIterator*>(group->SetCollidersSpread(true).Get());
    std::vector<int> perStep;
    std::vector<bool> more;
    // Stops after the first MoveNext that returns false. The limit of five keeps a routine that
    // never ends from hanging the test.
    for (int i = 0; i < 5 && (more.empty() || more.back()); ++i)
    {
        more.push_back(spread->MoveNext());
        perStep.push_back(CountEnabled(group->colliders));
    }
    // The third step switches the last 4 but still asks for another frame; the fourth finds
    // nothing left and ends. That is the one frame more of the test's name.
    EXPECT_EQ(perStep, (std::vector<int>{11, 21, 25, 25}));
    EXPECT_EQ(more, (std::vector<bool>{true, true, true, false}));
    group->EnableAllColiders();
    EXPECT_EQ(CountEnabled(group->colliders), 25);
}

// ---- Effects ----

TEST_F(SceneBehaviours, ADelayedFadeKeepsTheLightOffUntilTheDelayHasRunOut)
{
    OE::GameObject* go = Root("Lamp");
    // Inactive until the light and the delay are set, so that the fade starts with these values
    // and not with its defaults.
    go->SetActive(false);
    auto* light = go->AddComponent<OE::Light>();
    light->set_intensity(2.0f);
    auto* fade = Add<FrontEnd::LightIntensityFade>(go);
    fade->delay = 0.5f;
    fade->duration = 1.0f;
    go->SetActive(true);
    std::vector<bool> on;
    for (int frame = 0; frame < 4; ++frame)
    {
        Step(0.125);
        on.push_back(light->get_enabled());
        // While the delay runs the light is switched off, but its intensity is left alone. The
        // fade later needs the full 2 to start from.
        EXPECT_FLOAT_EQ(light->get_intensity(), 2.0f) << frame;
    }
    // The start frame counts: its own step leaves 0.375, the fourth 0.
    EXPECT_EQ(on, (std::vector<bool>{false, false, false, true}));
    // The delay ran out in the frame before; this one begins the fade at its full value.
    Step(0.125);
    EXPECT_FLOAT_EQ(light->get_intensity(), 2.0f) << "t = 0 in the first fade frame";
    Step(0.125);
    // One step into a fade of 1 s: 0.125 of the way, so 2 * (1 - 0.125) = 1.75.
    EXPECT_NEAR(light->get_intensity(), 1.75f, 1e-5f);
}

TEST_F(SceneBehaviours, AFadeOfNoDurationWritesNothingAndDestroysAtOnce)
{
    OE::GameObject* go = Root("Flash");
    go->SetActive(false);
    auto* light = go->AddComponent<OE::Light>();
    light->set_intensity(3.0f);
    auto* fade = Add<FrontEnd::LightIntensityFade>(go);
    // A duration of 0 leaves no fraction of a fade to work out, so the first frame already counts
    // as the end.
    fade->duration = 0.0f;
    fade->destroyWhenDone = true;
    go->SetActive(true);
    Step(0.1);
    // The whole object goes, with the light on it, and not just the fade component.
    EXPECT_FALSE(Alive(go));
}

TEST_F(SceneBehaviours, ShadowsFollowTheSmoothedHeight)
{
    // The player always has its quality settings; the fixture's scene has none.
    SetManagerSlot(kQualitySettingsSlot, CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings));
    // The tuner is given no camera, so one has to be present in the scene before it starts.
    MainCamera({0.0f, 0.0f, 0.0f}, {});
    struct Case {
        const char* what;
        float smoothHeight;
        float ownHeight;
        float distance;
        float bias;
        float strength;
    };
    // The first row lands on half of the sun's strength of 0.8, the second on the full 0.8 of flat
    // ground. In both the object's own height is less than 1 away from the smoothed one, so the
    // smoothed height decides.
    const Case cases[] = {
        {"half-way", 505.0f, 505.5f, 5040.0f, 0.325f, 0.4f},
        {"0.8 above flat ground", 0.0f, 0.8f, 80.0f, 1.0f, 0.8f},
    };
    for (const Case& c : cases)
    {
        OE::GameObject* go = Root(c.what);
        go->get_transform()->set_position({0.0f, c.ownHeight, 0.0f});
        // Each case gets a new sun, because the tuner writes to the light and would otherwise
        // start the next case from a changed strength.
        auto* sun = Root("Sun")->AddComponent<OE::Light>();
        sun->set_shadowStrength(0.8f);
        auto* tuner = Add<FrontEnd::HeightShadowTuner>(go);
        tuner->sunLight = sun;
        // Set before Start, which must keep it: the expected results are worked out from this
        // height and not from the object's own.
        tuner->smoothHeight = c.smoothHeight;
        // Start and Update are called directly and no frame is stepped, so a case shows the effect
        // of exactly one update.
        tuner->Start();
        tuner->Update();
        EXPECT_FLOAT_EQ(tuner->smoothHeight, c.smoothHeight) << c.what << ": a change of 1 or less is ignored";
        // Bias and strength are written to the light, but the shadow distance is a quality setting
        // shared by the whole scene. The second case therefore has to overwrite what the first one
        // left.
        EXPECT_NEAR(QualitySettingsInstance().GetShadowDistance(), c.distance, 1e-2f) << c.what;
        EXPECT_NEAR(NativeOf<::Light>(sun)->GetShadows().m_Bias, c.bias, 1e-5f) << c.what;
        EXPECT_NEAR(sun->get_shadowStrength(), c.strength, 1e-5f) << c.what;
    }
    // Empties the slot again, as the fixture had it, so that the settings do not carry over into a
    // later test.
    SetManagerSlot(kQualitySettingsSlot, nullptr);
}

TEST_F(SceneBehaviours, FlaresDimWithTheViewingAngleAndTheDistance)
{
    struct Case {
        const char* what;
        float cameraYaw;
        float distance;
        float brightness;
    };
    // The object looks along +z; the camera stands on -z looking at yaw.
    const Case cases[] = {
        {"same direction", 0.0f, 7.0f, 0.0f},
        {"straight back", 180.0f, 7.0f, 0.5f},
        {"150 degrees", 150.0f, 7.0f, 0.25f},
        {"closer than 1", 180.0f, 0.5f, 3.5f},
    };
    // The expected values fit 3.5 divided by the distance, with a distance below 1 counted as 1,
    // times a factor for the angle: 1 at 180 degrees, a half at 150, 0 at 0. At 150 degrees and 7
    // units that is 3.5 / 7 / 2 = 0.25.
    for (const Case& c : cases)
    {
        OE::Camera* camera = MainCamera({0.0f, 0.0f, -c.distance}, {0.0f, c.cameraYaw, 0.0f});
        OE::GameObject* go = Root(c.what);
        // The flare sits on a child and not beside the fader, so the fader has to find it below
        // its own object.
        auto* flare = NewObject("Flare", go)->AddComponent<OE::LensFlare>();
        auto* fader = Add<FrontEnd::LensFlareFader>(go);
        fader->Update();
        EXPECT_NEAR(NativeOf<::LensFlare>(flare)->GetBrightness(), c.brightness, 1e-4f) << c.what;
        // Takes the tagged camera away before the next case adds its own; with two in the scene
        // the fader might measure against the old one.
        OE::Object::DestroyImmediate(camera->get_gameObject());
    }
}

TEST_F(SceneBehaviours, RenderersSharingAMaterialShareItsOneClone)
{
    OE::Material* shared = NewMaterial("Shared");
    OE::Material* other = NewMaterial("Other");
    auto* replacement = NewMaterial("Replacement")->get_shader();
    std::vector<OE::Renderer*> renderers;
    for (const char* name : {"First", "Second"})
    {
        auto* renderer = Root(name)->AddComponent<OE::MeshRenderer>();
        // Both renderers hold the same two materials, the one to be swapped in the second slot.
        // This shows that the slots of an array are handled one by one.
        renderer->set_sharedMaterials(ArrayOf<OE::Material*>({other, shared}));
        renderers.push_back(renderer);
    }
    auto* pair = NewScriptObject<FrontEnd::ShaderSwapPair>();
    // Materials are matched by their shader: whichever uses the first shader of the pair gets the
    // second.
    pair->from = shared->get_shader();
    pair->to = replacement;
    auto* swap = Add<FrontEnd::SceneShaderSwap>(Root("Swap"));
    swap->swaps = NewScriptObject<FrontEnd::ShaderSwapList>();
    swap->swaps->pairs = ArrayOf<FrontEnd::ShaderSwapPair*>({pair});
    ConsoleCapture console;
    swap->Start();
    Array<OE::Material*>* first = renderers[0]->get_sharedMaterials();
    Array<OE::Material*>* second = renderers[1]->get_sharedMaterials();
    // Both renderers must end with the very same clone, so that they go on sharing one material
    // after the swap.
    EXPECT_EQ((*first)[1], (*second)[1]);
    // The original stays out of the scene's renderers and keeps its shader; the change is made on
    // the clone.
    EXPECT_NE((*first)[1], shared);
    EXPECT_EQ((*first)[1]->get_shader(), replacement);
    EXPECT_NE((*first)[0]->get_shader(), replacement);
    // Two slots were replaced, one per renderer, but a single clone served both. The log counts
    // these separately.
    EXPECT_NE(ConsoleCapture::Text().find(std::string("2") + FrontEnd::SceneShaderSwap::kReplacedText),
              std::string::npos);
    EXPECT_NE(ConsoleCapture::Text().find(std::string("1") + FrontEnd::SceneShaderSwap::kClonesText),
              std::string::npos);
}

TEST_F(SceneBehaviours, SpentParticlesRemoveTheirObjectOrSwitchItOff)
{
    std::vector<OE::GameObject*> objects;
    for (const bool onlyDeactivate : {false, true})
    {
        OE::GameObject* go = Root(onlyDeactivate ? "Switched off" : "Removed");
        // A system that does not play on its own, stopped by the
        // deactivation: nothing alive.
        NativeOf<::ParticleSystem>(go->AddComponent<OE::ParticleSystem>())->GetMainSettings().playOnAwake = false;
        go->SetActive(false);
        // Set before the object is activated, so the component starts with the choice between
        // removing and switching off already made.
        Add<FrontEnd::ParticleAutoDestroy>(go)->onlyDeactivate = onlyDeactivate;
        go->SetActive(true);
        objects.push_back(go);
    }
    // An object without a particle system must neither be removed nor switched off, as there is
    // nothing on it that could be spent.
    OE::GameObject* bare = Root("No system");
    Add<FrontEnd::ParticleAutoDestroy>(bare);
    // Eight frames of 0.05 s make 0.4 s, still short of the first check; the four after them bring
    // it to 0.6 s.
    StepFor(8, 0.05);
    EXPECT_TRUE(Alive(objects[0])) << "the first check comes after half a second";
    StepFor(4, 0.05);
    EXPECT_FALSE(Alive(objects[0]));
    // Ends the test if the object is gone, since the next line reads from it.
    ASSERT_TRUE(Alive(objects[1]));
    EXPECT_FALSE(objects[1]->get_activeSelf());
    EXPECT_TRUE(Alive(bare));
}

TEST_F(SceneBehaviours, ARestartStopsEmissionAsItStartsAndResumesItOneFrameLater)
{
    OE::GameObject* go = Root("Fountain");
    // Inactive until both child systems exist, so that the restart finds them when it starts.
    go->SetActive(false);
    std::vector<::ParticleSystem*> systems;
    for (const char* name : {"Spray", "Mist"})
        systems.push_back(NativeOf<::ParticleSystem>(NewObject(name, go)->AddComponent<OE::ParticleSystem>()));
    Add<FrontEnd::ParticleRestart>(go);
    go->SetActive(true);
    // The start frame switches emission off on both systems; the restart then waits a frame before
    // it goes on.
    Step(0.05);
    for (::ParticleSystem* system : systems)
        EXPECT_FALSE(system->GetEmissionModule().enabled);
    Step(0.05);
    for (::ParticleSystem* system : systems)
    {
        // Emission is back, and the system must also count as alive: switching the module on
        // without playing the system would not be enough.
        EXPECT_TRUE(system->GetEmissionModule().enabled);
        EXPECT_TRUE(system->IsAlive());
    }
}

TEST_F(SceneBehaviours, ATimedEffectEndsAfterItsLifetimeUnlessKeptAlive)
{
    std::vector<OE::GameObject*> objects;
    std::vector<MessageListener*> listeners;
    for (const bool kept : {false, true})
    {
        OE::GameObject* go = Root(kept ? "Kept" : "Timed");
        go->SetActive(false);
        OE::GameObject* child = NewObject("Sparks", go);
        child->AddComponent<OE::ParticleSystem>();
        // The listener sits on the child with the particle system, not on the destroyer's object,
        // so a count of 1 shows that the message reaches the effect below.
        listeners.push_back(Add<MessageListener>(child));
        auto* destroyer = Add<FrontEnd::TimedParticleDestroyer>(go);
        // With both limits equal the lifetime can come out as nothing but 0.2 s, which makes the
        // frames below predictable.
        destroyer->minLifetime = 0.2f;
        destroyer->maxLifetime = 0.2f;
        // Called before the object is activated, so the request has to survive the component's
        // start.
        if (kept)
            destroyer->KeepAlive();
        go->SetActive(true);
        objects.push_back(go);
    }
    ConsoleCapture console;
    // Six frames end 0.25 s after the start frame, past the lifetime of 0.2 s. The timed effect
    // has begun to end but still exists.
    StepFor(6, 0.05);
    EXPECT_EQ(listeners[0]->spent, 1);
    EXPECT_EQ(listeners[1]->spent, 0);
    // Read now, while the object is alive. It is the time the particles still out are given before
    // the object goes.
    const float longest = objects[0]->GetComponent<FrontEnd::TimedParticleDestroyer>()->longestLifetime;
    EXPECT_GT(longest, 0.0f);
    EXPECT_NE(ConsoleCapture::Text().find(std::string(FrontEnd::TimedParticleDestroyer::kEndingLog) + "Timed"),
              std::string::npos);
    // The cast cuts off the fraction and the two extra frames make up for it. For example, 0.52 s
    // gives 10 + 2 frames, which is 0.6 s.
    StepFor(static_cast<int>(longest / 0.05f) + 2, 0.05);
    EXPECT_FALSE(Alive(objects[0]));
    EXPECT_TRUE(Alive(objects[1]));
    EXPECT_EQ(listeners[1]->spent, 0);
}

// ---- Movers ----

TEST_F(SceneBehaviours, SpinnersTurnByTheirRatesOfGameTime)
{
    // No speeds are set here, so the figures checked below are the components' default rates.
    OE::GameObject* spun = Root("Spinner");
    Add<FrontEnd::RpmSpinner>(spun);
    OE::GameObject* turned = Root("Rotator");
    Add<FrontEnd::YAxisRotator>(turned);
    // The start frame is stepped first and the angles are read after it, so the difference covers
    // one ordinary frame.
    Step(0.1);
    const float spunStart = Yaw(spun);
    const float turnedStart = Yaw(turned);
    Step(0.1);
    // 10 turns a minute are 3600 degrees in 60 s, or 60 a second, so 6 in a tenth of a second.
    EXPECT_NEAR(Yaw(spun) - spunStart, 6.0f, 1e-3f) << "10 rpm over 0.1 s";
    EXPECT_NEAR(Yaw(turned) - turnedStart, 0.5f, 1e-3f) << "5 degrees a second";
    // With the time scale at 0 game time stands still while real time runs on; the fixture's
    // TearDown sets the scale back to 1.
    OE::Time::set_timeScale(0.0f);
    const float stopped = Yaw(turned);
    StepFor(3, 0.1);
    EXPECT_NEAR(Yaw(turned), stopped, 1e-5f);
}

TEST_F(SceneBehaviours, AWorldRotatorTurnsATiltedObjectAboutTheWorldVertical)
{
    OE::GameObject* go = Root("Tilted");
    // The tilt tells the two spaces apart: about the object's own leaning axis the same turn would
    // change the pitch as well.
    go->get_transform()->set_rotation(OE::Quaternion::FromEulerDegrees(45.0f, 0.0f, 0.0f));
    auto* rotator = Add<FrontEnd::ConstantRotator>(go);
    rotator->eulerSpeed = {0.0f, 90.0f, 0.0f};
    rotator->space = OE::TransformSpace::World;
    Step(0.1);
    const OE::Vector3 before = go->get_transform()->get_eulerAngles();
    // 90 degrees a second over 0.25 s make 22.5 about the vertical, with the pitch still at 45.
    Step(0.25);
    const OE::Vector3 after = go->get_transform()->get_eulerAngles();
    EXPECT_NEAR(after.x, 45.0f, 1e-3f);
    EXPECT_NEAR(after.y - before.y, 22.5f, 1e-3f);
}

TEST_F(SceneBehaviours, ARealTimeMoverKeepsMovingWhileTheGameIsPaused)
{
    std::vector<FrontEnd::ConstantMover*> movers;
    for (const bool realTime : {true, false})
    {
        auto* mover = Add<FrontEnd::ConstantMover>(Root(realTime ? "Real" : "Game"));
        mover->translation = Racing::NewConstructed<FrontEnd::MotionSettings>();
        mover->translation->perSecond = {2.0f, 0.0f, 0.0f};
        // The rotation is left at its defaults but has to exist, since the mover raises when
        // either of its settings is missing, as the next test shows for this one.
        mover->rotation = Racing::NewConstructed<FrontEnd::MotionSettings>();
        mover->useRealTime = realTime;
        movers.push_back(mover);
    }
    // One frame at normal speed gets both movers started before the pause; the positions are read
    // after it.
    Step(0.1);
    OE::Time::set_timeScale(0.0f);
    const float realStart = movers[0]->get_transform()->get_position().x;
    const float gameStart = movers[1]->get_transform()->get_position().x;
    // Half a second of real time at 2 units a second moves the first mover by 1 unit, and the
    // second by nothing.
    StepFor(5, 0.1);
    EXPECT_NEAR(movers[0]->get_transform()->get_position().x - realStart, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(movers[1]->get_transform()->get_position().x, gameStart);
}

TEST_F(SceneBehaviours, ALocalMoveFollowsTheObjectsAxesAndAWorldTurnTheWorlds)
{
    OE::GameObject* go = Root("Mover");
    // After a yaw of 90 degrees the object's own forward axis points along the world x axis, so a
    // local move along z shows up in x.
    go->get_transform()->set_rotation(OE::Quaternion::FromEulerDegrees(0.0f, 90.0f, 0.0f));
    auto* mover = Add<FrontEnd::ConstantMover>(go);
    mover->translation = Racing::NewConstructed<FrontEnd::MotionSettings>();
    mover->translation->perSecond = {0.0f, 0.0f, 1.0f};
    mover->rotation = Racing::NewConstructed<FrontEnd::MotionSettings>();
    mover->rotation->space = OE::TransformSpace::World;
    mover->rotation->perSecond = {90.0f, 0.0f, 0.0f};
    mover->rotation->space = OE::TransformSpace::World;
    // In 0.2 s the mover covers 0.2 units and turns 18 degrees, already in its start frame.
    Step(0.2);
    RaceTests::ExpectNear(go->get_transform()->get_position(), {0.2f, 0.0f, 0.0f}, 1e-3f);
    // 18 degrees about the world x axis, after the 90 about y.
    RaceTests::ExpectNear(go->get_transform()->get_forwardDirection(), {1.0f, 0.0f, 0.0f}, 1e-3f);
    // The forward axis lies on the axis of the turn and stays put, so the up axis has to show it:
    // 18 degrees are 0.1 pi.
    RaceTests::ExpectNear(go->get_transform()->get_upDirection(),
                          {0.0f, std::cos(0.1f * 3.14159265f), std::sin(0.1f * 3.14159265f)}, 1e-3f);
    mover->rotation = nullptr;
    // The frame's step is still 0.2 s, so a mover that moved first and checked afterwards would
    // now stand at 0.4. The position below shows that both settings are checked before anything is
    // written.
    EXPECT_THROW(mover->Update(), ScriptException);
    RaceTests::ExpectNear(go->get_transform()->get_position(), {0.2f, 0.0f, 0.0f}, 1e-3f);
}

TEST_F(SceneBehaviours, FollowersHoldTheTargetsPositionAndRotation)
{
    OE::GameObject* target = Root("Target");
    target->get_transform()->set_position({1.0f, 2.0f, 3.0f});
    target->get_transform()->set_rotation(OE::Quaternion::FromEulerDegrees(0.0f, 30.0f, 0.0f));
    OE::GameObject* go = Root("Follower");
    auto* follower = Add<FrontEnd::PositionFollower>(go);
    auto* copier = Add<FrontEnd::RotationCopier>(go);
    // Called by hand before a target is set; a missing target raises and is not taken as a reason
    // to stand still.
    EXPECT_THROW(follower->Update(), ScriptException);
    follower->target = target->get_transform();
    copier->target = target->get_transform();
    Step(0.02);
    // The height is 2 from the target plus 7.5, the follower's default offset; x and z are the
    // target's own.
    RaceTests::ExpectNear(go->get_transform()->get_position(), {1.0f, 9.5f, 3.0f});
    EXPECT_NEAR(go->get_transform()->get_eulerAngles().y, 30.0f, 1e-3f);
}

TEST_F(SceneBehaviours, TheResetLetsGoOfPickedUpObjectsAndKeepsItsOwn)
{
    OE::GameObject* go = Root("Prop");
    go->get_transform()->set_position({1.0f, 0.0f, 0.0f});
    // Attached before the first frame, so the resetter counts it among the object's own children.
    OE::GameObject* own = NewObject("Own", go);
    auto* resetter = Add<FrontEnd::SpawnResetter>(go);
    auto* listener = Add<MessageListener>(go);
    // Until it has started, the resetter has recorded neither a position nor children to go back
    // to.
    EXPECT_THROW(resetter->ResetAfter(0.1f), ScriptException) << "before its start";
    // The start frame records the position (1, 0, 0) and the children present at this moment.
    Step(0.02);
    OE::GameObject* picked = Root("Picked");
    // Attached after the record was made, which is what marks it as picked up.
    picked->get_transform()->SetParent(go->get_transform(), true);
    go->get_transform()->set_position({5.0f, 5.0f, 5.0f});
    resetter->ResetAfter(0.1f);
    // 0.05 s of the 0.1 have passed, so nothing may have been sent yet; the two frames after that
    // go past the delay.
    Step(0.05);
    EXPECT_EQ(listener->resets, 0);
    StepFor(2, 0.05);
    // Exactly one message, although frames went on after the reset.
    EXPECT_EQ(listener->resets, 1);
    EXPECT_EQ(picked->get_transform()->get_parent(), nullptr);
    // The object's own child has to stay attached, so the reset may not simply detach everything
    // below it.
    EXPECT_EQ(own->get_transform()->get_parent(), go->get_transform());
    RaceTests::ExpectNear(go->get_transform()->get_position(), {1.0f, 0.0f, 0.0f});
}

TEST_F(SceneBehaviours, SpeedsThatAreNoNumberRaiseNamingTheObjectAndMoveNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    OE::GameObject* target = Root("Target");
    for (const float bad : {nan, inf, -inf})
    {
        OE::GameObject* go = Root("Bad speed");
        // Inactive until all five components hold their bad value, so that none of them runs a
        // frame with its defaults.
        go->SetActive(false);
        Add<FrontEnd::ConstantRotator>(go)->eulerSpeed = {0.0f, bad, 0.0f};
        Add<FrontEnd::RpmSpinner>(go)->rpm = bad;
        Add<FrontEnd::YAxisRotator>(go)->speed = bad;
        auto* mover = Add<FrontEnd::ConstantMover>(go);
        mover->translation = Racing::NewConstructed<FrontEnd::MotionSettings>();
        mover->translation->perSecond = {bad, 0.0f, 0.0f};
        // Has to be present although it is not under test: a missing rotation would raise too, and
        // hide the message about the speed.
        mover->rotation = Racing::NewConstructed<FrontEnd::MotionSettings>();
        auto* follower = Add<FrontEnd::PositionFollower>(go);
        follower->target = target->get_transform();
        follower->offset = {0.0f, bad, 0.0f};
        go->SetActive(true);
        ConsoleCapture console;
        Step(0.1);
        // One message from each of the five components in a single frame: an exception in one does
        // not keep the others from their update.
        EXPECT_EQ(ConsoleCapture::Count("is not a finite number"), 5u) << ConsoleCapture::Text();
        EXPECT_EQ(ConsoleCapture::Count("Bad speed ("), 5u) << ConsoleCapture::Text();
        RaceTests::ExpectNear(go->get_transform()->get_position(), {});
        // A w of 1 is the rotation that turns nothing. A NaN written by any of the components
        // would fail this comparison as well.
        EXPECT_NEAR(go->get_transform()->get_rotation().w, 1.0f, 1e-6f);
        // Removed at once, so that its components do not raise again in the next round and spoil
        // the count of five.
        OE::Object::DestroyImmediate(go);
    }
}

// ---- Frame-rate counter and cursor ----

class FrameRateCounting : public SceneBehaviours {
protected:
    void SetUp() override
    {
        SceneBehaviours::SetUp();
        OE::GameObject* go = Root("Frame rate");
        text = static_cast<OE::GUIText*>(go->AddComponent(TypeOf<OE::GUIText>()));
        counter = Add<FrontEnd::FrameRateCounter>(go);
        // Gives RunInterval a known end to count back from. No frame is stepped after this point,
        // so the counter moves only through the tests' own calls of Tick.
        counter->nextUpdateTime = 10.0f;
    }
    std::string Shown() { return NativeOf<::GUIText>(text)->GetText().c_str(); }
    // `frames` frames spread over one interval, the last one past its end.
    void RunInterval(int frames)
    {
        // The interval begins one length before the next update. With 0.5 s and an update at 10
        // the ticks run from just after 9.5 to 10.0001; the small extra keeps rounding from
        // leaving the last tick short of the end.
        const float start = counter->nextUpdateTime - counter->updateInterval;
        for (int i = 1; i <= frames; ++i)
            counter->Tick(start + counter->updateInterval * static_cast<float>(i) / static_cast<float>(frames) +
                          (i == frames ? 1e-4f : 0.0f));
    }

    OE::GUIText* text = nullptr;
    FrontEnd::FrameRateCounter* counter = nullptr;
};

TEST_F(FrameRateCounting, TheRateIsTheIntervalsFramesOverItsLengthTruncated)
{
    // The default interval is half a second, so each rate is twice the number of frames.
    const std::pair<int, const char*> cases[] = {{30, "60 FPS"}, {31, "62 FPS"}, {45, "90 FPS"}, {7, "14 FPS"}};
    for (const auto& [frames, shown] : cases)
    {
        RunInterval(frames);
        EXPECT_EQ(Shown(), shown) << frames;
        // The count must be back at 0 after an update, or the next round would include the frames
        // of this one.
        EXPECT_EQ(counter->frameCount, 0);
    }
    counter->updateInterval = 0.3f;
    // The tick below counts itself first, so the 6 become 7 before the rate is taken: 7 / 0.3 =
    // 23.3, shown as 23.
    counter->frameCount = 6;
    counter->nextUpdateTime = 0.0f;
    counter->Tick(1.0f);
    EXPECT_EQ(Shown(), "23 FPS") << "7 / 0.3 truncated";
    // The next update moves on from the time it was due, not from the current time of 1, so after
    // a long pause it still lies in the past.
    EXPECT_FLOAT_EQ(counter->nextUpdateTime, 0.3f) << "one interval from the old time";
}

TEST_F(FrameRateCounting, BadSettingsRaiseNamingTheObjectAndTheCountStartsOver)
{
    // The brace is not closed, so formatting fails after the rate has been worked out.
    counter->format = Text("{0 FPS");
    EXPECT_THROW(RunInterval(10), ScriptException);
    // The count has to be reset although showing the text raised; otherwise frames would pile up
    // over the failed intervals.
    EXPECT_EQ(counter->frameCount, 0);
    counter->format = Text("{0}");
    for (const float interval : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()})
    {
        counter->updateInterval = interval;
        // Set back to 0 in each round, so that a tick at time 1 is due whatever the round before
        // left here.
        counter->nextUpdateTime = 0.0f;
        counter->Tick(1.0f);
    }
    // Dividing by 0 gives infinity, which is held at the largest integer. A negative interval
    // gives a plain negative rate, 1 / -0.5 = -2, and 0 / 0 is no number and becomes 0.
    EXPECT_EQ(FrontEnd::FrameRateCounter::Rate(1, 0.0f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(FrontEnd::FrameRateCounter::Rate(1, -0.5f), -2);
    EXPECT_EQ(FrontEnd::FrameRateCounter::Rate(0, 0.0f), 0);
    // Removes the text component alone; the counter on the same object goes on and finds it
    // missing at its next update.
    OE::Object::DestroyImmediate(text);
    counter->updateInterval = 0.5f;
    counter->nextUpdateTime = 0.0f;
    EXPECT_THROW(counter->Tick(1.0f), ScriptException);
    EXPECT_EQ(counter->frameCount, 0);
    // The time had moved on by one interval before the missing text was noticed, so the counter
    // raises once per interval and not in each frame.
    EXPECT_FLOAT_EQ(counter->nextUpdateTime, 0.5f);
}

class PointerCursor : public SceneBehaviours {
protected:
    void SetUp() override
    {
        SceneBehaviours::SetUp();
        normal = OE::Texture2D::New(4, 4);
        hover = OE::Texture2D::New(8, 8);
        OE::GameObject* go = Root("Cursor");
        // Kept inactive, so the scene does not run the component for the platform of the build.
        // The tests call its steps directly and pass in whether the platform is mobile.
        go->SetActive(false);
        cursor = Add<FrontEnd::PlatformCursor>(go);
        cursor->normalCursor = normal;
        cursor->hoverCursor = hover;
    }
    void TearDown() override
    {
        // The hover target is static and would otherwise point to an object of this scene after
        // the test has ended.
        Pelk::UICamera::hoverTarget = nullptr;
        SceneBehaviours::TearDown();
    }
    // Textures are compared by instance id, the form in which the cursor state remembers its
    // texture.
    static InstanceID Shown() { return GetCursorState().GetCurrent().texture; }
    static InstanceID IdOf(OE::Object* texture) { return NativeOf<::Object>(texture)->GetInstanceID(); }

    OE::Texture2D* normal = nullptr;
    OE::Texture2D* hover = nullptr;
    FrontEnd::PlatformCursor* cursor = nullptr;
};

TEST_F(PointerCursor, OnlyAButtonWithASpriteShowsTheHoverCursor)
{
    cursor->InitializeOn(false);
    EXPECT_EQ(Shown(), IdOf(normal));
    OE::GameObject* plain = Root("Plain button");
    // A button without a sprite: hovering over it must not change the cursor.
    Add<Pelk::PelkButton>(plain);
    Pelk::UICamera::hoverTarget = plain;
    cursor->UpdateOn(false);
    EXPECT_EQ(Shown(), IdOf(normal));
    OE::GameObject* drawn = Root("Drawn button");
    Add<Pelk::PelkButton>(drawn);
    // The sprite is the one difference from the plain button, so it alone accounts for the hover
    // cursor.
    Add<Pelk::PelkSprite>(drawn);
    Pelk::UICamera::hoverTarget = drawn;
    cursor->UpdateOn(false);
    EXPECT_EQ(Shown(), IdOf(hover));
    EXPECT_TRUE(cursor->hovering);
    // The hover target still refers to the destroyed object. The update has to take it as no
    // target and go back to the normal cursor.
    OE::Object::DestroyImmediate(drawn);
    cursor->UpdateOn(false);
    EXPECT_EQ(Shown(), IdOf(normal));
}

TEST_F(PointerCursor, AForcedStateIsAppliedAgainAndAMobilePlatformSetsNothing)
{
    cursor->InitializeOn(false);
    // Changes the cursor behind the component's back. The component still believes it shows the
    // normal one, so a write by it can be told from no write.
    GetCursorState().Set(NativeOf<::Texture>(hover), 0.0f, 0.0f);
    cursor->SetPointerState(false, false);
    EXPECT_EQ(Shown(), IdOf(hover)) << "no change, nothing set";
    // The second argument forces the state: it is applied again although it equals the remembered
    // one.
    cursor->SetPointerState(false, true);
    EXPECT_EQ(Shown(), IdOf(normal));

    GetCursorState().Set(nullptr, 0.0f, 0.0f);
    const InstanceID before = Shown();
    // Nothing is being hovered over, so on a desktop the update would clear this flag and set the
    // normal cursor. On a mobile platform flag and cursor must both stay as they are.
    cursor->hovering = true;
    cursor->InitializeOn(true);
    cursor->UpdateOn(true);
    EXPECT_EQ(Shown(), before);
    EXPECT_TRUE(cursor->hovering);
}

}  // namespace SceneBehavioursTests
