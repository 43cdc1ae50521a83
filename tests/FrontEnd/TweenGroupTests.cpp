// orvane-test: game-scripts
// Named tween groups: the tweens a source collects from its targets (by
// group, or the only one whatever its group), registration by name with
// duplicates refused, the four ways of playing a group by name, and a
// scene's groups gone with its source; the fade tween over a material fader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "ScriptRuntime/ScriptException.h"
#include "Scripts/FrontEnd/TweenGroupRegistry.h"
#include "Scripts/FrontEnd/TweenGroupSource.h"
#include "Scripts/FrontEnd/MaterialFader.h"
#include "Scripts/FrontEnd/TweenMaterialFader.h"
#include "Scripts/UIToolkit/Controls/PelkTweenAlpha.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "UIToolkit/PelkTweenScene.h"

namespace TweenGroupTests {

namespace OE = OrvaneEngine;
using FrontEnd::MaterialFader;
using FrontEnd::TweenGroup;
using FrontEnd::TweenGroupRegistry;
using FrontEnd::TweenGroupSource;
using FrontEnd::TweenMaterialFader;
using Pelk::PelkTweener;

// A tween that keeps the last value it was told.
class GroupTestTween : public PelkTweener {
public:
    // Starts outside the 0 to 1 range of a tween's factor, so a tween that was never updated can
    // be told from one at its start.
    float applied = -1.0f;
    void OnUpdate(float value, bool) { applied = value; }
};

ScriptString* Text(const std::string& text) { return ScriptString::NewUtf8(text.c_str()); }

// Remembers the entries a test makes, because the registry is shared and would carry their names
// into the next test.
class TweenGroups : public PelkTweenScene::TweenScene {
protected:
    // Entries are unregistered before the base class takes the scene down. The list also holds
    // entries that were refused or whose source is already gone, so Unregister has to accept an
    // entry the registry does not hold.
    void TearDown() override
    {
        for (TweenGroup* entry : registered)
            Registry()->Unregister(entry);
        TweenScene::TearDown();
    }
    static TweenGroupRegistry* Registry() { return TweenGroupRegistry::get_Instance(); }

    GroupTestTween* AddTween(OE::GameObject* go, int32_t group, float duration = 1.0f)
    {
        // The qualified name is needed because this overload hides the base template. The group is
        // set afterwards, which is early enough as long as the source is woken later.
        auto* tween = TweenScene::AddTween<GroupTestTween>(go, duration);
        tween->tweenGroup = group;
        return tween;
    }
    // A named entry over the targets, collecting that group.
    TweenGroup* Entry(const std::string& name, std::vector<OE::GameObject*> targets, int32_t group)
    {
        TweenGroup* entry = TweenGroup::New();
        // An empty name is stored as null, which is how a test makes a nameless entry.
        entry->name = name.empty() ? nullptr : Text(name);
        entry->targets = NewScriptObject<TweenGroup::TargetList>();
        // Null targets are passed through on purpose, so that collecting has to cope with them.
        for (OE::GameObject* target : targets)
            entry->targets->Add(target);
        entry->tweenGroup = group;
        registered.push_back(entry);
        return entry;
    }
    // A source over the entries, woken as a scene's object is.
    TweenGroupSource* Source(std::vector<TweenGroup*> entries, const char* name = "Source")
    {
        OE::GameObject* go = Root(name);
        // The object is switched off before the component is added, so the source does not wake
        // with an empty list. Switching it on again, once the entries are in, is what collects the
        // tweens and registers the names.
        go->SetActive(false);
        auto* source = go->AddComponent<TweenGroupSource>();
        source->entries = NewScriptObject<System::Collections::Generic::List<TweenGroup*>>();
        for (TweenGroup* entry : entries)
            source->entries->Add(entry);
        go->SetActive(true);
        return source;
    }
    // A registered group of one tween on an object of its own.
    GroupTestTween* OneTweenGroup(const std::string& name, TweenGroup*& entry)
    {
        OE::GameObject* go = Root("Panel");
        GroupTestTween* tween = AddTween(go, 0);
        entry = Entry(name, {go}, 0);
        Source({entry});
        return tween;
    }
    static std::vector<PelkTweener*> Tweens(TweenGroup* entry)
    {
        std::vector<PelkTweener*> tweens;
        for (int32_t i = 0; i < entry->tweens->get_Count(); ++i)
            tweens.push_back((*entry->tweens)[i]);
        return tweens;
    }
    // Frames of 0.25 s until every tween of the group has stopped.
    void RunOut(TweenGroup* entry)
    {
        // Forty frames of 0.25 s allow 10 s, far beyond the 1 s tweens used here, so a tween that
        // never stops fails the test instead of hanging it. A group that is not running returns at
        // once, so it has to be started first.
        for (int i = 0; i < 40; ++i) {
            bool running = false;
            for (PelkTweener* tween : Tweens(entry))
                running = running || tween->get_enabled();
            if (!running)
                return;
            Tick(0.25);
        }
        // Ends only this helper; the calling test carries on with its next line.
        FAIL() << "the group never finished";
    }

