#pragma once

#include "Runtime/core/objects/ClassID.h"

// Start-up, graphics start-up and shutdown callbacks of engine classes, kept in
// a table indexed by class id and run in class-id order. The register callback
// of a class is its Declare<Class>Class function. Registration and the runs
// happen on the main thread before other engine threads start.

using ClassCallback = void (*)();

// Grows the table to classID + 1 entries when needed. An entry that already
// holds a callback is reported ("ClassID: %d is already registered. ClassID's
// have to be unique") and overwritten.
void SetClassCallbacks(ClassID classID, ClassCallback registerClass, ClassCallback initialize,
                       ClassCallback graphicsInitialize, ClassCallback cleanup);
// The register callback of the table entry, null when none.
ClassCallback GetClassRegisterCallback(ClassID classID);
// Calls every register callback in class-id order, then builds the existence
// bits and the derivation matrix.
void RegisterAllClasses();
void CallClassInitCallbacks();
void CallClassGraphicsInitCallbacks();
// Calls every clean-up callback in class-id order, then frees the table.
void CallClassCleanupCallbacks();
// Whether a record exists for the id (valid after RegisterAllClasses).
bool ClassExists(ClassID classID);
// The number of recorded classes.
int CountRecordedClasses();

// The registry tables live from the object registry's runtime set-up to its
// cleanup; these two are called from there.
void CreateClassRegistryTables();
void DestroyClassRegistryTables();
