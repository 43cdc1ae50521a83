/*
 * Tests the script side of a legacy animation state against the native state it points to. The
 * fixture builds a clip, initializes a state on it, and lets the tests obtain the script object
 * from that state. Values set through the callables are checked on the native state and read back
 * again. The last test releases the state and expects the surviving script object to raise on use.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace OrvaneEngine {
// The script state as the engine sees it: a holder of one native state.
struct AnimationState : ScriptObject {
    // Points at the state itself, not at a copy, which is why writes through the callables show up
    // in the native object.
    void* m_Ptr;
};
}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::AnimationState, System::Object, PRIVATE_FIELD(m_Ptr));

namespace animation_state_bindings_tests {

// The caller must name the registered function's exact signature, as the cast verifies nothing. A
// missing callable is recorded as a failure, but the null pointer is still returned.
template <class Signature>
Signature* Row(const char* member)
{
    const std::string name = std::string("OrvaneEngine.AnimationState::") + member;
    ScriptCallableFunction function = ResolveScriptCallable(name.c_str());
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Signature*>(function);
}

float GetFloat(ScriptObject* holder, const char* member) { return Row<float(ScriptObject*)>(member)(holder); }
void SetFloat(ScriptObject* holder, const char* member, float value)
{
    Row<void(ScriptObject*, float)>(member)(holder, value);
}

class AnimationStateRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
        FloatCurve curve;
        curve.curve.AddKey(Keyframe(0.0f, 0.0f));
        // The last key sets the clip's length, so 2.5 is what get_length must report later.
        curve.curve.AddKey(Keyframe(2.5f, 1.0f));
        clip->GetFloatCurves().push_back(curve);
        clip->OnAwake(0);
        state.Init(CoreString("wave"), clip, AnimationState::kRepeat, false, 0.0);
    }
    void TearDown() override
    {
        // The state was initialized with the clip, so it is released while the clip still exists.
        // In the release test this is the second Release on the same state, which must be
        // harmless.
        state.Release();
        DestroyObjectAndFree(clip);
    }

    AnimationClip* clip = nullptr;
    AnimationState state;
};

TEST_F(AnimationStateRows, AStateHandsOutOneScriptObjectWhileItLives)
{
    ScriptObject* first = state.GetScriptObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(state.GetScriptObject(), first);
    EXPECT_EQ(static_cast<OrvaneEngine::AnimationState*>(first)->m_Ptr, &state);
    EXPECT_NE(state.GetScriptHandle(), 0u);
}

TEST_F(AnimationStateRows, TheRowsReadAndWriteTheNativeState)
{
    ScriptObject* holder = state.GetScriptObject();
    SetFloat(holder, "set_time", 3.0f);
    EXPECT_EQ(state.GetTime(), 3.0f);
    // The state repeats over a clip 2.5 long, so time 3.0 wraps to 3.0 - 2.5 = 0.5, while get_time
    // still reports the unwrapped 3.0.
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.5f);
    EXPECT_EQ(GetFloat(holder, "get_time"), 3.0f);
    SetFloat(holder, "set_speed", -2.0f);
    EXPECT_EQ(state.GetSpeed(), -2.0f);
    EXPECT_EQ(GetFloat(holder, "get_speed"), -2.0f);
    EXPECT_EQ(GetFloat(holder, "get_length"), 2.5f);
    EXPECT_EQ(ScriptStringToUtf8(Row<ScriptString*(ScriptObject*)>("get_name")(holder)), "wave");
}

TEST_F(AnimationStateRows, AReleasedStatesScriptObjectRaisesGetRef)
{
    ScriptObject* holder = state.GetScriptObject();
    // Keeps the script object alive across the release, so the calls below reach a valid object
    // whose native state is gone. The handle must be freed at the end.
    uint32_t keep = ScriptApi::NewStrongHandle(holder);
    state.Release();
    EXPECT_EQ(state.GetScriptHandle(), 0u);
    const std::string raised = "System.NullReferenceException:GetRef";
    EXPECT_EQ(RaisedBy([&] { GetFloat(holder, "get_time"); }), raised);
    EXPECT_EQ(RaisedBy([&] { SetFloat(holder, "set_speed", 1.0f); }), raised);
    EXPECT_EQ(RaisedBy([&] { Row<ScriptString*(ScriptObject*)>("get_name")(holder); }), raised);
    // A null holder must raise the same text as a released one.
    EXPECT_EQ(RaisedBy([&] { GetFloat(nullptr, "get_length"); }), raised);
    ScriptApi::FreeHandle(keep);
}

}  // namespace animation_state_bindings_tests
