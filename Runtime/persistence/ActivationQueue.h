#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/InstanceID.h"

class Object;

// Objects that become live together, awakened category by category: managers,
// other non-components, rigid bodies, canvases, game objects and components,
// animators, terrain data, and script components last.
class ActivationQueue {
public:
    static constexpr int kCategoryCount = 8;

    explicit ActivationQueue(MemoryLabel label);

    // Appends (object, its id, its class) to the object's category.
    void Add(Object* object);
    // Awakens categories 0 to 7 with the mode; script components last, by
    // descending instance id. Entries whose id no longer resolves are skipped.
    void AwakeAllInScriptOrder(int32_t mode);
    int CountEntries() const;

    static int CategoryOf(ClassID classID);

private:
    struct Entry {
        Object* object;
        InstanceID instanceID;
        ClassID classID;
    };
    LabeledArray<Entry> m_Categories[kCategoryCount];
};
