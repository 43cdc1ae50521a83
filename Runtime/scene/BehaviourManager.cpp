/*
 * Hands Behaviour::Update to the shared pass; virtual dispatch picks the subclass's override.
 */
#include "Runtime/scene/BehaviourManager.h"

#include "Runtime/scene/Behaviour.h"

void BehaviourManager::Update() { CommonUpdate(&Behaviour::Update); }
