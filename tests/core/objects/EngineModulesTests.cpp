/*
 * Tests the table of engine modules, which the class and script-binding runs go through to call
 * each module's registration functions. An empty table fills itself with the seven built-in
 * modules on its first run. If a module was registered before that, the table keeps only that
 * module.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/EngineModules.h"
#include "core/memory/LogCapture.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

// Receives 1 from the class callback and 2 from the binding callback.
std::vector<int> g_ModuleCalls;

void CustomClasses() { g_ModuleCalls.push_back(1); }
void CustomBindings() { g_ModuleCalls.push_back(2); }

}  // namespace

TEST(EngineModulesTest, TheSevenModulesRegisterOnFirstUseInTheirOrder)
{
    StartObjectRuntime(false);
    EXPECT_TRUE(EngineModuleTable().empty());
    // Starting with the binding run shows that filling the table doesn't depend on the class run.
    RunModuleScriptBindingRegistrations();
    const std::vector<EngineModuleCallback> expected = {
        RegisterNavigationModuleClasses, RegisterAnimationModuleClasses, RegisterPhysicsModuleClasses,
        RegisterTerrainModuleClasses,    RegisterPhysics2DModuleClasses, RegisterAudioModuleClasses,
        RegisterCanvasModuleClasses,
    };
    ASSERT_EQ(EngineModuleTable().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(EngineModuleTable()[i].registerClasses, expected[i]) << i;

    // The script-binding run registered no class; the class run does, once.
    EXPECT_EQ(GetClassRegisterCallback(ClassIDs::Rigidbody), nullptr);
    LogCapture log;
    RunModuleClassRegistrations();
    // The second run finds the table filled and must not append the modules again.
    EXPECT_EQ(EngineModuleTable().size(), expected.size());
    EXPECT_NE(GetClassRegisterCallback(ClassIDs::Rigidbody), nullptr);
    EXPECT_NE(GetClassRegisterCallback(ClassIDs::TerrainData), nullptr);
    EXPECT_EQ(GetClassRegisterCallback(ClassIDs::Transform), nullptr) << "core classes are not a module's";
    EXPECT_TRUE(LogCapture::Entries().empty());
}

TEST(EngineModulesTest, AModuleRegisteredFirstKeepsTheTableFromFillingItself)
{
    RegisterEngineModuleCallbacks(CustomClasses, CustomBindings);
    RunModuleClassRegistrations();
    RunModuleScriptBindingRegistrations();
    EXPECT_EQ(EngineModuleTable().size(), 1u);
    // Each run calls only its own kind of callback, so the order matches the two calls above.
    EXPECT_EQ(g_ModuleCalls, (std::vector<int>{1, 2}));
}
