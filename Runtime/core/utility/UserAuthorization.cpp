#include "Runtime/core/utility/UserAuthorization.h"

#include "Runtime/bundles/AsyncOperation.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptBehaviour.h"

UserAuthorizationState& GetUserAuthorizationState()
{
    static UserAuthorizationState state;
    return state;
}

void ReplyToUserAuthorizationRequest(bool granted, bool /*remember*/)
{
    UserAuthorizationState& state = GetUserAuthorizationState();
    if (granted)
        state.grantedModes |= state.pendingMode;
    state.pendingMode = 0;
    // The field is cleared before the coroutine runs, so code it resumes sees
    // no request pending.
    AsyncOperation* operation = state.pendingOperation;
    state.pendingOperation = nullptr;
    if (operation != nullptr) {
        operation->ResumeWaitingCoroutine();
        operation->DropReference();
    }
}

void UpdateUserAuthorizationDialog()
{
    UserAuthorizationState& state = GetUserAuthorizationState();
    if (state.pendingMode != 0)
        return;
    GameObject* dialog = state.dialog.Resolve();
    state.dialog = PPtr<GameObject>();
    if (dialog != nullptr)
        DestroyObjectChecked(dialog, false);
}

ScriptBehaviour* GetUserAuthorizationDialog()
{
    UserAuthorizationState& state = GetUserAuthorizationState();
    if (state.pendingMode == 0) {
        UpdateUserAuthorizationDialog();
        return nullptr;
    }
    GameObject* dialog = state.dialog.Resolve();
    if (dialog == nullptr) {
        constexpr uint32_t kHideInHierarchy = 1;
        dialog = CreateGameObjectWithHideFlags("", true, kHideInHierarchy, {"Transform", "UserAuthorizationDialog"});
        state.dialog = PPtr<GameObject>(dialog);
    }
    if (dialog == nullptr)
        return nullptr;
    return static_cast<ScriptBehaviour*>(
        DynamicCastToScriptBehaviour(dialog->QueryComponentDerived(ClassIDs::ScriptBehaviour)));
}
