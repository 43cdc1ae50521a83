#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/persistence/ObjectFile.h"

class Object;

// Writes a serialized file that ObjectFile reads: the current format version
// in the target's byte order, for the target platform ObjectFile accepts, with
// the engine's version string and 4-byte local ids; with SetWriteTypeTrees,
// the type tree of each class it holds (see ObjectFile.h), so that the file
// stays readable after the classes' fields change.
//
// Objects are written in ascending local-id order through BinaryWriteTransfer
// with the options given plus kSerializedFileData, so references are stored as
// (file id, path id) pairs through the installed persistent manager (which
// must have this file on top of its active-file stack while writing). Each
// object's data starts at a multiple of 4 from the start of the file.
//
//   ObjectFileWriter writer;
//   writer.AddObject(1, gameObject);
//   writer.AddObject(2, transform);
//   writer.AddExternal(sharedAssets);        // file id 1
//   writer.WriteToFile("/data/level0");
class ObjectFileWriter {
public:
    explicit ObjectFileWriter(uint32_t options = 0);
    ~ObjectFileWriter();
    ObjectFileWriter(const ObjectFileWriter&) = delete;
    ObjectFileWriter& operator=(const ObjectFileWriter&) = delete;

    // Adds object under localID (not owned; it must live until the file is
    // written). False, with nothing added, when localID is already used.
    bool AddObject(int32_t localID, Object& object);
    // Appends an external reference; its file id is the new count.
    void AddExternal(const ExternalReference& external);

    // Whether the file carries the type tree of each class of its objects (by
    // default it carries none). Each object's type id is its class id; classes
    // whose layout depends on the instance get no tree.
    void SetWriteTypeTrees(bool write) { m_WriteTypeTrees = write; }

    size_t GetObjectCount() const { return m_Objects.size(); }
    size_t GetExternalCount() const { return m_Externals.size(); }

    // Replaces bytes with the whole file. False when an object's data could
    // not be written (then bytes is empty).
    bool WriteToBytes(LabeledArray<uint8_t>& bytes);
    // Writes the whole file to path (replacing it). False when an object could
    // not be written or the file could not be written.
    bool WriteToFile(const char* path);

private:
    struct PendingObject {
        int32_t localID = 0;
        Object* object = nullptr;
    };

    // The type-tree section of the metadata: the count, then each tree.
    LabeledArray<uint8_t> BuildTypeTreeSection() const;

    uint32_t m_Options;
    bool m_WriteTypeTrees = false;
    LabeledArray<PendingObject> m_Objects;
    LabeledArray<ExternalReference> m_Externals;
};
