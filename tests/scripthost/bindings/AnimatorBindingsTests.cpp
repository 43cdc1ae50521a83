// The script Animator's rows over an animator bound to a small controller.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Tools/DataBuilder/AnimatorControllerBuilder.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "tests/animation/animator/BoundAnimatorSupport.h"
#include "tests/core/memory/LogCapture.h"

namespace animator_bindings_tests {

// Takes the full callable name, class included, because the tests reach more than one script
// class. The signature must match the registered function, since the cast is unchecked, and a
// failed lookup returns null after recording the failure.
template <class Signature>
Signature* Row(const char* name)
{
    ScriptCallableFunction function = ResolveScriptCallable(name);
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Signature*>(function);
}

// Passes null through as a null script string, so tests can tell a missing string from an empty
// one.
ScriptString* Text(const char* text) { return text != nullptr ? ScriptApi::NewStringUtf8(text) : nullptr; }

int32_t Hash(const char* text) { return Row<int32_t(ScriptString*)>("OrvaneEngine.Animator::StringToHash")(Text(text)); }

// Builds a controller with one layer, one state machine and two states, then binds an animator to
// it. The tests call the callables with the animator's script object and check the results in the
// bound evaluation memory, in captured log entries or through other callables.
class AnimatorRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        ControllerDescription description;
        // One trigger and one float, so tests have a parameter that accepts trigger calls and one
        // whose type must be refused.
        description.parameters = {{"Jump", gaitwork::kTriggerType, 0.0f}, {"Speed", gaitwork::kFloatType, 0.0f}};
        ControllerStateDescription idle;
        idle.name = "Idle";
        ControllerStateDescription run;
        run.name = "Run";
        ControllerStateMachineDescription base;
        base.name = "Base";
        // Idle comes first and is the state the animator is in before any play request is
        // evaluated.
        base.states = {idle, run};
        description.stateMachines = {base};
        description.layers = {ControllerLayerDescription{}};
        made = bound_animator_support::MakeBoundAnimator(description);
        animator = made.animator;
        controller = made.controller;
        self = Script(animator);
        ASSERT_NE(self, nullptr);
    }
    void TearDown() override { made.Destroy(); }
    // Reads the evaluation memory directly, bypassing the callables under test. Triggers are kept
    // among the bool values, and "Jump" is the sole parameter of that kind, so its index is 0.
    bool Jump() { return animator->GetBound().memory->m_ControllerMemory->m_Values->m_BoolValues[0]; }

    bound_animator_support::BoundAnimator made;
    AnimatorController* controller = nullptr;
    Animator* animator = nullptr;
    ScriptObject* self = nullptr;
};

TEST_F(AnimatorRows, NamesHashAsTheirCrc32)
{
    // The callable returns a signed value; the cast allows comparison with the unsigned checksum.
    EXPECT_EQ(static_cast<uint32_t>(Hash("abc")), 0x352441C2u);
    // The CRC-32 of no bytes is 0, and a null string must give the same result instead of raising.
    EXPECT_EQ(Hash(""), 0);
    EXPECT_EQ(Hash(nullptr), 0);
}

TEST_F(AnimatorRows, TheSettersSetByNameAndWarnOfWhatTheyRefuse)
{
    LogCapture log;
    Row<void(ScriptObject*, ScriptString*)>("OrvaneEngine.Animator::SetTriggerString")(self, Text("Jump"));
    EXPECT_TRUE(Jump());
    Row<void(ScriptObject*, ScriptString*)>("OrvaneEngine.Animator::ResetTriggerString")(self, Text("Jump"));
    EXPECT_FALSE(Jump());
    // The bool setter is used on a trigger parameter on purpose: it must take effect and log
    // nothing.
    Row<void(ScriptObject*, ScriptString*, int32_t)>("OrvaneEngine.Animator::SetBoolString")(self, Text("Jump"), 1);
    EXPECT_TRUE(Jump());
    // Checked before the refused calls, so the two entries counted later can come from those calls
    // alone.
    EXPECT_TRUE(LogCapture::Entries().empty());

    Row<void(ScriptObject*, ScriptString*, int32_t)>("OrvaneEngine.Animator::SetBoolString")(self, Text("Nitro"), 1);
    Row<void(ScriptObject*, ScriptString*)>("OrvaneEngine.Animator::SetTriggerString")(self, Text("Speed"));
    // Fatal, because the lines below index the entries. An unknown name and a known name of the
    // wrong type must give different messages.
    ASSERT_EQ(LogCapture::Entries().size(), 2u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "Parameter 'Nitro' does not exist.");
    EXPECT_EQ(LogCapture::Entries()[1].message, "Parameter type 'Speed' does not match.");
    EXPECT_EQ(LogCapture::Entries()[1].type, LogType::Warning);
}

