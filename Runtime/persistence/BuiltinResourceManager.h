#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/utility/CoreString.h"

class Object;

// One named asset of the default resources file.
struct BuiltinResourceEntry {
    // Static text (the table's own literals).
    const char* name = nullptr;
    ClassID classID = kNoClassID;
    // The object's local id in the default resources file.
    int32_t localID = 0;
    // The persistent manager's instance id for (file path, local id).
    InstanceID instanceID = 0;
};

// The engine's own named assets (internal shaders, the default font, the
// primitive meshes, the default GUI skin and its textures, the user
// authorization dialog's textures, a few script assets), kept in the default
// resources file and looked up by (class, name).
//
// One process-wide table exists between the runtime initialise and cleanup
// callbacks (BuiltinResourcesInstance). It is empty until Fill, which the
// engine's graphics initialisation runs once; after that it never changes.
// Main thread only.
class BuiltinResourceTable {
public:
    // The path under which the persistent manager knows the default resources file.
    static constexpr const char* kDefaultResourcesPath = "Library/orvane default resources";

    BuiltinResourceTable();
    BuiltinResourceTable(const BuiltinResourceTable&) = delete;
    BuiltinResourceTable& operator=(const BuiltinResourceTable&) = delete;

    // Sets the file path, marks the table filled, registers every built-in
    // asset in the engine's order, then sorts the entries by name (byte order)
    // and class id. The persistent manager must be installed.
    void Fill();
    // Adds one entry: the class name goes through the class registry, the
    // instance id comes from the persistent manager for (file path, local id).
    // The name must be static text.
    void Register(const char* className, int32_t localID, const char* name);

    // The asset of exactly this class id and name: the object in memory, else
    // loaded from the default resources file; it must be of classID or derive
    // from it. Otherwise logs "The resource <name> could not be loaded from
    // the resource file!" and answers null. Before Fill only a few early shader
    // names are looked up (and then not found); any other name gives null
    // without a message.
    Object* Get(ClassID classID, const char* name) const;

    bool IsFilled() const { return m_Filled; }
    const CoreString& GetFilePath() const { return m_FilePath; }
    // The entries, sorted once the table is filled.
    const LabeledArray<BuiltinResourceEntry>& GetEntries() const { return m_Entries; }

private:
    static bool IsEarlyName(const char* name);
    // The first entry not below (name, classID) in the sort order.
    const BuiltinResourceEntry* LowerBound(ClassID classID, const char* name) const;

    LabeledArray<BuiltinResourceEntry> m_Entries;
    CoreString m_FilePath;
    bool m_Filled = false;
};

// The process-wide table. It is created by a runtime initialise callback
// (order 0) and destroyed by the matching cleanup; calling this outside that
// span is a programming error.
BuiltinResourceTable& BuiltinResourcesInstance();
// Whether the process-wide table exists (within that span).
bool HasBuiltinResources();
