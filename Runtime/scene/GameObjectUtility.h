#pragma once

#include <cstdint>
#include <initializer_list>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/utility/CoreString.h"

class Component;
class GameObject;
class Object;
class ScriptClass;
class ScriptObject;

// Creating game objects, adding components under the component rules, and
// destroying objects with the checks that keep a scene consistent. Main thread
// only; batch destruction takes the object registry lock.
//
// Adding never throws and never logs by itself: a refused add leaves the game
// object as it was (requirements created before a later creation failed stay)
// and returns null with the reason in the error text. Destroying logs its own
// refusals as errors and leaves the objects alive.

// ---- Creating ----

// A game object (label BaseObject, new run-time id) that is reset, named,
// awakened (4) and activated, then given the named components in order
// (AddComponentsByName).
GameObject* CreateGameObject(const char* name, std::initializer_list<const char*> componentNames);
// As CreateGameObject, with the hide flags set right after construction; it is
// activated only when `activate` is set.
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                          std::initializer_list<const char*> componentNames);
// A game object with a Transform; "New Game Object" when name is null.
GameObject* CreateGameObjectWithTransform(const char* name);

// ---- Adding ----

// AddComponentByName for each name in order; each refusal is reported as an error.
void AddComponentsByName(GameObject& go, std::initializer_list<const char*> componentNames);
// Adds the engine class or the script class of that name ("OrvaneEngine." in
// front is ignored). Null on refusal, with the reason in *error when given.
Component* AddComponentByName(GameObject& go, const char* name, CoreString* error = nullptr);
// Adds a component of the class (a script component of scriptClass for
// ScriptBehaviour) after the component rules accepted it; missing required
// components are added first. Returns the component asked for, null on refusal.
Component* AddComponentChecked(GameObject& go, ClassID classID, ScriptClass* scriptClass,
                               CoreString* error = nullptr);
// Creates, resets, attaches and awakens a component without the component
// rules (a second plain Transform is still refused). A new Transform or
// RectTransform ends at index 0, replacing a transform of the other kind.
Component* AddComponentUnchecked(GameObject& go, ClassID classID, ScriptClass* scriptClass,
                                 CoreString* error = nullptr);
// AddComponentByName for the script side: the new component's script-side
// object, or null with the reason logged (mode 4) against the game object.
ScriptObject* ScriptAddComponentByName(GameObject& go, const char* name);
// AddComponentChecked for a script-side type: a script component for classes
// derived from the script-side ScriptBehaviour (a script asset is created when
// none exists), else the engine class of the type's name. Null with the reason
// in error when refused.
Component* AddComponentOfScriptType(GameObject& go, ScriptObject* type, CoreString* error);
// AddComponentOfScriptType with refusals logged (mode 4); the new component's
// script-side object.
ScriptObject* ScriptAddComponentWithType(GameObject& go, ScriptObject* type);
// Whether the object's script class (its script's class, or the class
// registered for its engine class) is klass or derives from it.
bool ScriptComponentIsOfClass(Object* object, ScriptClass* klass);

// ---- Removing and destroying ----

// Whether the component may be removed from its game object: not a Transform,
// and no other component needs it (unless another of its kind stays). The
// reason goes to *error when given.
bool CanRemoveComponent(Component* component, CoreString* error);
// Destroys an object now, after the checks for its kind (components, game
// objects, asset bundles); refusals are logged as errors. Null does nothing.
void DestroyObjectChecked(Object* object, bool skipDependencyCheck);
// Destroys a game object with its components and its whole hierarchy:
// deactivation (3), WillDestroyGameObject over the hierarchy, detaching from
// the parent, then children before parents, components before their game
// object, under the object registry lock.
void DestroyGameObject(GameObject* go);
// Destroys the objects that the ids name (absent ids are skipped) as one batch.
void DestroyObjectsByID(const InstanceID* ids, int count);
// Destroys the object (with the checks of DestroyObjectChecked) once delay
// seconds have passed, at the end of that frame, through the delayed-call
// manager. Null does nothing.
void DestroyObjectDelayed(Object* object, float delay);

// ---- Loaded hierarchies ----

// The deepest hierarchy a file may hold: a transform deeper than this is cut
// from its parent when loaded (walks over hierarchies recurse).
constexpr int kMaxLoadedHierarchyDepth = 1000;

// Repairs the links between the loaded objects that the ids name before they
// are awakened, so a damaged file cannot leave a link that later code would
// follow into a freed or wrong object: each component's game object lists
// it; each game object's entries name distinct components of their class
// that point back to it, with one transform; each transform's parent and
// children agree, without a cycle and no deeper than
// kMaxLoadedHierarchyDepth; a component left without a game object is
// destroyed. Every repair is reported as an error. Linear in the number of
// objects (and their links) for any data.
void RepairLoadedHierarchies(const LabeledArray<InstanceID>& loadedIDs);
