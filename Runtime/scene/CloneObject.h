#pragma once

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"

class Object;
class Component;
class GameObject;
class Transform;
class TempRemapTable;

// Deep copies of live engine objects. Main thread only.
//
// A game object is copied with all its components and, recursively, every game
// object below it in the transform hierarchy; the copy is a new root. A
// component is copied by copying its whole game object (with descendants) and
// the copy of that component is returned. Any other object is copied alone.
// Each object's data goes through its write transfer into a block buffer and is
// read back into a fresh object of the same class, with hierarchy links left
// out; references among the copied sources are then redirected to their
// copies, references to anything else stay. Every (source id, clone id) pair is
// recorded in a TempRemapTable owned by the caller.

// Clones, renames with "(Clone)" and awakens; returns the clone of source.
Object* CloneObject(Object& source);
// As CloneObject, and places the clone's transform at the world position and
// rotation (an object without a transform is not placed).
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// Clones, renames and places, leaving the awakening to AwakeClonedObjects;
// null when no clone could be created.
Object* InstantiateWithoutAwake(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                TempRemapTable& table);
// Creates, copies and relinks every clone; returns the clone of source (null
// when it could not be created). Neither renamed nor awakened.
Object* CloneWithoutAwake(Object& source, TempRemapTable& table);
// Sets the hide flags of every clone of the table to 0 and awakens them all
// with mode 4 through an activation queue (script components last).
void AwakeClonedObjects(const TempRemapTable& table);

// The steps of CloneWithoutAwake.

// A source and its clone; the steps list them in the order the clones were
// created, so the copying step needs no id lookups.
struct ClonedPair {
    Object* source;
    Object* clone;
};
using ClonedPairs = LabeledArray<ClonedPair>;

// Creates the empty clones of everything source's copy takes and records them
// in the table and in created.
void CollectAndCreateClones(Object& source, TempRemapTable& table, ClonedPairs& created);
// Creates the clone of gameObject with its components (linked both ways) and,
// when transform is given, of every descendant (parent and child links among
// the clones). Returns the cloned transform; null without a transform.
Transform* CloneGameObjectHierarchy(GameObject& gameObject, Transform* transform, TempRemapTable& table,
                                    ClonedPairs& created);
// A new registered run-time object of object's class, no field copied; a script
// component gets object's script. Null when the class cannot be created.
Object* CreateEmptyClone(Object& object);

// The object when its class derives from Component (by the class registry),
// else null.
Component* DynamicCastToComponent(Object* object);
// The object when its class derives from GameObject, else null.
GameObject* DynamicCastToGameObject(Object* object);
