// orvane-test: engine-api
// The script-side state of the immediate-mode GUI: the objects controls keep
// by control id, and the slider's dispatch on the current event.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GuiSliderHandler.h"
#include "Scripts/EngineApi/GuiStateObjectCache.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace GuiScriptStateTests {

// Two kinds of control state; the constructor marks what it made.
struct DragState : ScriptObject {
    DragState() : m_Made(1) {}
    int32_t m_Made = 0;
};
struct ScrollState : ScriptObject {
    ScrollState() : m_Made(2) {}
    int32_t m_Made = 0;
};

}  // namespace GuiScriptStateTests

ORVANE_SCRIPT_CLASS(GuiScriptStateTests::DragState, System::Object, FIELD(m_Made));
ORVANE_SCRIPT_CLASS(GuiScriptStateTests::ScrollState, System::Object, FIELD(m_Made));

namespace {

using OrvaneEngine::Event;
using OrvaneEngine::GuiSliderHandler;
using OrvaneEngine::GuiStateObjectCache;
using GuiScriptStateTests::DragState;
using GuiScriptStateTests::ScrollState;

class GuiScriptState : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(); }
    void TearDown() override { Event::s_Current = nullptr; }

    template <class T>
    static T* StateOf(int32_t controlId)
    {
        ScriptObject* object = GuiStateObjectCache::GetStateObject(TypeOf<T>(), controlId);
        EXPECT_EQ(ScriptApi::ObjectClass(object), ScriptClassOf<T*>());
        return static_cast<T*>(object);
    }
};

TEST_F(GuiScriptState, AControlKeepsItsObjectWhileItAsksForTheSameType)
{
    DragState* drag = StateOf<DragState>(5);
    EXPECT_EQ(drag->m_Made, 1);
    EXPECT_EQ(StateOf<DragState>(5), drag);
    ScrollState* other = StateOf<ScrollState>(6);
    EXPECT_EQ(other->m_Made, 2);
    EXPECT_EQ(StateOf<DragState>(5), drag);

    // The objects are held for the run, not just until the next collection.
    drag->m_Made = 40;
    ScriptRuntime::Get().Collect();
    EXPECT_EQ(StateOf<DragState>(5), drag);
    EXPECT_EQ(drag->m_Made, 40);
    EXPECT_EQ(StateOf<ScrollState>(6), other);
}

TEST_F(GuiScriptState, ControlsSharingAnIdWithDifferentTypesReplaceEachOthersObject)
{
    DragState* drag = StateOf<DragState>(9);
    ScrollState* scroll = StateOf<ScrollState>(9);
    DragState* dragAgain = StateOf<DragState>(9);
    EXPECT_NE(dragAgain, drag);
    EXPECT_EQ(dragAgain->m_Made, 1);
    EXPECT_NE(StateOf<ScrollState>(9), scroll);
}

TEST_F(GuiScriptState, ANullTypeRaisesArgumentNull)
{
    const std::string raised = RaisedBy([] { GuiStateObjectCache::GetStateObject(nullptr, 1); });
    EXPECT_EQ(raised.substr(0, raised.find(':')), "System.ArgumentNullException");
}

TEST_F(GuiScriptState, TheSliderDispatchesMouseAndRepaintEventsOnly)
{
    using Action = GuiSliderHandler::Action;
    for (int32_t type = 0; type <= 16; ++type) {
        SCOPED_TRACE(type);
        const Action expected = type == 0   ? Action::kPress
                                : type == 1 ? Action::kRelease
                                : type == 3 ? Action::kDrag
                                : type == 7 ? Action::kRepaint
                                            : Action::kNone;
        EXPECT_EQ(GuiSliderHandler::ActionForEventType(type), expected);
    }
}

// Without both styles the event is not even looked at.
TEST_F(GuiScriptState, TheSliderReturnsItsValueWithoutStyles)
{
    ScriptObject* style = NewScriptObject<DragState>();
    const OrvaneEngine::Rect rect(0, 0, 110, 20);
    // A current event without a record: reading its type would raise.
    Event::s_Current = NewScriptObject<Event>();
    for (auto [track, thumb] : {std::pair{style, static_cast<ScriptObject*>(nullptr)},
                                std::pair{static_cast<ScriptObject*>(nullptr), style}}) {
        GuiSliderHandler slider(rect, 42.0f, 0.0f, 0.0f, 100.0f, track, thumb, true, 17);
        EXPECT_EQ(slider.Handle(), 42.0f);
    }
    // Nor without a current event.
    Event::s_Current = nullptr;
    GuiSliderHandler slider(rect, 42.0f, 0.0f, 0.0f, 100.0f, style, style, true, 17);
    EXPECT_EQ(slider.Handle(), 42.0f);
}

}  // namespace
