#include "Tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/ObjectFile.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/scene/GameObject.h"
#include "TemporaryFolder.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

TEST(DataBuilderTest, DemoDataHoldsTheGlobalManagersAndLevelZeroAndLoadsBack)
{
    StartObjectRuntime();
    InitializeManagerClassIDs();
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(BuildDemoData(folder.Path(), error)) << error;

    // Read back through a fresh persistent manager, as the player does.
    PathNamePersistentManager manager;
    SetPersistentManagerInstance(&manager);
    manager.RemapPathName("mainData", (folder.Path() + "/mainData").c_str());
    ASSERT_NE(manager.GetObjectFile("mainData"), nullptr);
    LabeledArray<int32_t> localIDs{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
    manager.CollectLoadableLocalIDs("mainData", localIDs);
    int managers = 0;
    std::vector<int32_t> gameObjectLocalIDs;
    for (int32_t localID : localIDs) {
        const ClassID classID = manager.ClassIDAtPath("mainData", localID);
        managers += Object::IsDerivedFrom(classID, ClassIDs::GlobalGameManager) ? 1 : 0;
        if (classID == ClassIDs::GameObject)
            gameObjectLocalIDs.push_back(localID);
    }
    // The demo script's game object and a looping particle system.
    ASSERT_EQ(gameObjectLocalIDs.size(), 2u);
    EXPECT_GT(managers, 0);
    EXPECT_EQ(PreloadSettingsManagers("mainData"), "");
    EXPECT_EQ(LoadGlobalManagers("mainData"), "");
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot) {
        if (GetManagerSlotTable().GetClassID(slot) >= 0) {
            EXPECT_NE(ManagerFromSlot(slot), nullptr) << slot;
        }
    }
    std::set<std::string> names;
    for (int32_t localID : gameObjectLocalIDs) {
        auto* go = PPtr<GameObject>::Resolve(manager.InstanceIDForPathAndLocalID("mainData", localID));
        ASSERT_NE(go, nullptr);
        names.insert(go->GetName());
    }
    EXPECT_EQ(names, (std::set<std::string>{"Demo", "Sparks"}));
    SetPersistentManagerInstance(nullptr);
}

}  // namespace
