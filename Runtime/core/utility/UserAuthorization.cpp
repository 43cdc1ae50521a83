#include "Runtime/core/utility/UserAuthorization.h"

#include "Runtime/bundles/AsyncOperation.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptingManager.h"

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

namespace {

constexpr const char* kDialogClassName = "UserAuthorizationDialog";

// The dialog's script is a built-in asset, which no level lists: once the
// built-in table is filled it is loaded and made known by its class name,
// unless a script of that name is known already.
void RegisterBuiltinDialogScript()
{
    ScriptingManager* manager = FindScriptingManager();
    if (manager == nullptr || manager->FindScriptAssetByClassName(kDialogClassName) != nullptr ||
        !BuiltinResourcesInstance().IsFilled())
        return;
    if (Object* script = BuiltinResourcesInstance().Get(ClassIDs::ScriptAsset, kDialogClassName))
        manager->RegisterScriptAsset(PPtr<ScriptAsset>(static_cast<ScriptAsset*>(script)));
}

}  // namespace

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
        RegisterBuiltinDialogScript();
        dialog = CreateGameObjectWithHideFlags("", true, kHideInHierarchy, {"Transform", kDialogClassName});
        state.dialog = PPtr<GameObject>(dialog);
    }
    if (dialog == nullptr)
        return nullptr;
    return static_cast<ScriptBehaviour*>(
        DynamicCastToScriptBehaviour(dialog->QueryComponentDerived(ClassIDs::ScriptBehaviour)));
}
