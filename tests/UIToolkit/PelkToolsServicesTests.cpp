// orvane-test: game-scripts
// The toolkit's services: interface sounds with the persisted sound volume,
// widget and panel depth order, children made with widgets, calls by name
// over a tree, tweens started from code, small files in the data folder
// (names that would leave it refused), the clipboard, and naming helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/System/ApplicationFolders.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioListener.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"
#include "TemporaryFolder.h"
#include "UIToolkit/PelkTestQuad.h"
#include "sound/AudioTestSupport.h"
#include "tests/LogRecorder.h"

namespace PelkToolsServicesTests {

using namespace RaceTests;
using Pelk::PelkTools;
using Pelk::PelkTweener;
using PelkTests::PelkTestQuad;

// Records the objects whose Visit ran, in order.
class VisitRecorder : public OE::ScriptBehaviour {
public:
    // One list is shared by all recorders and created on first use. It lives on between tests, so
    // a test clears it before the calls it wants to see.
    static std::vector<std::string>& Visited()
    {
        static std::vector<std::string> visited;
        return visited;
    }
    void Visit() { Visited().push_back(ScriptString::ToUtf8(get_gameObject()->get_name())); }
    // Needs an argument, so a call by name without one must fail. It records like Visit, so an
    // empty list afterwards proves that its body never ran.
    void VisitWith(int32_t) { Visit(); }
};

// Adds nothing to its base, but can be put on an object, which the abstract PelkTweener cannot.
class ServicesTestTween : public PelkTweener {};

// The engine's tag of the main camera.
constexpr uint16_t kMainCameraTag = 5;

// Passes the length along instead of relying on a terminating zero, so a name with a zero byte
// inside it reaches the tools whole.
inline ScriptString* Text(const std::string& text) { return ScriptString::NewUtf8(text.data(), text.size()); }

// Matches by message text. An entry counts once, however often the part occurs in it, so the
// result can be compared with a number of failing calls.
inline size_t ErrorsWith(const std::string& part)
{
    size_t count = 0;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        count += entry.message.find(part) != std::string::npos ? 1 : 0;
    return count;
}

// Points the data folder at a temporary one and puts the tools' static state back to its defaults,
// so sounds, volumes and files of one test do not reach the next.
class ToolsServices : public RaceScriptTest {
protected:
    void SetUp() override
    {
        RaceScriptTest::SetUp();
        CreateScreenManager();
        SetDocumentsFolder(CoreString(documents.c_str()));
        std::filesystem::create_directories(documents);
        // PelkTools keeps the listener, the volume and the last sound in statics. A last sound
        // left over from another test could make the first sound here count as a repeat.
        PelkTools::listener = nullptr;
        PelkTools::volumeLoaded = false;
        PelkTools::soundVolume = 1.0f;
        PelkTools::lastSound = nullptr;
        PelkTools::lastSoundTime = 0.0f;
        // The sound volume is also stored in the preferences, so resetting the statics alone would
        // let an old value be read back.
        OE::PlayerPrefs::DeleteAll();
    }
    void TearDown() override
    {
        // Destroying a root takes its children along, so just the roots are kept in made. A test
        // that destroys a root itself has to take it out of this list.
        for (OE::GameObject* go : made)
            OE::Object::DestroyImmediate(go);
        Pelk::UIDrawCall::DestroyAll();
        // The audio and screen managers go last, after the objects and draw calls that were made
        // while they existed.
        SetManagerSlot(kAudioManagerSlot, nullptr);
        ReleaseScreenManager();
    }
    OE::GameObject* Root(const std::string& name)
    {
        made.push_back(NewObject(name));
        return made.back();
    }
    Pelk::UIPanel* Panel(const std::string& name) { return Add<Pelk::UIPanel>(Root(name)); }
    // Calls Start by hand, because no frame runs here that would do it. A widget that has not
    // started has not joined its panel, and the depth tests need it to have done so.
    static PelkTestQuad* Quad(OE::GameObject* parent, int32_t depth)
    {
        PelkTestQuad* quad = Add<PelkTestQuad>(NewObject("Quad", parent));
        quad->SetSize(10, 10);
        quad->set_depth(depth);
        quad->Start();
        return quad;
    }
    // Lets a test set the time directly, so rules about tenths of a second can be checked without
    // waiting.
    static TimeManager& Clock() { return static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot)); }

    // Must stay declared before documents: members are initialised in order of declaration, and
    // documents takes its path from this folder.
    TemporaryFolder folder;
    std::string documents = folder.Path() + "/Documents";
    std::vector<OE::GameObject*> made;
};

// ---- Interface sounds ----

class ToolsSounds : public ToolsServices {
protected:
    // The audio manager is made before the clips that need it. The clock starts at 10 seconds,
    // well past the reset lastSoundTime of 0, so the first sound cannot be dropped as a repeat.
    void SetUp() override
    {
        ToolsServices::SetUp();
        MakeSilentAudioManager();
        first = Script<OE::AudioClip>(MakeToneClip(false));
        second = Script<OE::AudioClip>(MakeToneClip(false));
        Clock().SetTime(10.0);
    }
    OE::AudioClip* first = nullptr;
    OE::AudioClip* second = nullptr;
};