    std::vector<TweenGroup*> registered;
};

TEST_F(TweenGroups, AnOnlyTweenIsCollectedWhateverItsGroupTwoOfAnotherGroupAreNot)
{
    OE::GameObject* single = Root("Single");
    GroupTestTween* only = AddTween(single, 3);
    // Two tweens, neither in group 0, so this object contributes nothing. The exception for
    // another group applies only to an object with a single tween.
    OE::GameObject* pair = Root("Pair");
    AddTween(pair, 3);
    AddTween(pair, 3);
    OE::GameObject* mixed = Root("Mixed");
    GroupTestTween* zero = AddTween(mixed, 0);
    AddTween(mixed, 1);
    GroupTestTween* zeroAgain = AddTween(mixed, 0);

    // The null target sits between real ones, so collecting must step over it and still reach the
    // last.
    TweenGroup* entry = Entry("collect", {single, pair, nullptr, mixed}, 0);
    Source({entry});
    EXPECT_EQ(Tweens(entry), (std::vector<PelkTweener*>{only, zero, zeroAgain})) << "targets, then tweens, in order";
    EXPECT_EQ(Registry()->Find(Text("collect")), entry);
}

TEST_F(TweenGroups, PlayForwardTwiceReplaysAFinishedGroupFromTheStart)
{
    TweenGroup* entry = nullptr;
    GroupTestTween* tween = OneTweenGroup("replay", entry);
    // The first pass leaves the tween at 1. The second therefore only passes if playing forward
    // rewinds a finished group.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Registry()->PlayForward(Text("replay"));
        EXPECT_TRUE(tween->get_enabled());
        // The bound is looser than zero to leave room for a first step taken inside the call.
        EXPECT_LT(tween->get_tweenFactor(), 0.5f) << "from the start";
        EXPECT_LT(tween->applied, 0.5f);
        RunOut(entry);
        EXPECT_FLOAT_EQ(tween->applied, 1.0f);
    }
}

TEST_F(TweenGroups, PlayReverseAfterAForwardPlayRunsBackFromTheEndWithoutAJump)
{
    TweenGroup* entry = nullptr;
    GroupTestTween* tween = OneTweenGroup("back", entry);
    Registry()->PlayForward(Text("back"));
    RunOut(entry);
    ASSERT_FLOAT_EQ(tween->applied, 1.0f);

    Registry()->PlayReverse(Text("back"));
    EXPECT_EQ(tween->get_direction(), -1);
    // Allows for one step of 0.25 from the end: 1 - 0.25 = 0.75.
    EXPECT_GE(tween->applied, 0.75f) << "no jump to the start";
    float last = tween->applied;
    // Three steps are as many as can be strictly falling if the call itself already took one:
    // 0.75, then 0.5, 0.25 and 0.
    for (int i = 0; i < 3; ++i) {
        Tick(0.25);
        EXPECT_LT(tween->applied, last);
        last = tween->applied;
    }
    RunOut(entry);
    EXPECT_FLOAT_EQ(tween->applied, 0.0f);

    // The group now rests at 0 after running backwards, so there is nothing left to reverse unless
    // it is first put back at its end.
    Registry()->PlayReverse(Text("back"));
    EXPECT_GE(tween->applied, 0.75f) << "a group last played in reverse restarts from its end";
}

