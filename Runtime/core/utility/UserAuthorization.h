#pragma once

#include <cstdint>

#include "Runtime/core/objects/PPtr.h"

class AsyncOperation;
class GameObject;
class ScriptBehaviour;

// Which kinds of device access the user granted, and the request being asked
// (if any). One per process; main thread.
struct UserAuthorizationState {
    // Granted modes, one bit per kind of device access; both kinds at start.
    int32_t grantedModes = 3;
    // The mode a pending request asks for; 0 when none is pending.
    int32_t pendingMode = 0;
    // The operation a script waits on for the pending request; the state
    // holds one reference to it.
    AsyncOperation* pendingOperation = nullptr;
    // The game object showing the request to the user.
    PPtr<GameObject> dialog;
};

UserAuthorizationState& GetUserAuthorizationState();

// The user's answer to the pending request: when granted, its mode joins the
// granted modes; the request is no longer pending, and the operation waiting
// on it resumes its coroutine and is released. `remember` is not used.
void ReplyToUserAuthorizationRequest(bool granted, bool remember);

// Per-frame upkeep of the request dialog: with no pending request, an
// existing dialog game object is destroyed.
void UpdateUserAuthorizationDialog();

// The dialog's script component while a request is pending: made once as a
// hidden game object (empty name, hide flags 1, "Transform" and the script
// "UserAuthorizationDialog", whose built-in script asset is loaded and
// registered first when no script of that class name is known) and returned
// on every call. With no request pending, a leftover dialog object is
// destroyed and the result is null.
ScriptBehaviour* GetUserAuthorizationDialog();
