#include <gtest/gtest.h>

#include <cstdint>

#include "BindingTestSupport.h"
#include "Runtime/bundles/AsyncOperation.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

// An operation whose completion the test decides; it counts its deletion.
class ControlledOperation : public AsyncOperation {
public:
    explicit ControlledOperation(int& deletions) : m_Deletions(deletions) {}
    bool IsDone() const override { return done; }
    bool done = false;

protected:
    ~ControlledOperation() override { ++m_Deletions; }

private:
    int& m_Deletions;
};

bool IsDone(OrvaneEngine::AsyncOperation* wrapper)
{
    static ScriptCallable<int32_t(ScriptObject*)> call("OrvaneEngine.AsyncOperation::get_isDone()");
    return call(wrapper) != 0;
}

void InternalDestroy(OrvaneEngine::AsyncOperation* wrapper)
{
    static ScriptCallable<void(ScriptObject*)> call("OrvaneEngine.AsyncOperation::InternalDestroy()");
    call(wrapper);
}

// A script AsyncOperation holding the operation's first reference, made the
// way the engine hands one out: no constructor run, the pointer field set.
class AsyncOperationBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime();
        RegisterScriptCallablesWithModules();
        operation = new ControlledOperation(deletions);
        wrapper = NewScriptObject<OrvaneEngine::AsyncOperation>();
        wrapper->m_Ptr = operation;
    }

    int deletions = 0;
    ControlledOperation* operation = nullptr;
    OrvaneEngine::AsyncOperation* wrapper = nullptr;
};

}  // namespace

TEST_F(AsyncOperationBindings, IsDoneAsksTheOperation)
{
    EXPECT_FALSE(IsDone(wrapper));
    operation->done = true;
    EXPECT_TRUE(IsDone(wrapper));
    InternalDestroy(wrapper);
    EXPECT_EQ(deletions, 1);
}

TEST_F(AsyncOperationBindings, DestroyGivesBackTheWrappersReferenceExactlyOnce)
{
    operation->Retain();  // the loading queue's reference
    InternalDestroy(wrapper);
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    EXPECT_EQ(deletions, 0);

    // The wrapper no longer reaches the operation: a second release or a
    // query raises instead of touching the other holder's reference.
    EXPECT_EQ(wrapper->m_Ptr, nullptr);
    EXPECT_EQ(RaisedBy([&] { InternalDestroy(wrapper); }), "System.NullReferenceException:GetRef");
    EXPECT_EQ(RaisedBy([&] { IsDone(wrapper); }), "System.NullReferenceException:GetRef");
    EXPECT_EQ(operation->GetReferenceCount(), 1);

    operation->DropReference();
    EXPECT_EQ(deletions, 1);
}

TEST_F(AsyncOperationBindings, ANullOrEmptyWrapperRaisesGetRef)
{
    auto* empty = NewScriptObject<OrvaneEngine::AsyncOperation>();
    for (OrvaneEngine::AsyncOperation* holder : {static_cast<OrvaneEngine::AsyncOperation*>(nullptr), empty})
    {
        EXPECT_EQ(RaisedBy([&] { IsDone(holder); }), "System.NullReferenceException:GetRef");
        EXPECT_EQ(RaisedBy([&] { InternalDestroy(holder); }), "System.NullReferenceException:GetRef");
    }
    InternalDestroy(wrapper);
    EXPECT_EQ(deletions, 1);
}
