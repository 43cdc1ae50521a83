#include "Tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <string>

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
    int gameObjects = 0;
    int32_t gameObjectLocalID = 0;
    for (int32_t localID : localIDs) {
        const ClassID classID = manager.ClassIDAtPath("mainData", localID);
        managers += Object::IsDerivedFrom(classID, ClassIDs::GlobalGameManager) ? 1 : 0;
        if (classID == ClassIDs::GameObject) {
            ++gameObjects;
            gameObjectLocalID = localID;
        }
    }
    EXPECT_EQ(gameObjects, 1);
    EXPECT_GT(managers, 0);
    EXPECT_EQ(PreloadSettingsManagers("mainData"), "");
    EXPECT_EQ(LoadGlobalManagers("mainData"), "");
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot) {
        if (GetManagerSlotTable().GetClassID(slot) >= 0) {
            EXPECT_NE(ManagerFromSlot(slot), nullptr) << slot;
        }
    }
    auto* demo = PPtr<GameObject>::Resolve(manager.InstanceIDForPathAndLocalID("mainData", gameObjectLocalID));
    ASSERT_NE(demo, nullptr);
    EXPECT_STREQ(demo->GetName(), "Demo");
    SetPersistentManagerInstance(nullptr);
}

}  // namespace
