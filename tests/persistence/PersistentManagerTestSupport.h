#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ObjectFile.h"
#include "Runtime/persistence/ObjectFileWriter.h"
#include "Runtime/persistence/PathNamePersistentManager.h"

// What stored objects went through, in order: "awake <value> <mode>" and
// "threaded <value>" (with the thread's role).
class StoredEventLog {
public:
    static StoredEventLog& Get()
    {
        static StoredEventLog log;
        return log;
    }
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(event);
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.clear();
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Events;
};

// A stored asset with a number and a reference; registered in place of the
// TextAsset class. Records its awakenings.
class StoredThing : public Object {
public:
    static constexpr ClassID kClassID = ClassIDs::TextAsset;

    StoredThing(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }

    int32_t value = 0;
    PPtr<Object> link;

    template <class TransferT>
    void TransferFields(TransferT& transfer)
    {
        transfer.Transfer(value, "m_Value");
        transfer.Transfer(link, "m_Link");
    }
    void TransferWrite(BinaryWriteTransfer& transfer) override { TransferFields(transfer); }
    void TransferRead(BinaryReadTransfer& transfer) override { TransferFields(transfer); }

    void OnAwake(int32_t mode) override
    {
        StoredEventLog::Get().Add("awake " + std::to_string(value) + " " + std::to_string(mode) +
                                  (CurrentThreadIsMainThread() ? "" : " off-main"));
    }
    void OnAwakeThreaded() override
    {
        StoredEventLog::Get().Add("threaded " + std::to_string(value) + (CurrentThreadIsMainThread() ? " main" : ""));
    }
};

inline void DeclareStoredThingClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(StoredThing::kClassID, ClassIDs::NamedObject, "TextAsset", sizeof(StoredThing),
                           &ProduceObject<StoredThing>, false);
}

// Engine start as far as stored objects need it, with StoredThing registered.
inline void StartPersistenceRuntime()
{
    GetAllocationManager().ThreadInitialize();
    SetMainThreadID();
    RunRuntimeInitCallbacks();
    RegisterClassList();
    DeclareStoredThingClass();
    RegisterAllClasses();
    StoredEventLog::Get().Clear();
}

inline StoredThing* MakeStoredThing(InstanceID id, int32_t value, InstanceID link = 0)
{
    auto* thing = static_cast<StoredThing*>(
        Object::CreateByClassID(StoredThing::kClassID, id, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    thing->value = value;
    thing->link = PPtr<Object>(link);
    return thing;
}

// One object of a file being written: its local id, value and reference (an
// instance id of the writing manager).
struct StoredObjectDesc {
    int32_t localID;
    int32_t value;
    InstanceID link = 0;
};

// Writes a serialized file at path with the engine's writer through the given
// (installed) manager: the objects are created with the instance ids the
// manager gives their (path, local id), written, then destroyed again.
// externals are the file's external paths in file-id order.
inline bool WriteStoredFile(PersistentManager& manager, const std::string& path, const std::vector<StoredObjectDesc>& objects,
                            const std::vector<std::string>& externals = {})
{
    std::vector<StoredThing*> made;
    ObjectFileWriter writer;
    for (const StoredObjectDesc& desc : objects) {
        StoredThing* thing =
            MakeStoredThing(manager.InstanceIDForPathAndLocalID(path.c_str(), desc.localID), desc.value, desc.link);
        made.push_back(thing);
        writer.AddObject(desc.localID, *thing);
    }
    for (const std::string& external : externals) {
        ExternalReference reference;
        reference.pathName = external.c_str();
        writer.AddExternal(reference);
    }
    manager.Lock();
    manager.PushActiveFile(manager.FileIndexForPath(path.c_str(), true));
    const bool written = writer.WriteToFile(path.c_str());
    manager.PopActiveFile();
    manager.Unlock();
    for (StoredThing* thing : made)
        DestroyObjectAndFree(thing);
    return written;
}
