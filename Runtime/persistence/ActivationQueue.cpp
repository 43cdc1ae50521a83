/*
 * Collects objects in eight category arrays, then awakens them category by category, from managers
 * (0) up to scripts (7). Add files each object by its class, RegisterAll enters the queued objects
 * in the object registry under one lock, and the Awake methods call OnAwake. Awakening looks each
 * object up by instance ID instead of using the stored pointer, so one destroyed along the way is
 * skipped. Entries stay queued afterwards: a second pass awakens them again unless ClearCategory
 * or ClearAll has dropped them.
 */
#include "Runtime/persistence/ActivationQueue.h"

#include <algorithm>
#include <utility>

#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scripthost/ScriptComponentFacts.h"

namespace {

// Each value is both an index into m_Categories and a place in the awakening order, so renumbering
// changes what awakens first.
constexpr int kManagerCategory = 0;
constexpr int kOtherCategory = 1;
constexpr int kRigidbodyCategory = 2;
constexpr int kCanvasCategory = 3;
constexpr int kComponentCategory = 4;
constexpr int kAnimatorCategory = 5;
constexpr int kTerrainDataCategory = 6;
constexpr int kScriptCategory = 7;

constexpr int32_t kAwakeAfterLoadingMode = 3;
constexpr size_t kFirstCapacity = 8;

bool IsValidCategory(int category) { return category >= 0 && category < ActivationQueue::kCategoryCount; }

// The execution order of the script component the id names now; 0 when it is
// gone, is not a script component, or no script host is installed.
int32_t ScriptExecutionOrder(InstanceID id)
{
    ScriptComponentFacts* facts = ScriptComponentFactsInstance();
    if (facts == nullptr)
        return 0;
    Object* object = PPtr<Object>::Resolve(id);
    // An entry whose object is gone still gets a sort key, 0, and is passed over later by
    // AwakeEntries.
    if (object == nullptr || !Object::IsDerivedFrom(object->GetCachedClassID(), ClassIDs::ScriptBehaviour))
        return 0;
    return facts->ExecutionOrder(object);
}

}  // namespace

// Each array is built with the label's allocator, so a further category needs a further
// initializer here.
ActivationQueue::ActivationQueue(MemoryLabel label)
    : m_Categories{EntryArray(LabelAllocator<Entry>(label)), EntryArray(LabelAllocator<Entry>(label)),
                   EntryArray(LabelAllocator<Entry>(label)), EntryArray(LabelAllocator<Entry>(label)),
                   EntryArray(LabelAllocator<Entry>(label)), EntryArray(LabelAllocator<Entry>(label)),
                   EntryArray(LabelAllocator<Entry>(label)), EntryArray(LabelAllocator<Entry>(label))}
{
}

// The exact matches must come before the IsDerivedFrom tests: an Animator is a Component too and
// would otherwise end up in category 4 instead of 5. Game objects share category 4 with ordinary
// components.
int ActivationQueue::CategoryOf(ClassID classID)
{
    if (classID == ClassIDs::Animator)
        return kAnimatorCategory;
    if (classID == ClassIDs::ScriptBehaviour)
        return kScriptCategory;
    if (classID == ClassIDs::TerrainData)
        return kTerrainDataCategory;
    if (classID == ClassIDs::Rigidbody2D || classID == ClassIDs::Rigidbody)
        return kRigidbodyCategory;
    if (classID == ClassIDs::GameObject)
        return kComponentCategory;
    if (classID == ClassIDs::Canvas)
        return kCanvasCategory;
    if (Object::IsDerivedFrom(classID, ClassIDs::Component))
        return kComponentCategory;
    if (Object::IsDerivedFrom(classID, ClassIDs::GameManager))
        return kManagerCategory;
    return kOtherCategory;
}

void ActivationQueue::Reserve(size_t count)
{
    // Starts at 1, so the manager array is left to grow on its first Add. Every other array gets
    // room for the full count, since any one of them may receive all the objects.
    for (int category = kOtherCategory; category < kCategoryCount; ++category)
        m_Categories[category].reserve(count);
}

// A small cache in front of CategoryOf, which may have to walk through several derivation tests.
// When full, the oldest entry is overwritten in turn; entries cannot go stale through the queue's
// contents, as the answer depends on the class ID alone.
int ActivationQueue::RememberedCategoryOf(ClassID classID)
{
    for (int i = 0; i < kRememberedClasses; ++i)
        if (m_RememberedClassIDs[i] == classID)
            return m_RememberedCategories[i];
    const int category = CategoryOf(classID);
    m_RememberedClassIDs[m_NextRemembered] = classID;
    m_RememberedCategories[m_NextRemembered] = static_cast<int8_t>(category);
    m_NextRemembered = static_cast<uint8_t>((m_NextRemembered + 1) % kRememberedClasses);
    return category;
}