TEST_F(ToolsSounds, TheFirstSoundAddsAListenerAndAPriority50SourceToTheMainCamera)
{
    // Made first and left without the tag, so the main camera has to be found by its tag and not
    // by being the first one.
    Root("Other camera")->AddComponent<OE::Camera>();
    OE::GameObject* cameraObject = Root("Camera");
    cameraObject->AddComponent<OE::Camera>();
    // The tag is set on the engine's object behind the script wrapper.
    static_cast<::GameObject*>(ScriptWrapperToObject(cameraObject, ClassIDs::GameObject))->SetTag(kMainCameraTag);
    ASSERT_EQ(OE::Camera::get_main()->get_gameObject(), cameraObject);
    OE::AudioSource* source = PelkTools::PlayUISound(first, 1.0f, 1.5f);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->get_gameObject(), cameraObject);
    EXPECT_EQ(source->get_priority(), 50);
    EXPECT_FLOAT_EQ(source->get_pitch(), 1.5f);
    auto* listener = cameraObject->GetComponent<OE::AudioListener>();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(PelkTools::listener, listener);
    // The next sound reuses both.
    Clock().SetTime(11.0);
    // A full second has passed, so the same clip is not taken for a repeat. The component count
    // then shows that no second source was added.
    EXPECT_EQ(PelkTools::PlayUISound(first), source);
    EXPECT_EQ(cameraObject->GetComponents<OE::AudioSource>()->Count(), 1);
}

// A request is dropped when it repeats the last clip within 0.1 seconds or when volume times sound
// volume is too low. The last clip and its time are noted before the volume is checked: the silent
// request at 10.20 plays nothing, yet the one at 10.25 comes 0.05 seconds later and is dropped. At
// 10.40 the gap is long enough again.
TEST_F(ToolsSounds, RepeatsWithinATenthOfASecondAndSilenceAreDropped)
{
    // With an active listener present, no camera is needed to carry the source.
    Add<OE::AudioListener>(Root("Listener"));
    struct Step {
        double time;
        bool useFirst;
        float volume;
        bool plays;
    };
    const Step steps[] = {
        {10.00, true, 1.0f, true},
        {10.05, true, 1.0f, false},   // the same clip again at once
        {10.05, false, 1.0f, true},   // another clip plays at once
        {10.20, true, 0.01f, false},  // 1 × 0.01 is not above the threshold
        {10.25, true, 1.0f, false},   // the silent request still counted as the last
        {10.40, true, 0.5f, true},
    };
    for (const Step& step : steps) {
        Clock().SetTime(step.time);
        OE::AudioSource* source = PelkTools::PlayUISound(step.useFirst ? first : second, step.volume);
        EXPECT_EQ(source != nullptr, step.plays) << step.time;
    }
    EXPECT_EQ(PelkTools::PlayUISound(nullptr), nullptr);
}

TEST_F(ToolsSounds, AnInactiveOrDestroyedListenerGivesWayToAnActiveOne)
{
    OE::GameObject* firstHost = Root("First listener");
    OE::GameObject* secondHost = Root("Second listener");
    // Puts a listener in the cache by hand. Once its object is inactive, the cached pointer may no
    // longer be used and another listener has to be searched for.
    PelkTools::listener = Add<OE::AudioListener>(firstHost);
    Add<OE::AudioListener>(secondHost);
    firstHost->SetActive(false);
    OE::AudioSource* source = PelkTools::PlayUISound(first);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->get_gameObject(), secondHost);

    OE::Object::DestroyImmediate(secondHost);
    // The host is destroyed already, so it is taken out of the list that TearDown destroys.
    made.erase(std::find(made.begin(), made.end(), secondHost));
    // Moves past the repeat window, so the null result comes from the lack of a usable listener
    // and not from a dropped repeat.
    Clock().SetTime(11.0);
    EXPECT_EQ(PelkTools::PlayUISound(first), nullptr) << "only an inactive listener is left and no camera";
}

// Without a camera there is no object to put a new listener on, so none is made and the cache
// stays null.
TEST_F(ToolsSounds, NoListenerAndNoCameraPlaysNothing)
{
    EXPECT_EQ(PelkTools::PlayUISound(first), nullptr);
    EXPECT_EQ(PelkTools::listener, nullptr);
}

TEST_F(ToolsServices, TheSoundVolumeIsReadOnceAndWrittenOnlyWhenItChanges)
{
    ScriptString* key = Text(PelkTools::kSoundVolumeKey);
    // The volume is 1 by default, so this call changes nothing and the key must not appear.
    PelkTools::set_soundVolume(1.0f);
    EXPECT_FALSE(OE::PlayerPrefs::HasKey(key)) << "an equal value writes nothing";
    PelkTools::set_soundVolume(0.25f);
    EXPECT_FLOAT_EQ(OE::PlayerPrefs::GetFloat(key, 1.0f), 0.25f);

    // Forgetting the loaded state stands for a new run of the game: the value has to come from the
    // preferences again.
    PelkTools::volumeLoaded = false;
    PelkTools::soundVolume = 1.0f;
    EXPECT_FLOAT_EQ(PelkTools::get_soundVolume(), 0.25f);
    // Written past PelkTools, so a getter that went back to the preferences would return 0.75.
    OE::PlayerPrefs::SetFloat(key, 0.75f);
    EXPECT_FLOAT_EQ(PelkTools::get_soundVolume(), 0.25f) << "cached after the first read";
}

