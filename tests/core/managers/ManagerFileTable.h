#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/objects/ClassRecord.h"
#include "core/objects/ObjectTestSupport.h"

// A persistent manager over in-memory serialized files: each file is a table
// of (local id, class id) in table order. Instance ids are handed out on first
// mention of (file, local id), 2, 4, 6 ..., and the objects are produced by the
// in-memory reads of the base class.
class ManagerFileTable : public InMemoryPersistentManager {
public:
    struct StoredObject {
        int32_t localID;
        ClassID classID;
    };

    std::map<std::string, std::vector<StoredObject>> files;
    std::map<std::pair<std::string, int32_t>, InstanceID> ids;
    InstanceID lastID = 0;
    int reserveCalls = 0;
    // Id registrations made while the main lock was not held.
    int unlockedRegistrations = 0;

    void AddObject(const std::string& path, int32_t localID, ClassID classID)
    {
        files[path].push_back({localID, classID});
    }

    bool IsFileOpen(const char* path) override { return files.count(path) != 0; }
    void CollectLoadableLocalIDs(const char* path, LabeledArray<int32_t>& out) override
    {
        auto file = files.find(path);
        if (file == files.end())
            return;
        for (const StoredObject& object : file->second) {
            const ClassRecord* record = Object::FindClassRecord(object.classID);
            if (record != nullptr && record->factory != nullptr)
                out.push_back(object.localID);
        }
    }
    ClassID ClassIDAtPath(const char* path, int32_t localID) override
    {
        auto file = files.find(path);
        if (file == files.end())
            return kNoClassID;
        for (const StoredObject& object : file->second)
            if (object.localID == localID)
                return object.classID;
        return kNoClassID;
    }
    InstanceID InstanceIDForPathAndLocalID(const char* path, int32_t localID) override
    {
        if (lockDepth == 0)
            ++unlockedRegistrations;
        InstanceID& id = ids[{path, localID}];
        if (id == 0) {
            lastID += 2;
            id = lastID;
            stored[id] = ClassIDAtPath(path, localID);
        }
        return id;
    }
    void ReserveLowInstanceIDs() override
    {
        ++reserveCalls;
        lastID = std::max(lastID, 10000);
    }
};