TEST_F(TweenGroups, ContinuePlaysOnFromWhereTheGroupIs)
{
    TweenGroup* entry = nullptr;
    GroupTestTween* tween = OneTweenGroup("continue", entry);
    Registry()->ContinueForward(Text("continue"));
    Tick(0.25);
    Tick(0.25);
    const float middle = tween->applied;
    // These guards make sure the tween is truly under way; at either end, turning round could not
    // be told from restarting.
    ASSERT_GT(middle, 0.25f);
    ASSERT_LT(middle, 1.0f);
    Registry()->ContinueReverse(Text("continue"));
    EXPECT_LE(tween->applied, middle);
    // The margin of 0.3 covers one step of 0.25. From a middle of 0.5 the value must stay above
    // 0.2.
    EXPECT_GT(tween->applied, middle - 0.3f) << "turned round where it was";
    Registry()->ContinueForward(Text("continue"));
    EXPECT_EQ(tween->get_direction(), 1);
    // A restart would have dropped the value back to the start.
    EXPECT_GT(tween->applied, 0.0f);
}

TEST_F(TweenGroups, ADuplicateNameLogsAnErrorAndKeepsTheFirst)
{
    OE::GameObject* first = Root("First");
    GroupTestTween* firstTween = AddTween(first, 0);
    OE::GameObject* second = Root("Second");
    GroupTestTween* secondTween = AddTween(second, 0);
    TweenGroup* kept = Entry("twice", {first}, 0);
    Source({kept});
    TweenGroup* refused = Entry("twice", {second}, 0);
    TweenGroupSource* late = nullptr;
    {
        // Captures only while the second source wakes, so the message has to come from its refused
        // registration. The check asks for the name and leaves the wording free.
        ConsoleCapture console;
        late = Source({refused}, "Late");
        EXPECT_NE(ConsoleCapture::Text().find("twice"), std::string::npos) << ConsoleCapture::Text();
    }
    EXPECT_EQ(Registry()->Find(Text("twice")), kept);
    // The name must reach the first entry's tween and leave the refused entry's alone.
    Registry()->PlayForward(Text("twice"));
    EXPECT_TRUE(firstTween->get_enabled());
    EXPECT_FALSE(secondTween->get_enabled());

    OE::GameObject* lateScene = late->get_gameObject();
    // Destroying a source takes its entries out of the registry. That has to go by entry and not
    // by name, or the refused one would take the kept one with it.
    OE::Object::DestroyImmediate(lateScene);
    // The destroyed object is also dropped from the scene's list, so that later clean-up does not
    // meet it again.
    roots.erase(std::find(roots.begin(), roots.end(), lateScene));
    EXPECT_EQ(Registry()->Find(Text("twice")), kept) << "the refused one going away keeps the first";
}

TEST_F(TweenGroups, AGroupGoesWithItsSourceAndItsNameRegistersAgain)
{
    // The tween lives on an object apart from the source, so it outlives the source and can show
    // that it was not played.
    OE::GameObject* go = Root("Panel");
    GroupTestTween* tween = AddTween(go, 0);
    TweenGroup* first = Entry("scene", {go}, 0);
    TweenGroupSource* source = Source({first}, "Scene A");
    OE::GameObject* holder = source->get_gameObject();
    OE::Object::DestroyImmediate(holder);
    roots.erase(std::find(roots.begin(), roots.end(), holder));
    EXPECT_EQ(Registry()->Find(Text("scene")), nullptr);
    Registry()->PlayForward(Text("scene"));
    EXPECT_FALSE(tween->get_enabled()) << "an unknown name plays nothing";

    TweenGroup* again = Entry("scene", {go}, 0);
    {
        ConsoleCapture console;
        Source({again}, "Scene B");
        // An empty console shows that the earlier registration left nothing behind to count as a
        // duplicate.
        EXPECT_EQ(ConsoleCapture::Text(), "");
    }
    EXPECT_EQ(Registry()->Find(Text("scene")), again);
}

TEST_F(TweenGroups, NamelessEntriesAreSkippedAndANullTweenRaisesWhenPlayed)
{
    OE::GameObject* go = Root("Panel");
    AddTween(go, 0);
    TweenGroup* nameless = Entry("", {go}, 0);
    Source({nameless});
    // This and the next two calls have no check of their own: they pass by returning without an
    // exception.
    Registry()->Unregister(nameless);
    Registry()->Register(nullptr);
    Registry()->PlayForward(nullptr);
    EXPECT_EQ(Registry()->Find(Text("")), nullptr);

    TweenGroup* broken = Entry("broken", {go}, 0);
    Source({broken}, "Broken");
    // Added after the source has woken, because collecting has already filled the list by then.
    // The null follows a real tween, and playing the group must raise when it gets there.
    broken->tweens->Add(nullptr);
    EXPECT_THROW(Registry()->PlayForward(Text("broken")), ScriptException);
}

