// orvane-test: game-scripts
// The toolkit's real-time clock under a paused game, the event listener
// (one per object, each message to its own callback with the object and
// the message's argument, multicast in order) and the snapshot point's tag.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/scene/TagManager.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/UIToolkit/Internal/PelkEventListener.h"
#include "Scripts/UIToolkit/Internal/PelkRealClock.h"
#include "Scripts/UIToolkit/UI/PelkSnapshotPoint.h"
#include "UIToolkit/PelkTestScene.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace PelkEventListenerTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using Listener = Pelk::PelkEventListener;

// What the callbacks saw, in call order: "<tag> <object name> <argument>".
std::vector<std::string> calls;

// "none" stands for a null object, so a callback that was handed nothing leaves a readable record
// instead of failing inside the helper.
std::string NameOf(OE::GameObject* go) { return go == nullptr ? "none" : ScriptString::ToUtf8(go->get_name()); }

void Plain(OE::GameObject* go) { calls.push_back("plain " + NameOf(go)); }
// Differs from Plain only in its tag, which is what lets a test see the order in which two
// combined callbacks ran.
void Second(OE::GameObject* go) { calls.push_back("second " + NameOf(go)); }
void Flag(OE::GameObject* go, bool value) { calls.push_back("bool " + NameOf(go) + (value ? " true" : " false")); }
// std::to_string prints six decimals, so −0.5 is recorded as "-0.500000"; the expected texts are
// written to match.
void Amount(OE::GameObject* go, float value) { calls.push_back("float " + NameOf(go) + " " + std::to_string(value)); }
void Delta(OE::GameObject* go, OE::Vector2 value)
{
    calls.push_back("vector " + NameOf(go) + " " + std::to_string(value.x) + " " + std::to_string(value.y));
}
void Dropped(OE::GameObject* go, OE::GameObject* other) { calls.push_back("object " + NameOf(go) + " " + NameOf(other)); }
void Key(OE::GameObject* go, OE::KeyCode key)
{
    // The key is recorded by its number: Escape appears as 27.
    calls.push_back("key " + NameOf(go) + " " + std::to_string(static_cast<int>(key)));
}

// T is deduced from the argument here, so the literal's type matters: −0.5f boxes a float, while
// −0.5 would box a double, which is not what a float message expects.
template <class T>
ScriptObject* Boxed(T value)
{
    return ScriptRuntime::Get().Box(ScriptClassOf<T>(), &value);
}

// Gives each test one object with a listener and an empty record. The record is a global shared by
// the callbacks, so it has to be cleared before every test.
class ListenerScene : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        calls.clear();
        go = Root("Button");
        listener = Listener::GetOrAdd(go);
    }
    // Sends by name through the engine, so the tests also cover the listener's method names and
    // argument types, not just its callbacks. A message nobody receives is not reported as an
    // error.
    void Send(const char* message, ScriptObject* value = nullptr)
    {
        go->SendMessage(ScriptString::NewUtf8(message), value, OE::SendMessageOptions::DontRequireReceiver);
    }

    OE::GameObject* go = nullptr;
    Listener* listener = nullptr;
};


TEST_F(ListenerScene, GetOrAddGivesOneListenerPerObjectAndRefusesAMissingObject)
{
    EXPECT_EQ(Listener::GetOrAdd(go), listener);
    // Counts the components on the object, since equal pointers alone would not rule out an extra
    // listener beside the first.
    EXPECT_EQ(go->GetComponents(ScriptCasts::TypeOf<Listener>())->Length(), 1u);
    EXPECT_EQ(RaisedBy([] { Listener::GetOrAdd(nullptr); }).rfind("System.NullReferenceException", 0), 0u);
}

TEST_F(ListenerScene, APressWithOnlyAClickCallbackCallsNothingAndTheClickCallsIt)
{
    listener->onClick = Listener::Handler::New(&Plain);
    // onPress is not set. The message must pass without a call and must not be taken for a click.
    Send("OnPress", Boxed(true));
    EXPECT_TRUE(calls.empty());
    Send("OnClick");
    EXPECT_EQ(calls, std::vector<std::string>{"plain Button"});
}