// ---- Depths ----

TEST_F(ToolsServices, CompactingKeepsEqualDepthsEqualAndMakesThemDenseFromZero)
{
    Pelk::UIPanel* panel = Panel("Panel");
    std::vector<PelkTestQuad*> quads;
    // Sorted, the depths are 5, 5, 9, 20. The two equal ones share 0, then 9 becomes 1 and 20
    // becomes 2, which in order of creation gives 2, 0, 1, 0.
    for (int32_t depth : {20, 5, 9, 5})
        quads.push_back(Quad(panel->get_gameObject(), depth));
    PelkTools::CompactWidgetDepths(panel->get_gameObject());
    const int32_t expected[] = {2, 0, 1, 0};
    for (size_t i = 0; i < quads.size(); ++i)
        EXPECT_EQ(quads[i]->get_depth(), expected[i]) << i;
    // The cast picks the overload that takes an array; a null array is accepted and does nothing.
    PelkTools::CompactWidgetDepths(static_cast<Array<Pelk::PelkWidget*>*>(nullptr));
}

// The next free depth is one above the highest widget in the subtree: 7 + 1 = 8, or 3 + 1 = 4 when
// the widget with a collider is left out. An empty subtree gives 0.
TEST_F(ToolsServices, NextFreeDepthAndRaycastDepthOverASubtree)
{
    Pelk::UIPanel* panel = Panel("Panel");
    OE::GameObject* group = NewObject("Group", panel->get_gameObject());
    EXPECT_EQ(PelkTools::NextFreeDepth(group), 0);
    EXPECT_EQ(PelkTools::RaycastDepth(group), 0) << "no widget";
    PelkTestQuad* low = Quad(group, 3);
    PelkTestQuad* high = Quad(group, 7);
    EXPECT_EQ(PelkTools::NextFreeDepth(group), 8);
    high->get_gameObject()->AddComponent<OE::BoxCollider>();
    EXPECT_EQ(PelkTools::NextFreeDepth(group, true), 4) << "widgets on objects with colliders skipped";
    EXPECT_EQ(PelkTools::NextFreeDepth(group, false), 8);

    // The raycast depth of a subtree is that of its lowest enabled widget, so the group answers
    // with low and not with high.
    EXPECT_EQ(PelkTools::RaycastDepth(group), low->GetHitDepth());
    EXPECT_EQ(PelkTools::RaycastDepth(high->get_gameObject()), high->GetHitDepth());
    low->set_enabled(false);
    high->set_enabled(false);
    // Differs from a subtree without widgets, which gives 0: here widgets exist but none of them
    // counts, so the result stays at the largest int.
    EXPECT_EQ(PelkTools::RaycastDepth(group), INT_MAX) << "only disabled widgets";
    EXPECT_EQ(PelkTools::RaycastDepth(nullptr), 0);
}

TEST_F(ToolsServices, RaiseToFrontMovesWidgetsOfTheNearestPanelOnly)
{
    // Without a panel above, nothing changes and nothing is compacted.
    OE::GameObject* loose = Root("Loose");
    // Added without Quad, so it is not started; there is no panel above it to join.
    PelkTestQuad* orphan = Add<PelkTestQuad>(NewObject("Quad", loose));
    orphan->set_depth(40);
    EXPECT_EQ(PelkTools::ShiftDepth(loose, 1000), PelkTools::kShiftedNothing);
    PelkTools::RaiseToFront(loose);
    EXPECT_EQ(orphan->get_depth(), 40);

    Pelk::UIPanel* panel = Panel("Panel");
    PelkTestQuad* back = Quad(panel->get_gameObject(), 2);
    OE::GameObject* card = NewObject("Card", panel->get_gameObject());
    // Begins at depth 1, behind the other quad at 2, so raising its card has to change the order.
    // The checks compare the two depths instead of naming values, which leaves the numbers to the
    // tool.
    PelkTestQuad* front = Quad(card, 1);
    PelkTools::RaiseToFront(card);
    EXPECT_GT(front->get_depth(), back->get_depth());
    PelkTools::LowerToBack(card);
    EXPECT_LT(front->get_depth(), back->get_depth());
}

// When the object itself carries a panel, panels are shifted instead of widgets. Both move by the
// same 10, from 1 to 11 and from 4 to 14, so their order among themselves is kept.
TEST_F(ToolsServices, ShiftingAPanelObjectMovesEveryPanelBelowIt)
{
    Pelk::UIPanel* outer = Panel("Outer");
    outer->set_depth(1);
    auto* inner = Add<Pelk::UIPanel>(NewObject("Inner", outer->get_gameObject()));
    inner->set_depth(4);
    EXPECT_EQ(PelkTools::ShiftDepth(outer->get_gameObject(), 10), PelkTools::kShiftedPanels);
    EXPECT_EQ(outer->get_depth(), 11);
    EXPECT_EQ(inner->get_depth(), 14);
}