class MaterialFades : public PelkTweenScene::TweenScene {
protected:
    MaterialFader* Fader(const char* name, float alpha)
    {
        auto* fader = Root(name)->AddComponent<MaterialFader>();
        fader->SetAlpha(alpha);
        return fader;
    }
};

TEST_F(MaterialFades, BeginFadesFromTheCurrentAlphaToTheGivenOne)
{
    MaterialFader* fader = Fader("Car", 0.8f);
    TweenMaterialFader* tween = TweenMaterialFader::Begin(fader->get_gameObject(), 1.0f, 0.2f);
    ASSERT_NE(tween, nullptr);
    EXPECT_FLOAT_EQ(tween->from, 0.8f);
    EXPECT_FLOAT_EQ(tween->to, 0.2f);
    EXPECT_TRUE(tween->get_enabled());
    // Half of the 1 s duration: 0.8 + (0.2 - 0.8) * 0.5 = 0.5.
    Tick(0.5);
    EXPECT_NEAR(fader->get_alpha(), 0.5f, 1e-4f) << "halfway, through the fader";
    Tick(0.5);
    // An extra frame past the full second, so the tween has surely reached its end and switched
    // itself off.
    Tick(0.25);
    EXPECT_FLOAT_EQ(fader->get_alpha(), 0.2f);
    EXPECT_FALSE(tween->get_enabled());
    EXPECT_EQ(TweenMaterialFader::Begin(fader->get_gameObject(), 1.0f, 1.0f), tween) << "the group-0 tween is reused";
}

TEST_F(MaterialFades, AnInstantBeginJumpsAndValueAliasesReadAndWriteTheFader)
{
    MaterialFader* fader = Fader("Sign", 1.0f);
    // With no duration the end value is written inside Begin, so no frame is needed before the
    // checks.
    TweenMaterialFader* tween = TweenMaterialFader::Begin(fader->get_gameObject(), 0.0f, 0.3f);
    EXPECT_FLOAT_EQ(fader->get_alpha(), 0.3f);
    EXPECT_FALSE(tween->get_enabled());

    tween->set_legacyValueAlias(0.6f);
    EXPECT_FLOAT_EQ(fader->get_alpha(), 0.6f);
    EXPECT_FLOAT_EQ(tween->get_value(), 0.6f);
    // The order matters: the start is taken at 0.6, then the fader is moved, then the end is taken
    // at 0.1.
    tween->SetStartToCurrentValue();
    fader->SetAlpha(0.1f);
    tween->SetEndToCurrentValue();
    EXPECT_FLOAT_EQ(tween->from, 0.6f);
    EXPECT_FLOAT_EQ(tween->to, 0.1f);
    // Unclamped, a factor of 2 would give 0.6 + 2 * (0.1 - 0.6) = -0.4, and the factor of -1 below
    // would give 1.1.
    tween->OnUpdate(2.0f, false);
    EXPECT_FLOAT_EQ(fader->get_alpha(), 0.1f) << "the factor is clamped";
    tween->OnUpdate(-1.0f, false);
    EXPECT_FLOAT_EQ(fader->get_alpha(), 0.6f);
    tween->set_value(std::nanf(""));
    EXPECT_FLOAT_EQ(fader->get_alpha(), 0.6f) << "a value that is not a number is not written";
    EXPECT_STREQ(TweenMaterialFader::kComponentMenu, Pelk::PelkTweenAlpha::kComponentMenu);
}

TEST_F(MaterialFades, WithoutAFaderASampleRaises)
{
    OE::GameObject* go = Root("Bare");
    auto* tween = AddTween<TweenMaterialFader>(go, 1.0f);
    // Sampled directly, so the exception surfaces here and not in a frame update.
    EXPECT_THROW(tween->Sample(0.5f, false), ScriptException);
    // Begin raises as well, on an object that has neither a fader nor a tween.
    EXPECT_THROW(TweenMaterialFader::Begin(Root("Also bare"), 1.0f, 0.5f), ScriptException);
}

}  // namespace TweenGroupTests

// Describes the test tween to the script runtime with its base, its field and its OnUpdate
// override, so that it can be added as a component and receive updates.
ORVANE_SCRIPT_CLASS(TweenGroupTests::GroupTestTween, Pelk::PelkTweener, FIELD(applied), VIRTUAL_METHOD(OnUpdate));
PELK_NATIVE_BODY(TweenGroupTests::GroupTestTween, OnUpdate);
