/*
 * Runs the per-frame update by handing Behaviour::Update to CommonUpdate.
 */
#include "Runtime/scene/UpdateManager.h"

#include "Runtime/scene/Behaviour.h"

void UpdateManager::Update() { CommonUpdate(&Behaviour::Update); }