TEST_F(AnimatorRows, PlayTakesTheStateBeforeTheLayerAndStateInfoIsZeroWhereNoStateIs)
{
    // State hash and layer are both 32-bit integers, so swapping them would still compile; the
    // checks on the stored request are what catch a wrong order.
    Row<void(ScriptObject*, int32_t, int32_t, float)>("OrvaneEngine.Animator::Play")(self, Hash("Run"), 0, 0.5f);
    // The request for layer 0 is inspected before any evaluation, while it is still waiting in the
    // input.
    const gaitwork::GotoStateInfo& request = animator->GetBound().avatarInput->m_GotoStateInfos[0];
    EXPECT_EQ(request.m_StateID, static_cast<uint32_t>(Hash("Run")));
    EXPECT_EQ(request.m_NormalizedTime, 0.5f);

    auto* info = Row<AnimatorStateInfo(ScriptObject*, int32_t)>("OrvaneEngine.Animator::GetCurrentAnimatorStateInfo");
    // No update has run, so the current state is still Idle despite the request. The path hash
    // covers the state machine name, a dot and the state name.
    EXPECT_EQ(info(self, 0).statePathHash, Hash("Base.Idle"));
    LogCapture log;
    // The controller has one layer, so index 3 is out of range and must yield a zeroed result
    // rather than an exception.
    const AnimatorStateInfo none = info(self, 3);
    EXPECT_EQ(none.stateNameHash, 0);
    EXPECT_EQ(none.statePathHash, 0);
    EXPECT_EQ(none.stateTime, 0.0f);
    EXPECT_EQ(none.stateDuration, 0.0f);
    EXPECT_EQ(none.tagHash, 0);
    EXPECT_EQ(none.loops, 0);
}

TEST_F(AnimatorRows, TheControllerAndClipsComeBackAsTheirScriptObjects)
{
    ScriptObject* wrapper =
        Row<ScriptObject*(ScriptObject*)>("OrvaneEngine.Animator::get_runtimeAnimatorController")(self);
    EXPECT_EQ(wrapper, Script(controller));
    // Takes an instance ID and no script object, so it is called without the animator.
    auto* clip = Row<ScriptObject*(int32_t)>("OrvaneEngine.AnimationInfo::ClipInstanceToScriptingObject");
    EXPECT_EQ(clip(0), nullptr);
    // This ID belongs to an existing object of another type, so finding an object is not enough:
    // it must also be a clip.
    EXPECT_EQ(clip(controller->GetInstanceID()), nullptr) << "not a clip";
}

TEST_F(AnimatorRows, UpdateEvaluatesNowAndTakesThePlayRequest)
{
    // Layer -1 names no particular layer; the request must still reach layer 0, where "Run" is
    // defined.
    Row<void(ScriptObject*, int32_t, int32_t, float)>("OrvaneEngine.Animator::Play")(self, Hash("Run"), -1, 0.0f);
    // Without this evaluation the request would stay pending and the current state would remain
    // Idle.
    Row<void(ScriptObject*, float)>("OrvaneEngine.Animator::Update")(self, 0.1f);
    auto* info = Row<AnimatorStateInfo(ScriptObject*, int32_t)>("OrvaneEngine.Animator::GetCurrentAnimatorStateInfo");
    // Compares the hash of the bare state name, not of the path that includes the state machine.
    EXPECT_EQ(info(self, 0).stateNameHash, Hash("Run"));
}

TEST_F(AnimatorRows, AScriptObjectWithoutAnimatorRaises)
{
    // Nothing follows the colon because this exception carries an empty message.
    const std::string raised = "System.NullReferenceException:";
    EXPECT_EQ(RaisedBy([] { Row<void(ScriptObject*, float)>("OrvaneEngine.Animator::Update")(nullptr, 0.1f); }),
              raised);
    // Both arguments are null here, and the missing animator must still be reported in the same
    // way.
    EXPECT_EQ(RaisedBy([] {
                  Row<void(ScriptObject*, ScriptString*)>("OrvaneEngine.Animator::SetTriggerString")(nullptr, nullptr);
              }),
              raised);
}

}  // namespace animator_bindings_tests
