#pragma once

#include <cstdint>

class Object;
class TypeTree;
class ScriptClass;

// One animatable property of a class: the CRC-32 of its property path (field
// names from the top-level field down, joined by "."), where its value lives
// (from the component start, or from the script instance start for script
// classes), its kind (BoundProperty's float, bool or reference field) and,
// for references, the class id of the referenced engine type (else -1).
struct PropertyEntry {
    uint32_t hash;
    int32_t offset;
    int32_t kind;
    int32_t referencedClassID;
};
static_assert(sizeof(PropertyEntry) == 16);

// The animatable properties of one engine class or one script class: a
// header and its entries, sorted by ascending hash, in one allocation under
// memory label Animation.
struct PropertyTable {
    // The script class it was built for; null for an engine class.
    ScriptClass* scriptClass;
    int32_t classID;
    uint64_t entryCount;
    const PropertyEntry* entries;

    // The entry of that hash; null when the class has none.
    const PropertyEntry* Find(uint32_t hash) const;
};

// What a script class's table is built against: the component's script
// instance and the class it belongs to.
struct ScriptInstanceLayout {
    const void* instance = nullptr;
    ScriptClass* scriptClass = nullptr;
};

// The table of an engine class from the serialized layout of one of its
// objects: every node with a byte offset that is a "float", a "bool" or a
// "UInt8" shown as a boolean, unless it is marked never to be animated.
PropertyTable* BuildEngineClassPropertyTable(const TypeTree& layout, int32_t classID);
// The table of a script class from the layout of a script component: float
// and bool nodes whose data lies inside the script instance, and top-level
// fields typed with an engine class other than Object and ScriptBehaviour
// (references).
PropertyTable* BuildScriptClassPropertyTable(const TypeTree& layout, const ScriptInstanceLayout& script);
// Either, from the object's own layout (generated here).
PropertyTable* BuildPropertyTable(Object& component, const ScriptInstanceLayout* script);
void FreePropertyTable(PropertyTable* table);
