/*
 * Exercises user authorization requests through one process-wide state that holds the granted
 * modes as bits, a pending mode, a pending operation and a dialog. A granted reply adds the
 * pending mode to the granted ones; with either answer the request is cleared and the operation
 * resumed and released. The dialog update then removes a dialog that no request needs. The first
 * test reads the start values, so it has to run before others change them.
 */
#include "Runtime/core/utility/UserAuthorization.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/bundles/AsyncOperation.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

// An operation that records when it resumes and when it is deleted.
class RecordedOperation : public AsyncOperation {
public:
    // The operation passes itself as the callback's argument. The log is held by reference and
    // written by the destructor too, so it must outlive the operation.
    explicit RecordedOperation(std::vector<const char*>& log) : m_Log(log)
    {
        SetWaitingCoroutine([](void* self) { static_cast<RecordedOperation*>(self)->m_Log.push_back("resumed"); },
                            this);
    }

protected:
    // Protected, so a test cannot delete the operation directly; it goes away when the last
    // reference is dropped.
    ~RecordedOperation() override { m_Log.push_back("deleted"); }

private:
    std::vector<const char*>& m_Log;
};

TEST(UserAuthorization, StartsWithBothModesGrantedAndNothingPending)
{
    const UserAuthorizationState& state = GetUserAuthorizationState();
    EXPECT_EQ(3, state.grantedModes);
    EXPECT_EQ(0, state.pendingMode);
    EXPECT_EQ(nullptr, state.pendingOperation);
    EXPECT_EQ(0, state.dialog.GetInstanceID());
}

TEST(UserAuthorization, AReplyGrantsThePendingModeOnlyWhenGranted)
{
    struct Case {
        bool granted;
        int32_t expectedModes;
    };
    // The modes combine as bits: 3 | 4 is 7 when granted, while a refusal leaves 3. The pending
    // mode is cleared in both cases.
    for (const Case& c : {Case{true, 0x7}, Case{false, 0x3}}) {
        UserAuthorizationState& state = GetUserAuthorizationState();
        state.grantedModes = 3;
        state.pendingMode = 4;
        ReplyToUserAuthorizationRequest(c.granted, true);
        EXPECT_EQ(c.expectedModes, state.grantedModes);
        EXPECT_EQ(0, state.pendingMode);
    }
}

TEST(UserAuthorization, AReplyResumesAndReleasesThePendingOperationOnce)
{
    std::vector<const char*> log;
    UserAuthorizationState& state = GetUserAuthorizationState();
    state.pendingMode = 1;
    // The state takes over the reference the new operation starts with, so the reply's release is
    // the last one and deletes it.
    state.pendingOperation = new RecordedOperation(log);
    ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ((std::vector<const char*>{"resumed", "deleted"}), log);
    EXPECT_EQ(nullptr, state.pendingOperation);
    ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ(2u, log.size());
}

TEST(UserAuthorization, AnOperationHeldElsewhereOutlivesTheReply)
{
    std::vector<const char*> log;
    auto* operation = new RecordedOperation(log);
    // This second reference belongs to the test. The reply drops the state's own, which leaves a
    // count of 1.
    operation->Retain();
    GetUserAuthorizationState().pendingOperation = operation;
    ReplyToUserAuthorizationRequest(false, false);
    EXPECT_EQ((std::vector<const char*>{"resumed"}), log);
    EXPECT_EQ(1, operation->GetReferenceCount());
    operation->ResumeWaitingCoroutine();  // a continuation runs once only
    operation->DropReference();
    EXPECT_EQ((std::vector<const char*>{"resumed", "deleted"}), log);
}

TEST(UserAuthorization, TheScriptSideSeesThePendingModeAndReplies)
{
    RegisterAllScriptCallables();
    ScriptCallable<int32_t()> getMode("OrvaneEngine.Application::GetUserAuthorizationRequestMode_Internal()");
    // Booleans cross the script boundary as 32-bit integers, so 1 and 0 stand for true and false.
    ScriptCallable<void(int32_t, int32_t)> reply(
        "OrvaneEngine.Application::ReplyToUserAuthorizationRequest(System.Boolean,System.Boolean)");
    UserAuthorizationState& state = GetUserAuthorizationState();
    EXPECT_EQ(0, getMode());
    // With no mode granted beforehand, the 2 checked below can only come from the reply.
    state.grantedModes = 0;
    state.pendingMode = 2;
    EXPECT_EQ(2, getMode());
    reply(1, 0);
    EXPECT_EQ(2, state.grantedModes);
    EXPECT_EQ(0, getMode());
}

class UserAuthorizationDialog : public ::testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }
};

TEST_F(UserAuthorizationDialog, WithoutARequestTheDialogIsDestroyed)
{
    GameObject* dialog = CreateGameObject("Authorization", {});
    // The ID is taken now because the dialog pointer is not valid after the update destroys the
    // object.
    const InstanceID id = dialog->GetInstanceID();
    UserAuthorizationState& state = GetUserAuthorizationState();
    // No pending mode is set here; the test relies on it being 0, the start value and what a reply
    // leaves.
    state.dialog = PPtr<GameObject>(dialog);
    UpdateUserAuthorizationDialog();
    EXPECT_EQ(nullptr, Object::FindInstanceID(id));
    EXPECT_EQ(0, state.dialog.GetInstanceID());
    UpdateUserAuthorizationDialog();  // nothing left to destroy
}

TEST_F(UserAuthorizationDialog, WhileARequestIsPendingTheDialogStays)
{
    GameObject* dialog = CreateGameObject("Authorization", {});
    UserAuthorizationState& state = GetUserAuthorizationState();
    state.dialog = PPtr<GameObject>(dialog);
    state.pendingMode = 1;
    UpdateUserAuthorizationDialog();
    EXPECT_EQ(dialog, Object::FindInstanceID(dialog->GetInstanceID()));
    EXPECT_EQ(dialog->GetInstanceID(), state.dialog.GetInstanceID());
}

TEST_F(UserAuthorizationDialog, ADialogDestroyedElsewhereIsForgotten)
{
    GameObject* dialog = CreateGameObject("Authorization", {});
    UserAuthorizationState& state = GetUserAuthorizationState();
    state.dialog = PPtr<GameObject>(dialog);
    // The state still holds the dialog's ID although the object is gone; the update has to reset
    // it to 0.
    DestroyObjectChecked(dialog, false);
    UpdateUserAuthorizationDialog();
    EXPECT_EQ(0, state.dialog.GetInstanceID());
}

}  // namespace