// ---- Generic helpers ----

TEST_F(ToolsServices, AChildWidgetIs100By100AtTheNextFreeDepth)
{
    Pelk::UIPanel* panel = Panel("Panel");
    // A parent without widgets gives its first child depth 0.
    auto* empty = PelkTools::AddChildWidget<PelkTestQuad>(NewObject("Empty", panel->get_gameObject()));
    EXPECT_EQ(empty->get_depth(), 0);
    OE::GameObject* parent = NewObject("Parent", panel->get_gameObject());
    Quad(parent, 0);
    Quad(parent, 4);
    auto* w = PelkTools::AddChildWidget<PelkTestQuad>(parent);
    EXPECT_EQ(w->get_width(), 100);
    EXPECT_EQ(w->get_height(), 100);
    // The siblings are at 0 and 4, so the next free depth is 5. A depth passed in, like the 9
    // below, is used as it is.
    EXPECT_EQ(w->get_depth(), 5);
    EXPECT_EQ(w->get_transform()->get_parent(), parent->get_transform());
    EXPECT_EQ(PelkTools::AddChildWidget<PelkTestQuad>(parent, 9)->get_depth(), 9);
}

// A record with borders of 4 gives a nine-slice sprite; one with borders of 0 gives a whole
// sprite. An unknown name or a null atlas still yields a sprite, of the whole type and with the
// atlas that was passed.
TEST_F(ToolsServices, AChildSpriteIsSlicedWhenItsRecordHasBorders)
{
    auto* atlas = Add<Pelk::PelkAtlas>(Root("Atlas"));
    const struct {
        const char* name;
        int32_t edge;
    } records[] = {{"panel", 4}, {"dot", 0}};
    for (const auto& r : records) {
        auto* record = NewScriptObject<Pelk::PelkSpriteData>();
        record->name = Text(r.name);
        record->SetArea(0, 0, 16, 16);
        record->SetEdges(r.edge, r.edge, r.edge, r.edge);
        atlas->get_records()->Add(record);
    }
    Pelk::UIPanel* panel = Panel("Panel");
    const struct {
        Pelk::PelkAtlas* atlas;
        const char* name;
        Pelk::SpriteType type;
    } cases[] = {
        {atlas, "panel", Pelk::SpriteType::NineSlice},
        {atlas, "dot", Pelk::SpriteType::Whole},
        {atlas, "absent", Pelk::SpriteType::Whole},
        {nullptr, "panel", Pelk::SpriteType::Whole},
    };
    // Each new sprite goes above those made before it in the same panel, so the four cases get
    // depths 0 to 3.
    int32_t depth = 0;
    for (const auto& c : cases) {
        Pelk::PelkSprite* sprite = PelkTools::CreateChildSprite(panel->get_gameObject(), c.atlas, Text(c.name));
        ASSERT_NE(sprite, nullptr) << c.name;
        EXPECT_EQ(sprite->get_spriteType(), c.type) << c.name;
        EXPECT_EQ(sprite->GetAtlas(), c.atlas) << c.name;
        EXPECT_EQ(sprite->get_width(), 100) << c.name;
        EXPECT_EQ(sprite->get_depth(), depth++) << c.name;
        EXPECT_EQ(sprite->get_transform()->get_parent(), panel->get_transform());
    }
}

// An object is called before its children, and a child's whole branch before the next sibling.
TEST_F(ToolsServices, InvokeOnTreeIsDepthFirstInSiblingOrder)
{
    OE::GameObject* root = Root("root");
    for (const char* name : {"child 1", "child 2"}) {
        OE::GameObject* child = NewObject(name, root);
        Add<VisitRecorder>(child);
        Add<VisitRecorder>(NewObject(std::string(name) + " child", child));
    }
    // Added last but expected first, so the order has to come from the tree and not from the order
    // in which the components were made.
    Add<VisitRecorder>(root);
    VisitRecorder::Visited().clear();
    PelkTools::InvokeOnTree<VisitRecorder>(root, Text("Visit"));
    const std::vector<std::string> expected = {"root", "child 1", "child 1 child", "child 2", "child 2 child"};
    EXPECT_EQ(VisitRecorder::Visited(), expected);
    // A method nobody has is passed over.
    PelkTools::InvokeOnTree<VisitRecorder>(root, Text("Missing"));
    // The missing name neither threw nor added an entry.
    EXPECT_EQ(VisitRecorder::Visited().size(), expected.size());
    // The root already has a recorder, so the call returns that one.
    EXPECT_EQ(PelkTools::GetOrAddComponent<VisitRecorder>(root), root->GetComponent<VisitRecorder>());
}

