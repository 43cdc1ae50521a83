#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "Runtime/core/memory/LabelAllocator.h"

// The serialized field names that classes renamed between engine releases: for
// each (class name, new field name) the set of old names data may still be
// stored under, so that a reader matching stored fields by name can accept
// them. Keys and old names are ordered byte-wise (strcmp). The strings are the
// callers' literals and are kept by pointer, not copied.
//
// One registry exists per process, from the runtime initialise callbacks
// (order 0, before any class is initialised) to the runtime cleanup; classes
// fill it from their initialise callbacks through RegisterFieldRename, and it
// is only read afterwards (from any thread).
class FieldRenameRegistry {
public:
    struct CStringLess {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    // (class name, new field name)
    using Key = std::pair<const char*, const char*>;
    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const
        {
            const int byClass = std::strcmp(a.first, b.first);
            return byClass != 0 ? byClass < 0 : std::strcmp(a.second, b.second) < 0;
        }
    };
    using OldNameSet = std::set<const char*, CStringLess, LabelAllocator<const char*>>;
    using RenameMap = std::map<Key, OldNameSet, KeyLess, LabelAllocator<std::pair<const Key, OldNameSet>>>;

    FieldRenameRegistry();

    // Adds oldName to the set of (className, newName); registering the same
    // triple again changes nothing.
    void Register(const char* className, const char* oldName, const char* newName);

    // The old names recorded for (className, newName); null when none.
    const OldNameSet* FindOldNames(const char* className, const char* newName) const;
    // The current name of a field a class once called oldName; null when the
    // class renamed no field from that name.
    const char* FindNewName(const char* className, const char* oldName) const;

    const RenameMap& Entries() const { return m_Renames; }

private:
    RenameMap m_Renames;
};

// The process-wide registry; null before the runtime initialise callbacks and
// after the cleanup.
FieldRenameRegistry* GetFieldRenameRegistry();

// Records that className's field newName was once stored as oldName. Calling it
// while no registry exists is an error: it is reported and nothing is recorded.
void RegisterFieldRename(const char* className, const char* oldName, const char* newName);
