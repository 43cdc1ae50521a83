// orvane-test: game-scripts
// The menus' small scene components: the material fader, the frame-rate
// label, random picks, the orbiting camera rig, the debug menu, numbered
// sprites, the ads-dependent object and list entry labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontEnd/MenuSceneSupport.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/MeshFilter.h"
#include "Scripts/EngineApi/MeshRenderer.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/ChildActivator.h"
#include "Scripts/FrontEnd/DebugMenu.h"
#include "Scripts/FrontEnd/EntryLabels.h"
#include "Scripts/FrontEnd/FpsLabel.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/FrontEndUtils.h"
#include "Scripts/FrontEnd/GameLog.h"
#include "Scripts/FrontEnd/HideWhenAdsOff.h"
#include "Scripts/FrontEnd/IndexedSpriteSelector.h"
#include "Scripts/FrontEnd/LookAtSelf.h"
#include "Scripts/FrontEnd/MaterialFader.h"
#include "Scripts/FrontEnd/ObjectListHider.h"
#include "Scripts/FrontEnd/OrbitDragController.h"
#include "Scripts/FrontEnd/PoseReset.h"
#include "Scripts/FrontEnd/RandomMaterial.h"
#include "Scripts/FrontEnd/RandomMesh.h"
#include "Scripts/FrontEnd/SpriteNumberDisplay.h"
#include "Scripts/FrontEnd/SwitchScreenButton.h"
#include "Scripts/FrontEnd/TwoStateDisplay.h"
#include "Scripts/FrontEnd/YawFromParent.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"

namespace SmallComponentsTests {

namespace OE = OrvaneEngine;
using RaceTests::Add;
using RaceTests::NewObject;
using RaceTests::Text;

// Builds bare menu objects, adds one component to each, drives it by calling its Start, Update,
// Tick or own operation directly, and checks the resulting scene state. The fixture wraps the
// shared menu scene with a null graphics device, which has to be current before a tinted material
// is made. Its helpers make the inputs (materials, script arrays, a camera rig) and read results
// back as plain vectors and strings that compare easily. Since no test waits for the engine to run
// a component, the order of the calls in a test body is the order the component sees.
class SmallComponents : public MenuSceneSupport::MenuScene {
protected:
    SmallComponents() : MenuScene("small-components") {}

    // Materials keep their shaders' properties only over a graphics device.
    void SetUp() override
    {
        // The scene comes up first and the device is made current after it, so materials created
        // in a test body already find the device.
        MenuScene::SetUp();
        SetCurrentGfxDevice(&device);
    }
    void TearDown() override
    {
        // The reverse order of SetUp's needs: the scene goes down while the device is still
        // current. The global pointer must then be cleared, because the device is a member and
        // dies with the fixture right after this.
        MenuScene::TearDown();
        SetCurrentGfxDevice(nullptr);
    }

