/*
 * Checks the order of steps inside SetEvent: a script callback makes the master event current, and
 * only then is the native event copied into the state. The callback logs the type it finds, so the
 * order can be read from the log.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/IMGUI/GUIState.h"
#include "tests/scripthost/ScriptComponentTestSupport.h"

namespace OrvaneEngine {

// The script event class: records the current native event's type when the
// engine makes the master event current.
struct Event : Object {
    static void Internal_MakeMasterEventCurrent()
    {
        ScriptLog().push_back("master " + std::to_string(GetGUIState().currentEvent->type));
    }
};

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Event, OrvaneEngine::Object, METHOD(Internal_MakeMasterEventCurrent));

TEST(GUIStateEventTest, SettingAnEventMakesTheMasterEventCurrentThenCopiesIt)
{
    StartSceneRuntime();
    StartScriptHost();
    CreateGUIState();
    GUIState& state = GetGUIState();
    GUIInputEvent event;
    event.type = GUIInputEvent::kMouseUp;
    event.SetCommandName("Paste");
    state.SetEvent(event);
    ASSERT_EQ(ScriptLog().size(), 1u);
    // The type kIgnore is the one from before the copy; kMouseUp here would mean the copy came
    // first.
    EXPECT_EQ(ScriptLog()[0], "master " + std::to_string(GUIInputEvent::kIgnore));
    EXPECT_EQ(state.currentEvent->type, GUIInputEvent::kMouseUp);
    EXPECT_STREQ(state.currentEvent->GetCommandName(), "Paste");
    // The copy keeps its name in storage of its own.
    EXPECT_NE(state.currentEvent->commandName, event.commandName);
    DestroyGUIState();
}