TEST_F(ToolsServices, CallsByNameReachOnlyGameScriptMethodsWithoutArguments)
{
    OE::GameObject* root = Root("root");
    NewObject("child", root);
    // The engine's own classes are not reached by name.
    PelkTools::InvokeOnComponents<OE::Transform>(root, Text("DetachChildren"));
    // DetachChildren would have left the root with no child, so a count of 1 shows that it never
    // ran.
    EXPECT_EQ(root->get_transform()->get_childCount(), 1);
    // A method that needs an argument raises the argument error and ends the walk.
    Add<VisitRecorder>(root);
    VisitRecorder::Visited().clear();
    // VisitWith is found by name but is called without its argument, so the error goes out to the
    // caller.
    EXPECT_ANY_THROW(PelkTools::InvokeOnTree<VisitRecorder>(root, Text("VisitWith")));
    EXPECT_TRUE(VisitRecorder::Visited().empty());
    EXPECT_ANY_THROW(PelkTools::InvokeOnTree<VisitRecorder>(nullptr, Text("Visit")));
}

// The amount per delta is 1 divided by the duration: 1 / 0.5 = 2. A duration of 0 cannot be
// divided by and gives 1000 instead.
TEST_F(ToolsServices, BeginOnReusesTheGroupZeroTweenAndRestartsIt)
{
    OE::GameObject* go = Root("Tweened");
    ServicesTestTween* tween = PelkTweener::BeginOn<ServicesTestTween>(go, 0.5f);
    ASSERT_NE(tween, nullptr);
    EXPECT_FLOAT_EQ(tween->get_amountPerDelta(), 2.0f);
    // Style, finish target and enabled state are set to something other than the defaults here, so
    // the second BeginOn has to reset each of them.
    tween->style = PelkTweener::Style::PingPong;
    tween->finishMessageTarget = go;
    tween->set_enabled(false);
    EXPECT_EQ(PelkTweener::BeginOn<ServicesTestTween>(go, 0.0f), tween);
    EXPECT_EQ(go->GetComponents<ServicesTestTween>()->Count(), 1);
    EXPECT_FLOAT_EQ(tween->get_amountPerDelta(), 1000.0f);
    EXPECT_EQ(tween->style, PelkTweener::Style::Once);
    EXPECT_EQ(tween->finishMessageTarget, nullptr);
    EXPECT_FALSE(tween->get_started());
    EXPECT_TRUE(tween->get_enabled());
    ASSERT_NE(tween->animationCurve, nullptr);
    // The curve after a restart is a straight line, so a quarter of the way gives a quarter of the
    // value.
    EXPECT_FLOAT_EQ(tween->animationCurve->Evaluate(0.25f), 0.25f);

    // Beside a tween of group 2 only, a second one is added.
    OE::GameObject* grouped = Root("Grouped");
    // Reuse looks at the group number: a tween of group 2 belongs to someone else and is left
    // alone, so the object ends up with two tweens.
    Add<ServicesTestTween>(grouped)->tweenGroup = 2;
    ServicesTestTween* added = PelkTweener::BeginOn<ServicesTestTween>(grouped, 1.0f);
    EXPECT_EQ(added->tweenGroup, 0);
    EXPECT_EQ(grouped->GetComponents<ServicesTestTween>()->Count(), 2);
}

// A failed add gives null and an error with the type and the path of the object. A null object is
// a different matter: it throws.
TEST_F(ToolsServices, ATweenThatCannotBeAddedIsLoggedAgainstTheObject)
{
    // Placed under a parent so that the message has to show the whole path, "Menu/Tweened", and
    // not just the name.
    OE::GameObject* go = NewObject("Tweened", Root("Menu"));
    LogRecorder log;
    EXPECT_EQ(PelkTweener::BeginOn<PelkTweener>(go, 1.0f), nullptr) << "the base class is abstract";
    ASSERT_EQ(ErrorsWith("Pelk tweener: could not add a Pelk.PelkTweener to Menu/Tweened"), 1u);
    // The entry carries the object's instance id as its context, which ties the error to that
    // object.
    EXPECT_EQ(LogRecorder::Entries().back().context, go->instanceId);
    EXPECT_ANY_THROW(PelkTweener::BeginOn<ServicesTestTween>(nullptr, 1.0f));
}

// ---- Files ----

TEST_F(ToolsServices, SavedBytesComeBackAndReplaceTheOldFileWhole)
{
    // Holds a zero byte and the largest byte value, so the content is treated as raw bytes and not
    // as text.
    Array<uint8_t>* bytes = Array<uint8_t>::New(3);
    (*bytes)[0] = 1;
    (*bytes)[1] = 0;
    (*bytes)[2] = 255;
    ASSERT_TRUE(PelkTools::SaveFile(Text("save.bin"), bytes));
    // Shorter than the first save. If the old file were written over in place, two old bytes would
    // remain and the count below would be 3.
    ASSERT_TRUE(PelkTools::SaveFile(Text("save.bin"), Array<uint8_t>::New(1)));
    Array<uint8_t>* loaded = PelkTools::LoadFile(Text("save.bin"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Count(), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(documents), {}), 1) << "no temporary file left";

    EXPECT_TRUE(PelkTools::SaveFile(Text("save.bin"), nullptr)) << "null deletes";
    EXPECT_FALSE(std::filesystem::exists(documents + "/save.bin"));
    EXPECT_EQ(PelkTools::LoadFile(Text("save.bin")), nullptr) << "a missing file";
    EXPECT_TRUE(PelkTools::SaveFile(Text("never.bin"), nullptr)) << "deleting a missing file";
    // An empty array is real content and not a request to delete. Loading it gives an array of
    // length 0, while a missing file gives null.
    ASSERT_TRUE(PelkTools::SaveFile(Text("empty.bin"), Array<uint8_t>::New(0)));
    ASSERT_NE(PelkTools::LoadFile(Text("empty.bin")), nullptr);
    EXPECT_EQ(PelkTools::LoadFile(Text("empty.bin"))->Count(), 0);
}