    // A material with a colour property of that alpha.
    static OE::Material* TintedMaterial(float alpha)
    {
        // The shader declares a single property, _Color, which is what lets SetColor store a value
        // here. Red, green and blue get three different fixed values, so a test can tell a change
        // of alpha from a change of the whole colour.
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(
            R"(Shader "Tinted" { Properties { _Color ("c", Color) = (1,1,1,1) } SubShader { Pass { } } })");
        auto* material = Script<OE::Material>(Material::NewFromShader(shader, 0));
        material->SetColor(Text("_Color"), OE::Color(0.2f, 0.4f, 0.6f, alpha));
        return material;
    }
    OE::MeshRenderer* Renderer(OE::GameObject* go)
    {
        return static_cast<OE::MeshRenderer*>(go->AddComponent(TypeOf<OE::MeshRenderer>()));
    }
    template <class T>
    static Array<T>* ArrayOf(const std::vector<T>& values)
    {
        // Script components hold script arrays, not vectors, so the values are copied one by one
        // into a new array of the same length. An empty vector gives an array of length 0, not
        // null.
        auto* array = Array<T>::New(static_cast<intptr_t>(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            (*array)[i] = values[i];
        return array;
    }
    // A pivot with its rig, whose target (the eye) stands 5 behind at height 2.
    FrontEnd::LookAtSelf* NewRig(float minHeight, float maxHeight)
    {
        OE::GameObject* pivot = Root("Pivot");
        OE::GameObject* eye = NewObject("Eye", pivot);
        // The start height of 2 lies inside the height ranges the tests pass (1 to 4 and 1 to 3),
        // so a test begins away from both limits.
        eye->get_transform()->set_localPosition({0.0f, 2.0f, -5.0f});
        auto* rig = Add<FrontEnd::LookAtSelf>(pivot);
        rig->target = eye->get_transform();
        rig->minHeight = minHeight;
        rig->maxHeight = maxHeight;
        return rig;
    }
    // Owned by the fixture, because SetCurrentGfxDevice is given just its address: it has to
    // outlive the scene's teardown.
    GfxDeviceNull device{GfxRenderer::None};

    // Reads each object's own flag, not its state in the hierarchy, so an inactive parent does not
    // change the answer. The result keeps the order of the input, and a null entry is not allowed.
    static std::vector<bool> Active(const std::vector<OE::GameObject*>& objects)
    {
        std::vector<bool> active;
        for (OE::GameObject* go : objects)
            active.push_back(go->get_activeSelf());
        return active;
    }
    static std::string SpriteName(Pelk::PelkSprite* sprite)
    {
        // A sprite may have no name yet; null is turned into an empty string so that comparisons
        // need no special case.
        ScriptString* name = sprite->GetSpriteName();
        return name == nullptr ? std::string() : ScriptString::ToUtf8(name);
    }
};

// Shows that the factor is applied to the alpha recorded in Start and not to the current one. The
// material starts at 0.8, so a factor of 0.5 gives 0.4, and a factor of 1 then gives 0.8 again.
// Scaling the current value would have left it at 0.4.
TEST_F(SmallComponents, TheFaderScalesEachRecordedAlphaAndRestoresIt)
{
    OE::GameObject* root = Root("Faded");
    OE::GameObject* child = NewObject("Body", root);
    Renderer(child)->set_sharedMaterial(TintedMaterial(0.8f));
    auto* fader = Add<FrontEnd::MaterialFader>(root);
    fader->Start();
    // Comparing this material with the recorded one shows that the fader changes the very material
    // the renderer hands out, so later reads through this pointer see its work.
    OE::Material* own = child->GetComponent<OE::Renderer>()->get_material();
    ASSERT_EQ(fader->baseMaterials->get_Count(), 1);
    EXPECT_EQ((*fader->baseMaterials)[0], own);

    fader->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(own->GetColor(Text("_Color")).a, 0.4f);
    // Green was 0.4 from the start and must stay so: fading touches alpha alone.
    EXPECT_FLOAT_EQ(own->GetColor(Text("_Color")).g, 0.4f);
    EXPECT_FLOAT_EQ(fader->get_alpha(), 0.5f);
    fader->SetAlpha(1.0f);
    EXPECT_FLOAT_EQ(own->GetColor(Text("_Color")).a, 0.8f);
}

TEST_F(SmallComponents, TheFaderSkipsMaterialsWithoutAColour)
{
    OE::GameObject* root = Root("Plain");
    Renderer(root)->set_sharedMaterial(NewMaterial("Plain"));
    auto* fader = Add<FrontEnd::MaterialFader>(root);
    fader->Start();
    // A material without the colour property is left out of the list, so SetAlpha has nothing to
    // write to here.
    EXPECT_EQ(fader->baseMaterials->get_Count(), 0);
    fader->SetAlpha(0.3f);
    // The requested alpha is still remembered although no material took it, so the fader's state
    // does not depend on what it found.
    EXPECT_FLOAT_EQ(fader->alpha, 0.3f);
}

// The expected texts fit time scale divided by frame time: 1 / (1/60) is 60, 1 / (1/20) is 20, and
// a scale of 0 gives 0 whatever the frame time. The three rows also land in the three colour
// bands.
TEST_F(SmallComponents, TheFrameRateLabelShowsTheRateInItsColour)
{
    struct Case {
        const char* what;
        float frameTime;
        float timeScale;
        const char* shown;
        OE::Color colour;
    };
    const Case cases[] = {
        {"60 fps", 1.0f / 60.0f, 1.0f, "60", FrontEnd::FpsLabel::FastColor()},
        {"20 fps", 1.0f / 20.0f, 1.0f, "20", FrontEnd::FpsLabel::FairColor()},
        {"time scale 0", 1.0f / 60.0f, 0.0f, "0", FrontEnd::FpsLabel::SlowColor()},
    };
    for (const Case& c : cases)
    {
        OE::GameObject* go = Root(c.what);
        auto* label = Add<Pelk::UILabel>(go);
        auto* fps = Add<FrontEnd::FpsLabel>(go);
        fps->Start();
        // The label stays empty until the component first writes it, so the loop ticks until text
        // appears. The bound of 200 frames, about 3.3 s at 60 fps and 10 s at 20 fps, turns a
        // label that is never written into a failure instead of an endless loop.
        for (int frame = 0; frame < 200 && TextOf(label).empty(); ++frame)
            fps->Tick(c.frameTime, c.timeScale);
        EXPECT_EQ(TextOf(label), c.shown) << c.what;
        // The three colour channels are compared exactly, because the label should carry the named
        // colour unchanged; alpha is not part of the check.
        const OE::Color shown = label->get_color();
        EXPECT_EQ(shown.r, c.colour.r) << c.what;
        EXPECT_EQ(shown.g, c.colour.g) << c.what;
        EXPECT_EQ(shown.b, c.colour.b) << c.what;
        // The tick that writes the label also starts a new count, so the next reading does not mix
        // in old frames.
        EXPECT_EQ(fps->frames, 0) << c.what;
    }
}

// A rate needs a division by the frame time, so zero and negative times must not enter the sums at
// all: after both ticks the frame count and the accumulated value are still 0.
TEST_F(SmallComponents, AFrameOfZeroFrameTimeIsSkipped)
{
    OE::GameObject* go = Root("Paused");
    auto* label = Add<Pelk::UILabel>(go);
    auto* fps = Add<FrontEnd::FpsLabel>(go);
    fps->Start();
    fps->Tick(0.0f, 1.0f);
    fps->Tick(-0.01f, 1.0f);
    EXPECT_EQ(fps->frames, 0);
    EXPECT_FLOAT_EQ(fps->accumulated, 0.0f);
    // Zero-time frames are mixed in between real ones, and the label must still read 60 as if they
    // were absent. Forty passes add up to 40/60, about 0.67 s of counted time, so the label has to
    // be written within that span.
    for (int frame = 0; frame < 40 && TextOf(label).empty(); ++frame)
    {
        fps->Tick(0.0f, 1.0f);
        fps->Tick(1.0f / 60.0f, 1.0f);
    }
    EXPECT_EQ(TextOf(label), "60");
}

// With one entry the sole valid index is 0, so repeated picks show that the random range never
// runs one past the end.
TEST_F(SmallComponents, ARandomMaterialOfOneIsThatOne)
{
    OE::GameObject* go = Root("Random");
    OE::MeshRenderer* renderer = Renderer(go);
    OE::Material* only = TintedMaterial(1.0f);
    auto* random = Add<FrontEnd::RandomMaterial>(go);
    random->materials = ArrayOf<OE::Material*>({only});
    for (int i = 0; i < 5; ++i)
    {
        random->Start();
        // The shared material is compared by pointer, which means the pick is assigned as it is
        // and not as a copy.
        EXPECT_EQ(renderer->get_sharedMaterial(), only);
    }
}

TEST_F(SmallComponents, ARandomMeshOfOneIsThatOne)
{
    OE::GameObject* go = Root("Random mesh");
    auto* filter = static_cast<OE::MeshFilter*>(go->AddComponent(TypeOf<OE::MeshFilter>()));
    OE::Mesh* only = OE::Mesh::New();
    auto* random = Add<FrontEnd::RandomMesh>(go);
    random->meshes = ArrayOf<OE::Mesh*>({only});
    random->Start();
    EXPECT_EQ(filter->get_sharedMesh(), only);
    // An empty array has no valid index, so the pick raises a script exception instead of quietly
    // leaving the old mesh in place.
    random->meshes = ArrayOf<OE::Mesh*>({});
    EXPECT_THROW(random->Start(), ScriptException) << "no mesh to pick";
}

// Checks that the first and last entries can be reached as well as the middle one. With even odds,
// the chance that 200 picks miss a given material is (2/3) to the power 200, far below one in a
// billion, so the test does not fail by bad luck.
TEST_F(SmallComponents, ARandomMaterialOfThreePicksEachOfThem)
{
    OE::GameObject* go = Root("Random");
    OE::MeshRenderer* renderer = Renderer(go);
    std::vector<OE::Material*> three = {TintedMaterial(0.1f), TintedMaterial(0.2f), TintedMaterial(0.3f)};
    auto* random = Add<FrontEnd::RandomMaterial>(go);
    random->materials = ArrayOf(three);
    std::vector<bool> picked(3, false);
    for (int i = 0; i < 200; ++i)
    {
        random->Start();
        // A flag once set stays set, so the vector gathers every material seen over all the runs.
        for (size_t m = 0; m < three.size(); ++m)
            picked[m] = picked[m] || renderer->get_sharedMaterial() == three[m];
    }
    EXPECT_EQ(picked, std::vector<bool>(3, true));
}

// Follows a drag through press, movement and release, then checks that the rig goes on turning the
// same way by itself.
TEST_F(SmallComponents, AReleasedLeftwardDragKeepsTheRigTurningLeft)
{
    FrontEnd::LookAtSelf* rig = NewRig(1.0f, 4.0f);
    OE::GameObject* pivot = rig->get_gameObject();
    OE::Transform* eye = rig->target->get_transform();
    auto* orbit = Add<FrontEnd::OrbitDragController>(pivot);
    orbit->rig = rig;

    auto* finger = Pelk::UICamera::PointerState::New();
    finger->screenPos = {200.0f, 100.0f};
    Pelk::UICamera::PointerState* before = Pelk::UICamera::currentPointer;
    // The press handler takes its finger from the global current pointer, so that pointer is
    // swapped in for the call and put back straight after. The updates that follow run with the
    // old pointer restored, so the controller must follow the finger it kept from the press.
    Pelk::UICamera::currentPointer = finger;
    orbit->OnPress(true);
    Pelk::UICamera::currentPointer = before;
    for (int frame = 0; frame < 5; ++frame)
    {
        // Five steps of 20 take the finger from x = 200 to x = 100, a clear leftward drag; the
        // controller turns that into direction -1.
        finger->screenPos.x -= 20.0f;
        orbit->Update();
    }
    EXPECT_EQ(orbit->direction, -1.0f);
    orbit->OnPress(false);
    for (int frame = 0; frame < 100; ++frame)
    {
        const float yaw = pivot->get_transform()->get_eulerAngles().y;
        orbit->Update();
        // The turn is measured as an angle difference because headings wrap. Going left from 10 to
        // 350 degrees is a turn of -20, while plain subtraction would give 340 and look like a
        // turn to the right.
        const float turned = FrontEnd::FrontEndUtils::DeltaAngle(pivot->get_transform()->get_eulerAngles().y, yaw);
        // Strictly below zero on all 100 frames: the released rig may slow down but must not stop
        // or turn back in that time. The assert ends the test at the first bad frame and prints
        // its number.
        ASSERT_LT(turned, 0.0f) << frame;
    }
    const float height = eye->get_localPosition().y;
    // Dragging and coasting must both leave the eye within the rig's limits of 1 and 4.
    EXPECT_GE(height, 1.0f);
    EXPECT_LE(height, 4.0f);
}

// The eye starts at height 2. A vertical amount of -10 raises it and is cut off at 3; the +10
// after that starts from 3 and is cut off at 1. Negative input therefore means up.
TEST_F(SmallComponents, TheRigKeepsItsTargetWithinItsHeights)
{
    FrontEnd::LookAtSelf* rig = NewRig(1.0f, 3.0f);
    OE::GameObject* eye = rig->target->get_gameObject();
    rig->Rotate(0.0f, -10.0f);
    EXPECT_FLOAT_EQ(eye->get_transform()->get_localPosition().y, 3.0f);
    rig->Rotate(0.0f, 10.0f);
    EXPECT_FLOAT_EQ(eye->get_transform()->get_localPosition().y, 1.0f);
    // The distance behind the pivot is still 5, so a vertical move changes the height and does not
    // pull the eye closer.
    EXPECT_FLOAT_EQ(eye->get_transform()->get_localPosition().z, -5.0f);
}

// Start shows the first object and hides the rest. Two steps lead to index 2, the last of three,
// and the third step must come back to index 0 instead of running past the array.
TEST_F(SmallComponents, TheDebugMenuWrapsFromTheLastObjectToTheFirst)
{
    std::vector<OE::GameObject*> objects = {Root("A"), Root("B"), Root("C")};
    auto* menu = Add<FrontEnd::DebugMenu>(Root("Debug"));
    menu->objects = ArrayOf(objects);
    menu->Start();
    EXPECT_EQ(Active(objects), (std::vector<bool>{true, false, false}));
    menu->ShowNext();
    menu->ShowNext();
    EXPECT_EQ(Active(objects), (std::vector<bool>{false, false, true}));
    menu->ShowNext();
    EXPECT_EQ(menu->current, 0);
    EXPECT_EQ(Active(objects), (std::vector<bool>{true, false, false}));
}

// Selecting an item switches off the one selected before it and leaves the others as they were,
// while HideAll switches off the whole list.
TEST_F(SmallComponents, SelectingTwiceShowsOnlyTheSecondItem)
{
    std::vector<OE::GameObject*> items = {Root("Bronze"), Root("Silver"), Root("Gold")};
    auto* sprite = Add<Pelk::PelkSprite>(items[1]);
    auto* selector = Add<FrontEnd::IndexedSpriteSelector>(Root("Selector"));
    selector->items = ArrayOf(items);
    // Entries may be null: selecting index 0 has no sprite to rename and still has to work.
    selector->sprites = ArrayOf<Pelk::PelkSprite*>({nullptr, sprite, nullptr});
    selector->prefixes = ArrayOf<ScriptString*>({Text("b"), Text("s"), Text("g")});
    selector->Select(0, 1);
    selector->Select(1, 7);
    // Bronze went off when Silver was chosen. Gold was never selected, so it keeps the active
    // state it was created with.
    EXPECT_EQ(Active(items), (std::vector<bool>{false, true, true}));
    // The sprite name is the prefix at the selected index followed by the number: "s" and 7 give
    // "s7".
    EXPECT_EQ(SpriteName(sprite), "s7");
    selector->HideAll();
    EXPECT_EQ(Active(items), (std::vector<bool>{false, false, false}));
}

// The sprite array is one shorter than the other two, so index 1 is valid for items and prefixes
// but not for sprites. The exception must come before any change: the current index stays 0 and
// the first item stays visible.
TEST_F(SmallComponents, ASelectionOutsideTheArraysChangesNothing)
{
    std::vector<OE::GameObject*> items = {Root("One"), Root("Two")};
    auto* selector = Add<FrontEnd::IndexedSpriteSelector>(Root("Selector"));
    selector->items = ArrayOf(items);
    selector->sprites = ArrayOf<Pelk::PelkSprite*>({nullptr});
    selector->prefixes = ArrayOf<ScriptString*>({Text("a"), Text("b")});
    selector->Select(0, 1);
    EXPECT_THROW(selector->Select(1, 2), ScriptException);
    EXPECT_EQ(selector->current, 0);
    EXPECT_TRUE(items[0]->get_activeSelf());
}

TEST_F(SmallComponents, TheIconIsOffForZeroAndNumberedOtherwise)
{
    OE::GameObject* go = Root("Numbers");
    auto* icon = Add<Pelk::PelkSprite>(NewObject("Icon", go));
    auto* display = Add<FrontEnd::SpriteNumberDisplay>(go);
    display->iconSprite = icon;
    display->iconPrefix = Text("icon_");
    // Zero switches the sprite component itself off and leaves its object alone; any number above
    // it, such as 3, switches the sprite back on and names it prefix plus number.
    display->SetIcon(0);
    EXPECT_FALSE(icon->get_enabled());
    display->SetIcon(3);
    EXPECT_TRUE(icon->get_enabled());
    EXPECT_EQ(SpriteName(icon), "icon_3");
}

TEST_F(SmallComponents, TheOnAndOffObjectsFollowTheState)
{
    OE::GameObject* go = Root("Switch");
    auto* display = Add<FrontEnd::SpriteNumberDisplay>(go);
    display->onObject = NewObject("On", go);
    display->offObject = NewObject("Off", go);
    auto* first = Add<Pelk::PelkSprite>(NewObject("Digit", go));
    display->firstSprite = first;
    display->firstPrefix = Text("digit");
    // Both objects start active, so switching to off has to hide one and leave the other, and the
    // getter must agree with what is shown.
    display->SetOn(false);
    EXPECT_FALSE(display->get_isOn());
    EXPECT_EQ(Active({display->onObject, display->offObject}), (std::vector<bool>{false, true}));
    // No other digit sprite is assigned here, so a single-digit number has to get by with the
    // first one.
    display->SetNumber(4);
    EXPECT_EQ(SpriteName(first), "digit4");
}

TEST_F(SmallComponents, TheAdsDependentObjectHidesOnlyWithAdsOff)
{
    for (const bool ads : {true, false})
    {
        // The flag is read in Start, so it must be set before the component is started.
        save->adsEnabled = ads;
        OE::GameObject* go = Root(ads ? "Ads on" : "Ads off");
        OE::GameObject* child = NewObject("Child", go);
        Add<FrontEnd::HideWhenAdsOff>(go)->Start();
        EXPECT_EQ(go->get_activeSelf(), ads);
        // The child's own flag is not touched; it disappears because its parent is inactive, which
        // is why the hierarchy state is read here.
        EXPECT_EQ(child->get_activeInHierarchy(), ads);
    }
}

TEST_F(SmallComponents, EmptyEntryTextsKeepTheOldOnes)
{
    OE::GameObject* go = Root("Entry");
    auto* entry = Add<FrontEnd::EntryLabels>(go);
    entry->titleLabel = Label("Title", go);
    entry->textLabel = Label("Text", go);
    entry->Set(1, Text("Desert"), Text("Three laps"));
    // The number is replaced on every call, while the labels keep what they showed: a null text
    // must neither clear a label nor raise. The third call then proves that the labels can still
    // change.
    entry->Set(2, Text(""), nullptr);
    EXPECT_EQ(entry->value, 2);
    EXPECT_EQ(TextOf(entry->titleLabel), "Desert");
    EXPECT_EQ(TextOf(entry->textLabel), "Three laps");
    entry->Set(3, Text("Coast"), Text("Night"));
    EXPECT_EQ(TextOf(entry->titleLabel), "Coast");
    EXPECT_EQ(TextOf(entry->textLabel), "Night");
}

TEST_F(SmallComponents, ChildrenComeOnAndListedObjectsGoOff)
{
    OE::GameObject* parent = Root("Parent");
    std::vector<OE::GameObject*> children = {NewObject("A", parent), NewObject("B", parent)};
    for (OE::GameObject* child : children)
        child->SetActive(false);
    Add<FrontEnd::ChildActivator>(parent)->Start();
    EXPECT_EQ(Active(children), (std::vector<bool>{true, true}));

    auto* hider = Add<FrontEnd::ObjectListHider>(Root("Hider"));
    // The null entry must be skipped without an exception, and the unlisted second child must stay
    // on.
    hider->objects = ArrayOf<OE::GameObject*>({children[0], nullptr});
    hider->Start();
    EXPECT_EQ(Active(children), (std::vector<bool>{false, true}));
}

// Both position and rotation are moved away before Restore, so each has to be put back.
TEST_F(SmallComponents, APoseComesBackAsCaptured)
{
    OE::GameObject* go = Root("Posed");
    go->get_transform()->set_localPosition({1.0f, 2.0f, 3.0f});
    auto* pose = Add<FrontEnd::PoseReset>(go);
    pose->Capture();
    go->get_transform()->set_localPosition({5.0f, 5.0f, 5.0f});
    go->get_transform()->set_localRotation(OE::Quaternion::FromEulerDegrees(0.0f, 90.0f, 0.0f));
    pose->Restore();
    const OE::Vector3 back = go->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(back.x, 1.0f);
    EXPECT_FLOAT_EQ(back.z, 3.0f);
    // The object was captured with no rotation, for which w is 1. Left at the 90 degree turn it
    // would be cos 45, about 0.71.
    EXPECT_NEAR(go->get_transform()->get_localRotation().w, 1.0f, 1e-6);
}

TEST_F(SmallComponents, ADisabledScreenButtonSwitchesNothing)
{
    auto* button = Add<FrontEnd::SwitchScreenButton>(Root("Switch"));
    button->screenIndex = 1;
    button->popup = Root("Popup");
    // OnClick is called directly, so nothing but the component's own check of its enabled flag can
    // stop the switch. Enabling it and clicking again shows that the rest of the setup was good.
    button->set_enabled(false);
    button->OnClick();
    EXPECT_FALSE(manager->switching);
    button->set_enabled(true);
    button->OnClick();
    EXPECT_TRUE(manager->switching);
    EXPECT_EQ(manager->pendingPanel, button->popup);
}

TEST_F(SmallComponents, TheTwoStateDisplayShowsOneObjectOpaque)
{
    OE::GameObject* go = Root("Two states");
    Renderer(go)->set_sharedMaterial(TintedMaterial(0.6f));
    auto* fader = Add<FrontEnd::MaterialFader>(go);
    fader->Start();
    // Faded out and inactive at first, so Show has to repair both: it activates the object and
    // brings the fader back to 1.
    fader->SetAlpha(0.0f);
    auto* display = Add<FrontEnd::TwoStateDisplay>(go);
    display->first = NewObject("First", go);
    display->second = NewObject("Second", go);
    go->SetActive(false);
    for (const bool first : {true, false})
    {
        display->Show(first);
        EXPECT_TRUE(go->get_activeSelf());
        EXPECT_EQ(Active({display->first, display->second}), (std::vector<bool>{first, !first}));
        EXPECT_FLOAT_EQ(fader->alpha, 1.0f);
        // Opaque means a factor of 1 on the recorded alpha, so the material returns to its own 0.6
        // and not to 1.
        EXPECT_FLOAT_EQ(go->GetComponent<OE::Renderer>()->get_material()->GetColor(Text("_Color")).a, 0.6f);
    }
}

// The parent is tilted on all three axes, so copying its whole rotation would fail: the child must
// end level in world space with just the heading taken over.
TEST_F(SmallComponents, TheLevelObjectTakesOnlyItsParentsHeading)
{
    OE::GameObject* parent = Root("Car");
    parent->get_transform()->set_rotation(OE::Quaternion::FromEulerDegrees(20.0f, 75.0f, 10.0f));
    OE::GameObject* shadow = NewObject("Shadow", parent);
    Add<FrontEnd::YawFromParent>(shadow)->Update();
    const OE::Vector3 angles = shadow->get_transform()->get_eulerAngles();
    // A tilt slightly below zero can be reported as almost 360, so the angle is wrapped before it
    // is compared with 0.
    EXPECT_NEAR(FrontEnd::FrontEndUtils::WrapAngle(angles.x), 0.0f, 1e-3f);
    EXPECT_NEAR(angles.y, parent->get_transform()->get_eulerAngles().y, 1e-3f);
    EXPECT_NEAR(FrontEnd::FrontEndUtils::WrapAngle(angles.z), 0.0f, 1e-3f);
}

TEST_F(SmallComponents, TheGameLogPutsItsPrefixFirst)
{
    ConsoleCapture console;
    FrontEnd::GameLog::Log(Text("lap done"));
    // Searches for prefix and message as one joined string, so both must be there, in this order
    // and with nothing between; other console text around them does no harm.
    EXPECT_NE(ConsoleCapture::Text().find(std::string(FrontEnd::FrontEndTexts::kGameLogPrefix) + "lap done"),
              std::string::npos);
}

// A missing reference shows up as a script exception from the call that needs it, so adding a
// component with unset fields is harmless by itself.
TEST_F(SmallComponents, UnsetReferencesRaiseInTheOperationThatUsesThem)
{
    OE::GameObject* go = Root("Unset");
    EXPECT_THROW(Add<FrontEnd::RandomMaterial>(go)->Start(), ScriptException);
    EXPECT_THROW(Add<FrontEnd::LookAtSelf>(go)->Rotate(1.0f, 0.0f), ScriptException);
    EXPECT_THROW(Add<FrontEnd::DebugMenu>(go)->Start(), ScriptException) << "an empty menu";
    EXPECT_THROW(Add<FrontEnd::SpriteNumberDisplay>(go)->SetIcon(2), ScriptException);
    // Uses an object of its own, so that the missing fader is certain.
    EXPECT_THROW(Add<FrontEnd::TwoStateDisplay>(Root("No fader"))->Show(true), ScriptException);
    auto* fps = Add<FrontEnd::FpsLabel>(Root("No label"));
    // Start gets through without a label. The exception comes from Tick, where one frame of a full
    // second is enough to make the component write its text.
    fps->Start();
    EXPECT_THROW(fps->Tick(1.0f, 1.0f), ScriptException);
}

}  // namespace SmallComponentsTests
