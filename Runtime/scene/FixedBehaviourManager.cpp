/*
 * Forwards each fixed step to CommonUpdate, with Behaviour::FixedUpdate as callback.
 */
#include "Runtime/scene/FixedBehaviourManager.h"

#include "Runtime/scene/Behaviour.h"

void FixedBehaviourManager::Update() { CommonUpdate(&Behaviour::FixedUpdate); }