// A folder with the same name gets in the way of both saving and loading. Saving returns false,
// loading returns null.
TEST_F(ToolsServices, AFileThatCannotBeWrittenOrReadIsAnErrorNotASuccess)
{
    std::filesystem::create_directories(documents + "/taken");
    {
        LogRecorder log;
        EXPECT_FALSE(PelkTools::SaveFile(Text("taken"), Array<uint8_t>::New(1))) << "a folder of that name";
        EXPECT_EQ(PelkTools::LoadFile(Text("taken")), nullptr);
        // The save and the load together leave a single entry that names the file.
        EXPECT_EQ(ErrorsWith("taken"), 1u);
    }
    // Deleting reports success although a folder of that name stays where it is.
    EXPECT_TRUE(PelkTools::SaveFile(Text("taken"), nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(documents + "/taken")) << "deleting leaves a folder alone";
    EXPECT_FALSE(std::filesystem::exists(documents + "/taken.saving")) << "the temporary file is removed";

    // The data folder itself does not exist now. Saving does not create it but fails with an
    // error.
    SetDocumentsFolder(CoreString((documents + "/missing").c_str()));
    LogRecorder log;
    EXPECT_FALSE(PelkTools::SaveFile(Text("save.bin"), Array<uint8_t>::New(1))) << "no such folder";
    EXPECT_EQ(ErrorsWith("save.bin"), 1u);
}

// A file name must be a plain name inside the data folder: separators of both kinds, absolute
// paths and the dot names are refused by saving, deleting and loading alike, before the disk is
// touched.
TEST_F(ToolsServices, FileNamesThatWouldLeaveTheDataFolderAreRefused)
{
    // A file beside the folder that an escaping name would reach.
    const std::string outside = folder.Path() + "/outside.bin";
    std::ofstream(outside) << "keep";
    // The second text is what the error must contain. The name with a zero byte is built with its
    // length, 4 + 1 + 4 = 9, as it would otherwise end at the zero; the message shows that byte as
    // a backslash and a 0.
    const struct {
        std::string name;
        std::string shown;
    } names[] = {
        {"", "\"\""},
        {"/tmp/absolute.bin", "/tmp/absolute.bin"},
        {outside, "outside.bin"},
        {"../outside.bin", "../outside.bin"},
        {"..", "\"..\""},
        {".", "\".\""},
        {"sub/file.bin", "sub/file.bin"},
        {"sub\\file.bin", "sub\\file.bin"},
        {std::string("name\0.bin", 9), "name\\0.bin"},
    };
    for (const auto& entry : names) {
        // A new recorder for each name, so the count of three covers the save, the delete and the
        // load of this name alone.
        LogRecorder log;
        ScriptString* name = Text(entry.name);
        EXPECT_FALSE(PelkTools::SaveFile(name, Array<uint8_t>::New(2))) << entry.shown;
        EXPECT_FALSE(PelkTools::SaveFile(name, nullptr)) << entry.shown << " (delete)";
        EXPECT_EQ(PelkTools::LoadFile(name), nullptr) << entry.shown;
        EXPECT_EQ(ErrorsWith(entry.shown), 3u) << entry.shown << ": one error per call, naming the file";
    }
    LogRecorder log;
    EXPECT_FALSE(PelkTools::SaveFile(nullptr, Array<uint8_t>::New(1)));
    EXPECT_EQ(PelkTools::LoadFile(nullptr), nullptr);
    // A null name is refused in the same way, with one error for the save and one for the load.
    EXPECT_EQ(ErrorsWith("refused the file name"), 2u);

    // The file next to the data folder still has its text, so none of the refused saves or deletes
    // reached it.
    std::ifstream kept(outside);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");
    EXPECT_TRUE(std::filesystem::is_empty(documents)) << "nothing written";
}

// ---- Trees, colliders and snapping ----

TEST_F(ToolsServices, ChildrenShownHiddenInstantiatedAndDestroyed)
{
    OE::GameObject* parent = Root("Parent");
    // A layer other than the default, so that the copy below can be seen to take it over from its
    // parent.
    parent->set_layer(3);
    OE::GameObject* first = NewObject("First", parent);
    OE::GameObject* second = NewObject("Second", parent);
    PelkTools::SetChildrenActive(parent, false);
    EXPECT_FALSE(first->get_activeSelf());
    EXPECT_FALSE(second->get_activeSelf());
    EXPECT_TRUE(parent->get_activeSelf()) << "the object itself is untouched";
    PelkTools::SetChildrenActive(parent, true);
    EXPECT_TRUE(first->get_activeSelf());
    PelkTools::SetSelfActive(first, false);
    EXPECT_FALSE(first->get_activeSelf());

    OE::GameObject* prefab = Root("Prefab");
    // An offset on the prefab shows that the copy is moved to its parent's origin instead of
    // keeping its own position.
    prefab->get_transform()->set_localPosition({5, 6, 7});
    OE::GameObject* copy = PelkTools::InstantiateChild(parent, prefab);
    ASSERT_NE(copy, nullptr);
    made.push_back(copy);
    EXPECT_EQ(copy->get_transform()->get_parent(), parent->get_transform());
    EXPECT_EQ(copy->get_transform()->get_localPosition().x, 0.0f);
    EXPECT_EQ(copy->get_layer(), 3);
    EXPECT_EQ(PelkTools::InstantiateChild(parent, nullptr), nullptr);

    PelkTools::Destroy(second->get_transform());
    // First, Second and the copy made three children. Second is gone from the count without a
    // frame having run.
    EXPECT_EQ(parent->get_transform()->get_childCount(), 2) << "the object leaves the tree at once";
    PelkTools::Destroy(nullptr);
}

TEST_F(ToolsServices, MessagesReachEveryObjectAndPassesRunByName)
{
    Add<VisitRecorder>(Root("One"));
    Add<VisitRecorder>(Root("Two"));
    VisitRecorder::Visited().clear();
    PelkTools::BroadcastToAll(Text("Visit"));
    // Just the number of visits is checked, as the order in which roots are reached is not part of
    // the rule.
    EXPECT_EQ(VisitRecorder::Visited().size(), 2u);
    PelkTools::BroadcastToAll(Text("NobodyHasThis"));

    // Building draw calls now starts a widget that had not started: it joins its panel.
    Pelk::UIPanel* panel = Panel("Panel");
    // Added without Quad, so Start has not run and the widget has no panel until
    // CreateDrawCallsNow starts it.
    PelkTestQuad* quad = Add<PelkTestQuad>(NewObject("Quad", panel->get_gameObject()));
    ASSERT_EQ(quad->panel, nullptr);
    PelkTools::CreateDrawCallsNow(panel->get_gameObject());
    EXPECT_EQ(quad->panel, panel);
}

// The collider takes the widget's width and height with no thickness, here 30 by 20 by 0, and
// keepColliderSized is switched on so that later size changes can be followed.
TEST_F(ToolsServices, AWidgetGetsATriggerColliderOfItsSizeUnlessItHasOne)
{
    Pelk::UIPanel* panel = Panel("Panel");
    PelkTestQuad* quad = Quad(panel->get_gameObject(), 0);
    quad->SetSize(30, 20);
    PelkTools::AttachWidgetCollider(quad->get_gameObject());
    auto* box = quad->get_gameObject()->GetComponent<OE::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->get_isTrigger());
    EXPECT_TRUE(quad->keepColliderSized);
    // The size is read from the engine's collider behind the wrapper, so the value has to have
    // arrived there.
    const auto* engineBox = static_cast<::BoxCollider*>(ScriptWrapperToObject(box, ClassIDs::BoxCollider));
    EXPECT_EQ(engineBox->GetSize(), Vector3f(30, 20, 0));
    // Again: the box present is fitted, no second one added.
    quad->SetSize(40, 20);
    PelkTools::AttachWidgetCollider(quad->get_gameObject());
    EXPECT_EQ(quad->get_gameObject()->GetComponents<OE::BoxCollider>()->Count(), 1);
    EXPECT_EQ(engineBox->GetSize(), Vector3f(40, 20, 0));

    PelkTestQuad* round = Quad(panel->get_gameObject(), 1);
    // A collider that is not a box. The widget counts as having one, so no box is added next to
    // it.
    round->get_gameObject()->AddComponent<OE::TerrainCollider>();
    PelkTools::AttachWidgetCollider(round->get_gameObject());
    EXPECT_EQ(round->get_gameObject()->GetComponent<OE::BoxCollider>(), nullptr) << "another collider is kept";
    PelkTools::AttachWidgetCollider(nullptr);
}

