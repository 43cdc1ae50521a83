#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/InstanceID.h"

class Object;

// A reference as a serialized file stores it: file id (0 = the same file, i + 1 =
// the file's i-th external reference) and path id (the object's local id there).
struct SerializedObjectReference {
    int32_t fileID = 0;
    int32_t pathID = 0;
};

// Owner of the serialized files of the process and of the mapping between stored
// objects and instance ids. The object registry reaches it through
// PersistentManagerInstance(); null means there is none and everything that
// would go to the files gives null, false or 0.
class PersistentManager {
public:
    virtual ~PersistentManager() = default;

    // Takes and releases the manager's main lock.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

    // Main thread: the object of the id, read from its file and awakened (an
    // object already produced is returned); null when the id has no file entry or
    // the file cannot produce it.
    virtual Object* ReadObject(InstanceID id) = 0;
    // Loading thread: the object created unregistered and read without
    // activation; the main thread registers and awakens it later.
    virtual Object* ReadObjectForIntegration(InstanceID id) = 0;
    // Whether the id names an object that its file still holds and whose class is
    // registered.
    virtual bool IsObjectAvailable(InstanceID id) = 0;
    // Detaches the id from its file: nothing for a loaded object whose persistent
    // bit is clear; mode 1 also marks the object destroyed in its file; the
    // loaded object's persistent bit is cleared.
    virtual void DetachObject(InstanceID id, int mode) = 0;
    // (file id, path id) of the id relative to the file being written; (0, 0) for
    // 0 and unknown ids.
    virtual SerializedObjectReference InstanceIDToLocalRef(InstanceID id) = 0;
    // Instance id of a reference read from the file being read; path id 0 gives 0.
    virtual InstanceID LocalRefToInstanceID(SerializedObjectReference reference) = 0;

    // ---- Reading the project-wide managers of a file (manager slot table) ----
    // The defaults answer as a manager without open files.

    // Whether a file of that path is known and open.
    virtual bool IsFileOpen(const char* /*path*/) { return false; }
    // Appends, in the open file's table order, the local ids of its objects that
    // are not marked destroyed and whose class is registered with a factory;
    // nothing when the file is not open.
    virtual void CollectLoadableLocalIDs(const char* /*path*/, LabeledArray<int32_t>& /*out*/) {}
    // The class id recorded for an available object of the file; -1 otherwise.
    virtual ClassID ClassIDAtPath(const char* /*path*/, int32_t /*localID*/) { return kNoClassID; }
    // The instance id of (path, local id), registering the pair when new; takes
    // the main lock itself.
    virtual InstanceID InstanceIDForPathAndLocalID(const char* /*path*/, int32_t /*localID*/) { return 0; }
    // Raises the counter of instance ids for file objects to at least 10000.
    virtual void ReserveLowInstanceIDs() {}
};

// The process-wide persistent manager, null when none is installed.
PersistentManager* PersistentManagerInstance();
// Installs the process-wide persistent manager (null removes it); the caller
// keeps ownership.
void SetPersistentManagerInstance(PersistentManager* manager);
