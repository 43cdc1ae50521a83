// orvane-test: game-scripts
// The script manager awakened over the engine's script API and the game's
// scripts, as the player and the data builder start it.
#include <gtest/gtest.h>

#include <string>

#include "ConsoleCapture.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "scene/GameObjectTestSupport.h"

namespace GameScriptsStartupTests {

// What the manager's awakening writes to the console.
std::string AwakeLog(ScriptingManager& manager)
{
    ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
    names.emplace_back("OrvaneEngine.dll");
    names.emplace_back("GameScripts.dll");
    manager.SetAssemblyNames(names);
    ConsoleCapture capture;
    manager.OnAwake(1);
    return ConsoleCapture::Text();
}

TEST(GameScriptsStartup, ReportsNoCommonClassOrMethodMissing)
{
    StartSceneRuntime();
    ScriptApi::CurrentDomain();
    auto* manager = CreateSceneObject<ScriptingManager>(ClassIDs::ScriptingManager);

    const std::string log = AwakeLog(*manager);

    EXPECT_EQ(log.find("Unable to find"), std::string::npos) << log;
    const CommonScriptClasses& common = manager->GetCommonClasses();
    EXPECT_NE(common.iDisposableDispose, nullptr);
    // The text generator and the records it hands back.
    EXPECT_NE(common.textGenerator, nullptr);
    EXPECT_NE(common.uiCharInfo, nullptr);
    EXPECT_NE(common.uiLineInfo, nullptr);
    // The GUI event the engine makes current before each dispatch.
    EXPECT_NE(common.event, nullptr);
    EXPECT_NE(common.eventSecondEntry, nullptr);
    EXPECT_NE(common.makeMasterEventCurrent, nullptr);
    // The GUI style and the offsets it hands out.
    EXPECT_NE(common.guiStyle, nullptr);
    EXPECT_NE(common.rectOffset, nullptr);
    // The methods that frame every GUI pass.
    EXPECT_NE(common.beginGUI, nullptr);
    EXPECT_NE(common.endGUI, nullptr);
    EXPECT_NE(common.endGUIFromException, nullptr);
    // The window callback the engine calls for every window and event.
    EXPECT_NE(common.callGUIWindowDelegate, nullptr);
    // Fonts, gradients and the stack-trace texts.
    EXPECT_NE(common.characterInfo, nullptr);
    EXPECT_NE(common.fontInvokeTextureRebuilt, nullptr);
    EXPECT_NE(common.gradient, nullptr);
    EXPECT_NE(common.gradientColorKey, nullptr);
    EXPECT_NE(common.gradientAlphaKey, nullptr);
    EXPECT_NE(common.extractStackTrace, nullptr);
    EXPECT_NE(common.extractStringFromExceptionInternal, nullptr);
    EXPECT_NE(common.postprocessStacktrace, nullptr);
    EXPECT_NE(common.setProjectFolder, nullptr);
    // The default skin's class, a scriptable object of the engine's image.
    ScriptClass* skin = ScriptApi::ClassFromName(ScriptApi::ClassImage(common.scriptableObject), "OrvaneEngine",
                                                 "GUISkin");
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(ScriptApi::ClassIsSubclassOf(skin, common.scriptableObject));
}

}  // namespace GameScriptsStartupTests
