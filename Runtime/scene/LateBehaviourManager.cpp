/*
 * Runs the late pass by passing Behaviour::LateUpdate to CommonUpdate.
 */
#include "Runtime/scene/LateBehaviourManager.h"

#include "Runtime/scene/Behaviour.h"

void LateBehaviourManager::Update() { CommonUpdate(&Behaviour::LateUpdate); }