// Halves go to the even neighbour: 1.5 and 2.5 both become 2. A value of -0.4 becomes negative
// zero, which compares equal to 0. The child's scales of 1.4 and 0.6 both become 1, although the
// call was made on its parent.
TEST_F(ToolsServices, SnappingRoundsPositionsAndScalesDownTheTree)
{
    OE::GameObject* top = Root("Top");
    OE::GameObject* child = NewObject("Child", top);
    top->get_transform()->set_localPosition({1.5f, 2.5f, -0.4f});
    child->get_transform()->set_localScale({1.4f, 0.6f, 1.0f});
    PelkTools::SnapToPixelGrid(top->get_transform());
    const OE::Vector3 p = top->get_transform()->get_localPosition();
    EXPECT_EQ(p.x, 2.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 0.0f);
    const OE::Vector3 s = child->get_transform()->get_localScale();
    EXPECT_EQ(s.x, 1.0f);
    EXPECT_EQ(s.y, 1.0f);
    PelkTools::SnapToPixelGrid(nullptr);
}

// ---- Clipboard, naming and small helpers ----

TEST_F(ToolsServices, TheClipboardHoldsWhatWasSet)
{
    // Goes through the clipboard and back, so the text has to survive both conversions.
    PelkTools::set_clipboard(Text("lap 3"));
    EXPECT_EQ(ScriptString::ToUtf8(PelkTools::get_clipboard()), "lap 3");
}

