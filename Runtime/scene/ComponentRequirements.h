#pragma once

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"

// The fixed component rules, by class: which components a component needs on
// its game object, which it cannot share a game object with, and which may
// appear more than once on one game object.
//
// The rules are written on class names and expanded through the class registry,
// so a rule on a base class holds for every class derived from it (abstract
// ones included). The tables are built on the first query, which must come
// after RegisterAllClasses (the derivation matrix has to exist), and never
// change afterwards. Their storage (label Resource) lives from the runtime
// initialise step to the runtime clean-up. Main thread only.

// The ascending, duplicate-free list of classes the class needs; a class
// without rules gets (and keeps) an empty entry.
const LabeledArray<ClassID>& GetRequiredComponents(ClassID classID);
// The ascending, duplicate-free list of classes the class conflicts with.
const LabeledArray<ClassID>& GetConflictingComponents(ClassID classID);
// Whether one game object may hold several components of exactly this class
// (no derivation: a class derived from an allowed one is not allowed itself).
bool IsMultipleComponentAllowed(ClassID classID);
