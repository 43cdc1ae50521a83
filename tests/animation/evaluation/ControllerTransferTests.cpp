#include <string>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/AvatarTransfer.h"
#include "Runtime/animation/evaluation/ControllerTransfer.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/FieldRenameRegistry.h"

using namespace gaitwork;

namespace {

// The constants' old field names are known once the runtime has started,
// before any class is initialised.
TEST(ConstantRenameTest, TheRuntimeStartRecordsTheConstantsOldFieldNames)
{
    GetAllocationManager().ThreadInitialize();
    RunRuntimeInitCallbacks();
    ASSERT_NE(GetFieldRenameRegistry(), nullptr);
    struct Case {
        const char* block;
        const char* oldName;
        const char* newName;
    };
    const Case cases[] = {
        {"AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"},
        {"AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose"},
        {"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
        {"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
        {"StateConstant", "m_ID", "m_PathID"},
    };
    for (const Case& c : cases) {
        const char* renamed = GetFieldRenameRegistry()->FindNewName(c.block, c.oldName);
        ASSERT_NE(renamed, nullptr) << c.block << "." << c.oldName;
        EXPECT_EQ(std::string(renamed), c.newName);
    }
    // Registering again records nothing new.
    const std::size_t entries = GetFieldRenameRegistry()->Entries().size();
    RegisterAvatarConstantRenames();
    RegisterControllerConstantRenames();
    RegisterStateConstantRenames();
    EXPECT_EQ(GetFieldRenameRegistry()->Entries().size(), entries);
    RunRuntimeCleanupCallbacks();
}

} // namespace
