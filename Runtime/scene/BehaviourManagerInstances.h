#pragma once

#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/FixedBehaviourManager.h"
#include "Runtime/scene/LateBehaviourManager.h"
#include "Runtime/scene/UpdateManager.h"

// The four behaviour managers of the process. They exist from the Behaviour
// class's initialise callback to its clean-up callback; the accessors must not
// be called outside that time.
BehaviourManager& BehaviourManagerInstance();
FixedBehaviourManager& FixedBehaviourManagerInstance();
LateBehaviourManager& LateBehaviourManagerInstance();
UpdateManager& UpdateManagerInstance();

// Creates the four managers, in the order of the accessors above.
void CreateBehaviourManagers();
// Destroys the four managers; nothing when they do not exist.
void DestroyBehaviourManagers();