void ActivationQueue::Add(Object* object)
{
    if (object == nullptr)
        return;
    const ClassID classID = object->GetCachedClassID();
    EntryArray& entries = m_Categories[RememberedCategoryOf(classID)];
    // Room for a small game object's components at once, not grown one
    // doubling at a time.
    if (entries.capacity() == 0)
        entries.reserve(kFirstCapacity);
    entries.push_back(Entry{object, object->GetInstanceID(), classID});
}

// Uses the stored pointers without a look-up, so every queued object must still exist when this
// runs.
void ActivationQueue::RegisterAll()
{
    Object::LockRegistry();
    for (const EntryArray& category : m_Categories)
        for (const Entry& entry : category)
            Object::RegisterInstanceID(entry.object);
    Object::UnlockRegistry();
}

// Walks by index and rereads the size each time, so an OnAwake that adds to this same array
// neither breaks the loop nor is missed by it.
void ActivationQueue::AwakeEntries(const EntryArray& entries, int32_t mode)
{
    // Awakening may destroy queued objects: each id is resolved at its turn.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (Object* object = PPtr<Object>::Resolve(entries[i].instanceID))
            object->OnAwake(mode);
    }
}

void ActivationQueue::AwakeCategoryByID(int category, int32_t mode)
{
    if (!IsValidCategory(category))
        return;
    EntryArray& entries = m_Categories[category];
    // This reorders the stored entries themselves, so a later CollectInstanceIDs sees the sorted
    // order.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.instanceID < b.instanceID; });
    AwakeEntries(entries, mode);
}

void ActivationQueue::AwakeAllByID(int32_t mode)
{
    for (int category = 0; category < kCategoryCount; ++category)
        AwakeCategoryByID(category, mode);
}

void ActivationQueue::SortByScriptOrder(EntryArray& scripts)
{
    if (scripts.size() < 2)
        return;
    // The order of each entry is looked up once, before sorting.
    LabeledArray<std::pair<int32_t, Entry>> keyed(LabelAllocator<std::pair<int32_t, Entry>>(scripts.get_allocator()));
    keyed.reserve(scripts.size());
    for (const Entry& entry : scripts)
        keyed.emplace_back(ScriptExecutionOrder(entry.instanceID), entry);
    // Lower execution order first, and on a tie the higher instance ID first, the reverse of
    // AwakeCategoryByID. Scripts given as (order 0, ID 10), (order -5, ID 12), (order 0, ID 14)
    // come out as 12, 14, 10.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.instanceID > b.second.instanceID;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        scripts[i] = keyed[i].second;
}

// Only the scripts are sorted; the other categories awaken in the order their arrays hold, which
// is the order of adding unless an earlier pass sorted them by ID.
void ActivationQueue::AwakeAllInScriptOrder(int32_t mode)
{
    SortByScriptOrder(m_Categories[kScriptCategory]);
    for (const EntryArray& category : m_Categories)
        AwakeEntries(category, mode);
}

// Appends in category order without emptying ids first, and includes entries whose objects have
// since been destroyed.
void ActivationQueue::CollectInstanceIDs(LabeledArray<InstanceID>& ids) const
{
    for (const EntryArray& category : m_Categories)
        for (const Entry& entry : category)
            ids.push_back(entry.instanceID);
}

void ActivationQueue::ClearCategory(int category)
{
    if (!IsValidCategory(category))
        return;
    // Swapping with an empty array gives the storage back, which clear() would keep. The empty one
    // takes the same allocator because swapping containers whose allocators differ may be
    // undefined.
    EntryArray empty(m_Categories[category].get_allocator());
    m_Categories[category].swap(empty);
}

void ActivationQueue::ClearAll()
{
    for (int category = 0; category < kCategoryCount; ++category)
        ClearCategory(category);
}

void ActivationQueue::AwakeAllLoaded(ActivationQueue& queue) { queue.AwakeAllByID(kAwakeAfterLoadingMode); }

int ActivationQueue::CountEntries() const
{
    int count = 0;
    for (const EntryArray& category : m_Categories)
        count += static_cast<int>(category.size());
    return count;
}