TEST_F(ToolsServices, PathsNamesAndSmallHelpers)
{
    OE::GameObject* top = Root("Top");
    OE::GameObject* leaf = NewObject("Leaf", NewObject("Middle", top));
    // The path runs from the root down to the object, with a slash between the names.
    EXPECT_EQ(PelkTools::HierarchyPath(leaf), "Top/Middle/Leaf");
    EXPECT_EQ(PelkTools::HierarchyPath(nullptr), "");
    EXPECT_EQ(PelkTools::GetRootObject(leaf), top);
    PelkTools::SetTreeLayer(top, 5);
    EXPECT_EQ(top->get_layer(), 5);
    EXPECT_EQ(leaf->get_layer(), 5);

    // The cast is needed because a bare null would not say which type the call is for.
    EXPECT_EQ(PelkTools::DisplayTypeName(static_cast<OE::Object*>(nullptr)), PelkTools::kNullObjectName);
    EXPECT_EQ(PelkTools::DisplayTypeName(leaf), "GameObject");
    EXPECT_EQ(PelkTools::CallName(nullptr, "Run"), PelkTools::kNullCallName);
    // A call name uses the full type name with its namespace, unlike DisplayTypeName, which gives
    // the short one. Without a method name the slash is left out too.
    EXPECT_EQ(PelkTools::CallName(leaf, "Run"), "OrvaneEngine.GameObject/Run");
    EXPECT_EQ(PelkTools::CallName(leaf, ""), "OrvaneEngine.GameObject");

    // Both bounds can be returned: a range of 3 to 3 has 3 as its one value.
    EXPECT_EQ(PelkTools::RandomInt(3, 3), 3);
    for (int i = 0; i < 20; ++i) {
        const int32_t value = PelkTools::RandomInt(1, 2);
        EXPECT_TRUE(value == 1 || value == 2) << value;
    }
    // Same rounding as for snapping: 2.5 goes down to 2, 1.5 goes up to 2, and -0.5 becomes a
    // negative zero that equals 0.
    const OE::Vector3 rounded = PelkTools::RoundVector({2.5f, -0.5f, 1.5f});
    EXPECT_EQ(rounded.x, 2.0f);
    EXPECT_EQ(rounded.y, 0.0f);
    EXPECT_EQ(rounded.z, 2.0f);
    // The green channel is 0.5 × 255 = 127.5, which is rounded up to 128, or 80 in hexadecimal.
    // Alpha is not written: the next colour has alpha 0 and still gives six digits.
    EXPECT_EQ(ScriptString::ToUtf8(PelkTools::EncodeColor({1.0f, 0.5f, 0.0f, 1.0f})), "FF8000");
    EXPECT_EQ(ScriptString::ToUtf8(PelkTools::EncodeColor({0.0f, 0.0f, 1.0f, 0.0f})), "0000FF");
    // The offset of 1 skips the opening bracket, so the six digits are read from "FF8000]".
    const OE::Color parsed = PelkTools::ParseColor(Text("[FF8000]"), 1);
    EXPECT_FLOAT_EQ(parsed.r, 1.0f);
    EXPECT_FLOAT_EQ(parsed.b, 0.0f);
    // Both the colour symbol and the closing "[-]" are removed; the text between and after them
    // stays.
    EXPECT_EQ(ScriptString::ToUtf8(PelkTools::StripSymbols(Text("[FF0000]lap[-] 3"))), "lap 3");
    // Each colour channel is multiplied by alpha, so 1 × 0.5 = 0.5 and 0.5 × 0.5 = 0.25, while
    // alpha itself stays 0.5.
    const OE::Color half = PelkTools::ApplyPremultipliedAlpha({1.0f, 0.5f, 0.2f, 0.5f});
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.g, 0.25f);
    EXPECT_FLOAT_EQ(half.a, 0.5f);
}

}  // namespace PelkToolsServicesTests

// The methods listed here can be found by name. VisitWith has to be among them, otherwise the call
// with a missing argument would be passed over like an unknown name instead of raising the error.
ORVANE_SCRIPT_CLASS(PelkToolsServicesTests::VisitRecorder, OrvaneEngine::ScriptBehaviour, METHOD(Visit),
                    METHOD(VisitWith));
// Registers the tween under its base class, so it can be added to an object as a component. It has
// no methods to be called by name.
ORVANE_SCRIPT_CLASS(PelkToolsServicesTests::ServicesTestTween, Pelk::PelkTweener);
