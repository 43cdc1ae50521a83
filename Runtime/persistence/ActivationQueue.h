#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/InstanceID.h"

class Object;

// Objects that become live together (a loaded level, objects handed over from
// the loading thread, the components of an activated game object, a clone),
// collected by category and awakened category by category so that later
// classes can rely on earlier ones:
//   0 managers, 1 assets and other objects, 2 rigid bodies, 3 canvases,
//   4 game objects and components, 5 animators, 6 terrain data,
//   7 script components.
// Every awakening resolves the entry's instance id again (loading the object
// when needed); an entry whose id no longer resolves is skipped. All arrays
// take their storage under the label given at construction. Main thread only.
class ActivationQueue {
public:
    static constexpr int kCategoryCount = 8;

    explicit ActivationQueue(MemoryLabel label);

    // Reserves room for count entries in each of categories 1 to 7.
    void Reserve(size_t count);
    // Appends (object, its instance id, its cached class id) to the category of
    // its class. Null is ignored.
    void Add(Object* object);
    // Under the object registry lock: refreshes the class bits of every queued
    // object and enters it into the instance-id map.
    void RegisterAll();

    // Sorts the category by instance id (ascending) and awakens its entries
    // with the mode.
    void AwakeCategoryByID(int category, int32_t mode);
    // AwakeCategoryByID for categories 0 to 7.
    void AwakeAllByID(int32_t mode);
    // Awakens categories 0 to 7 with the mode. Categories 0 to 6 keep the order
    // of Add; script components go by execution order (ascending), equal
    // orders by instance id (descending).
    void AwakeAllInScriptOrder(int32_t mode);

    // Empties the category and frees its storage.
    void ClearCategory(int category);
    void ClearAll();

    // The instance ids of the queued objects, category by category.
    void CollectInstanceIDs(LabeledArray<InstanceID>& ids) const;

    // The queue of a loaded level: AwakeAllByID with mode 3.
    static void AwakeAllLoaded(ActivationQueue& queue);

    // The category a class id is queued in.
    static int CategoryOf(ClassID classID);
    int CountEntries() const;

private:
    struct Entry {
        Object* object;
        InstanceID instanceID;
        ClassID classID;
    };
    using EntryArray = LabeledArray<Entry>;

    static void AwakeEntries(const EntryArray& entries, int32_t mode);
    static void SortByScriptOrder(EntryArray& scripts);
    // CategoryOf through a few remembered answers: a queue is filled with
    // objects of a handful of classes over and over.
    int RememberedCategoryOf(ClassID classID);

    // The last few classes whose category Add looked up (-1: none), replaced
    // in turn.
    static constexpr int kRememberedClasses = 4;
    ClassID m_RememberedClassIDs[kRememberedClasses] = {-1, -1, -1, -1};
    int8_t m_RememberedCategories[kRememberedClasses] = {};
    uint8_t m_NextRemembered = 0;

    EntryArray m_Categories[kCategoryCount];
};
