#pragma once

class GameObject;
class ScriptObject;

// Sending a named message to the script components of a game object, for the
// script API and the native message queue.
//
// Every script component of the game object (in list order) that has a
// script object and an instance method of that name (any parameter count, in
// its class or a base) is called with the argument, matched to the method's
// parameter; a returned enumerator runs as a coroutine and a script
// exception is logged. Receivers may add or remove components: the list
// length is read again after every step. A receiver that destroys the game
// object ends the walk. Main thread only.

// True when at least one receiver was called (also when a receiver destroyed
// the game object); false for a game object that is not active in its
// hierarchy or has no components.
bool SendMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptObject* argument);

// The message to the game object, then to each of its children's subtrees.
// The children are taken before the first receiver runs; one that is gone by
// its turn is skipped. True when any receiver anywhere was called.
bool BroadcastMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptObject* argument);
