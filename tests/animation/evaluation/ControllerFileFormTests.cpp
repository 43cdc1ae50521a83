#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/ControllerTransfer.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "tests/animation/evaluation/TransferTestSupport.h"
#include "Tools/DataBuilder/ControllerBuilder.h"

using namespace gaitwork;

// Helpers in a namespace of their own: the folder's test files may share a unit.
namespace controller_file_form_tests {

using evaluation_test::Bytes;

Bytes WriteController(ControllerConstant& controller)
{
    return evaluation_test::Write(ControllerConstantTransfer{controller});
}

class ControllerFileFormTest : public ::testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
    memory::ChainedAllocator arena{4096};
};

// The data builder's controller: every name in the table of strings, one
// clip-list entry per leaf, leaves naming their positions.
TEST_F(ControllerFileFormTest, TheDataBuilderCompilesEveryPartOfADescription)
{
    CompiledController compiled;
    ASSERT_TRUE(CompileController(EveryPartControllerDescription({}), arena, compiled));
    const ControllerConstant& controller = *compiled.constant;
    ASSERT_EQ(controller.m_LayerCount, 2u);
    ASSERT_EQ(controller.m_StateMachineCount, 1u);
    const StateMachineConstant& machine = *controller.m_StateMachineArray[0];
    EXPECT_EQ(machine.m_MotionSetCount, 2u);
    ASSERT_EQ(machine.m_StateConstantCount, 3u);
    EXPECT_EQ(compiled.clips.size(), 6u);
    const StateConstant& jump = *machine.m_StateConstantArray[1];
    EXPECT_EQ(jump.m_PathID, ControllerNameId("Base Layer.Jump"));
    EXPECT_EQ(compiled.tos.at(jump.m_PathID), "Base Layer.Jump");
    EXPECT_EQ(compiled.tos.at(controller.m_Values->m_ValueArray[3].m_ID), "Jump");
    ASSERT_EQ(jump.m_BlendTreeCount, 2u);
    EXPECT_EQ(jump.m_LeafInfoArray[1].m_IndexOffset, 5u);
    EXPECT_EQ(jump.m_LeafInfoArray[1].m_IDArray[0], 5u);
    const StateConstant& idle = *machine.m_StateConstantArray[2];
    EXPECT_EQ(idle.m_BlendTreeConstantIndexArray[0], -1);
    EXPECT_EQ(idle.m_BlendTreeConstantCount, 0u);
    const LayerConstant& synced = *controller.m_LayerArray[1];
    ASSERT_FALSE(synced.m_SkeletonMask.IsNull());
    EXPECT_EQ(compiled.tos.at(synced.m_SkeletonMask->m_Data[1].m_PathHash), "Body/Head");
    EXPECT_GT(compiled.size, 0u);
}

TEST_F(ControllerFileFormTest, DescriptionsNamingWhatTheyLackAreNotCompiled)
{
    using Damage = void (*)(ControllerDescription&);
    const Damage damages[] = {
        [](ControllerDescription& d) { d.stateMachines[0].states[0].transitions[0].conditions[0].parameter = "None"; },
        [](ControllerDescription& d) { d.stateMachines[0].states[0].transitions[0].destination = 3; },
        [](ControllerDescription& d) { d.stateMachines[0].states[0].motions[0].thresholds.pop_back(); },
        [](ControllerDescription& d) { d.stateMachines[0].states[0].motions.resize(3); },
        [](ControllerDescription& d) { d.stateMachines[0].defaultState = 3; },
        [](ControllerDescription& d) { d.layers[1].stateMachine = 1; },
        [](ControllerDescription& d) { d.parameters[0].type = kPositionType; },
    };
    for (std::size_t i = 0; i < std::size(damages); ++i) {
        SCOPED_TRACE(i);
        ControllerDescription description = EveryPartControllerDescription({});
        damages[i](description);
        CompiledController compiled;
        EXPECT_FALSE(CompileController(description, arena, compiled));
        EXPECT_EQ(compiled.constant, nullptr);
        EXPECT_TRUE(compiled.tos.empty());
    }
}

} // namespace controller_file_form_tests
