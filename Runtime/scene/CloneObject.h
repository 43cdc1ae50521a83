#pragma once

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/InstanceID.h"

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
// copies, references to anything else stay. A class with a direct copy
// (CopyClonedFieldsDirectly) is copied by it instead, to the same state. Every
// (source id, clone id) pair is recorded in a TempRemapTable owned by the
// caller.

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

// A way to copy a source's fields into its clone without the blocks.
using ClonedFieldCopy = void (*)(const Object& source, Object& clone);

// A source and its clone; the steps list them in the table's order, so the
// copying step needs no id lookups. The direct copy of the pair's class, if
// any, is chosen when the clone is made (null: through the blocks).
struct ClonedPair {
    Object* source;
    Object* clone;
    InstanceID sourceID;
    InstanceID cloneID;
    ClonedFieldCopy directCopy;
};
using ClonedPairs = LabeledArray<ClonedPair>;

// Creates the empty clones of everything source's copy takes and records them
// in the table and, in the table's order (ascending source id), in created. A
// source met twice, or already in the table, keeps its first clone; the
// other one is created but left out of both.
void CollectAndCreateClones(Object& source, TempRemapTable& table, ClonedPairs& created);
// Creates the clone of gameObject with its components (linked both ways) and,
// when transform is given, of every descendant (parent and child links among
// the clones), appending the pairs to created in creation order. Returns the
// cloned transform; null without a transform.
Transform* CloneGameObjectHierarchy(GameObject& gameObject, Transform* transform, ClonedPairs& created);
// A new registered run-time object of object's class, no field copied; a script
// component gets object's script. Null when the class cannot be created.
Object* CreateEmptyClone(Object& object);
// The direct copy of the classes that have one (Transform, MeshFilter,
// MeshRenderer: their CopyClonedFieldsFrom) when source and clone are objects of
// exactly such a class: leaves clone as writing source and reading it back
// (hierarchy links skipped), then remapping its references, would; true then.
// Otherwise copies nothing and returns false.
bool CopyClonedFieldsDirectly(const Object& source, Object& clone);

// The object when its class derives from Component (by the class registry),
// else null.
Component* DynamicCastToComponent(Object* object);
// The object when its class derives from GameObject, else null.
GameObject* DynamicCastToGameObject(Object* object);