TEST_F(ListenerScene, EachMessageReachesItsOwnCallbackWithTheObjectAndItsArgument)
{
    OE::GameObject* other = Root("Dragged");
    listener->onSubmit = Listener::Handler::New(&Plain);
    listener->onDoubleClick = Listener::Handler::New(&Plain);
    listener->onHover = Listener::BoolHandler::New(&Flag);
    listener->onSelect = Listener::BoolHandler::New(&Flag);
    listener->onTooltip = Listener::BoolHandler::New(&Flag);
    listener->onScroll = Listener::FloatHandler::New(&Amount);
    listener->onDragStart = Listener::Handler::New(&Plain);
    listener->onDrag = Listener::VectorHandler::New(&Delta);
    listener->onDragOver = Listener::Handler::New(&Plain);
    listener->onDragOut = Listener::Handler::New(&Plain);
    listener->onDragEnd = Listener::Handler::New(&Plain);
    listener->onDrop = Listener::ObjectHandler::New(&Dropped);
    listener->onKey = Listener::KeyHandler::New(&Key);
    // Each row holds a message, the boxed argument sent with it and the single record expected.
    // Rows without an argument send null.
    const struct {
        const char* message;
        ScriptObject* argument;
        const char* seen;
    } cases[] = {
        {"OnSubmit", nullptr, "plain Button"},
        {"OnDoubleClick", nullptr, "plain Button"},
        {"OnHover", Boxed(true), "bool Button true"},
        {"OnSelect", Boxed(false), "bool Button false"},
        {"OnTooltip", Boxed(true), "bool Button true"},
        {"OnScroll", Boxed(-0.5f), "float Button -0.500000"},
        {"OnDragStart", nullptr, "plain Button"},
        {"OnDrag", Boxed(OE::Vector2(3, -4)), "vector Button 3.000000 -4.000000"},
        // The dragged object sent along is not passed on.
        {"OnDragOver", other, "plain Button"},
        {"OnDragOut", other, "plain Button"},
        {"OnDragEnd", nullptr, "plain Button"},
        {"OnDrop", other, "object Button Dragged"},
        {"OnKey", Boxed(OE::KeyCode::Escape), "key Button 27"},
    };
    for (const auto& c : cases)
    {
        // With the record emptied before each message, the comparison also proves that no other
        // callback ran, although nearly all of them are set.
        calls.clear();
        Send(c.message, c.argument);
        EXPECT_EQ(calls, std::vector<std::string>{c.seen}) << c.message;
    }
    // Unset callbacks do nothing.
    calls.clear();
    // onClick and onPress are the two that this test never sets.
    Send("OnClick");
    Send("OnPress", Boxed(false));
    EXPECT_TRUE(calls.empty());
}

TEST_F(ListenerScene, CombinedCallbacksRunInTheOrderTheyWereAdded)
{
    // Combine returns the base delegate type, so the result is cast back to the handler type of
    // the field. Second is put first so that the expected order differs from the one the names
    // suggest.
    listener->onClick = static_cast<Listener::Handler*>(
        ScriptDelegate::Combine(Listener::Handler::New(&Second), Listener::Handler::New(&Plain)));
    listener->OnClick();
    EXPECT_EQ(calls, (std::vector<std::string>{"second Button", "plain Button"}));
}

TEST_F(ListenerScene, TheRealClockAdvancesWhileTheTimeScaleIsZero)
{
    // Only the game's clock is scaled. The frames that follow must still add real time to the
    // toolkit's clock.
    time->SetTimeScale(0.0f);
    Frame();  // the first frame after a reset keeps the clock
    Frame();  // the resync frame
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Frame();
    const float before = Pelk::PelkRealClock::get_time();
    // sleep_for waits at least the time asked for. The checks ask for only 15 of the 20 ms, which
    // leaves room for rounding in the clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Frame();
    EXPECT_GT(Pelk::PelkRealClock::get_time(), before + 0.015f);
    EXPECT_GT(Pelk::PelkRealClock::get_deltaTime(), 0.015f);
    // Both values must come from the same frame measurement, so they are compared exactly and not
    // within a tolerance.
    EXPECT_EQ(Pelk::PelkRealClock::get_deltaTime(), OE::Time::get_unscaledDeltaTime());
    EXPECT_EQ(OE::Time::get_deltaTime(), 0.0f) << "the game's own clock is paused";
    time->SetTimeScale(1.0f);
}

TEST_F(ListenerScene, ASnapshotPointTagsItsObjectAtStart)
{
    // Start sets a tag by name, so the tag manager and its tags must be in place before it runs.
    SetManagerSlot(kTagManagerSlot, CreateSceneObject<TagManager>(ClassIDs::TagManager));
    RegisterDefaultTagsAndLayers();
    auto* point = Add<Pelk::PelkSnapshotPoint>(Root("Snapshot"));
    EXPECT_TRUE(point->isOrthographic);
    EXPECT_EQ(point->fieldOfView, 35);
    EXPECT_EQ(point->nearClip, -100.0f);
    point->Start();
    EXPECT_EQ(ScriptString::ToUtf8(point->get_tag()), Pelk::PelkSnapshotPoint::kTag);
    // A repeated Start must leave the same tag.
    point->Start();
    EXPECT_EQ(ScriptString::ToUtf8(point->get_tag()), Pelk::PelkSnapshotPoint::kTag);
    // Empties the slot again, so later tests do not find a manager that belonged to this scene.
    SetManagerSlot(kTagManagerSlot, nullptr);
}

}  // namespace PelkEventListenerTests
