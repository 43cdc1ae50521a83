/*
 * Keeps the process-wide tables that translate tags and layers between names and numbers, and
 * serializes them through the tag manager together with its sorting layers. The tables live
 * outside the manager object, so lookups work without one but find nothing before the initialise
 * callback or after clean-up. Reading first resets the tables to the built-in entries, then
 * registers the user tags and layers from the stream. Sorting layers belong to the manager itself
 * and are addressed relative to the default layer, whose index must be refreshed whenever the list
 * changes.
 */
#include "Runtime/scene/TagManager.h"

#include <functional>
#include <map>
#include <type_traits>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scripthost/ScriptApi.h"

namespace {

constexpr MemoryLabel kTableLabel = MemoryLabel::Manager;
// Meta flags of the serialized fields.
constexpr int32_t kTagListMetaFlags = 0x800;
constexpr int32_t kBuiltinLayerMetaFlags = 0x10;

// The transparent std::less<> lets find compare a const char* with the stored keys, without
// building a CoreString for each lookup.
template <class Key, class Value>
using OrderedMap = std::map<Key, Value, std::less<>, StaticLabelAllocator<std::pair<const Key, Value>, kTableLabel>>;

// The process-wide translation tables, alive between the runtime initialise
// and clean-up callbacks.
struct TagTables {
    OrderedMap<CoreString, int> tagNumbers;
    OrderedMap<int, CoreString> tagNames;
    OrderedMap<CoreString, int> layerNumbers;
    // An empty string marks a layer without a name, which RegisterLayer takes as free to fill.
    CoreString layerNames[kLayerCount];
};

TagTables* s_Tables = nullptr;

void CreateTagTables()
{
    if (s_Tables == nullptr)
        s_Tables = ORVANE_NEW(TagTables, kTableLabel)();
}

void DestroyTagTables()
{
    ORVANE_DELETE(s_Tables, kTableLabel);
    s_Tables = nullptr;
}

// Initialising this constant hooks the table functions into runtime start-up and clean-up; the
// comma expression merely gives it a value.
[[maybe_unused]] const bool s_TagTableCallbacks = (AddRuntimeInitCleanupCallbacks(&CreateTagTables, &DestroyTagTables, 0), true);

// Registration clashes name the tag manager as their context, when there is one.
void LogRegistrationClash(const CoreString& message)
{
    // Tags can be registered while no manager sits in the slot, so the message then carries
    // instance id 0.
    const TagManager* manager = GetTagManagerPtr();
    LogString(message.c_str(), manager != nullptr ? manager->GetInstanceID() : 0);
}

struct BuiltinTag {
    int number;
    const char* name;
};

// Registration order of the built-in tags (4 has no built-in name).
constexpr BuiltinTag kBuiltinTags[] = {
    {0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"}, {5, "MainCamera"}, {7, "GameController"}, {6, "Player"},
};

struct BuiltinLayer {
    uint32_t index;
    const char* name;
};

constexpr BuiltinLayer kBuiltinLayers[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"},
};

using TagNameList = LabeledArray<CoreString>;

TagNameList NewTagNameList() { return TagNameList(LabelAllocator<CoreString>(MemoryLabel::TempAlloc)); }

// The names of tags 20000 to 30000 in number order, ending with an empty name.
TagNameList CollectUserTagNames()
{
    TagNameList names = NewTagNameList();
    if (s_Tables != nullptr)
    {
        const auto end = s_Tables->tagNames.upper_bound(kLastUserTag);
        for (auto it = s_Tables->tagNames.lower_bound(kFirstUserTag); it != end; ++it)
            names.push_back(it->second);
    }
    // RegisterUserTags gives an empty name a number too, so a list that was read back already ends
    // with one. Without this check each save and load would add another empty entry.
    if (names.empty() || !names.back().empty())
        names.emplace_back();
    return names;
}

// Name i becomes tag 20000 + i. Names past tag 30000 cannot be numbered (a
// game object holds 16 bits and the list is written up to 30000 only): they
// are refused, and reported unless they are empty.
void RegisterUserTags(const TagNameList& names)
{
    // Both ends count, hence the + 1: 20000 to 30000 holds 10001 names. Name 10000 becomes tag
    // 30000, and name 10001 is the first one refused.
    constexpr size_t kCapacity = kLastUserTag - kFirstUserTag + 1;
    size_t refused = 0;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i < kCapacity)
            RegisterTag(kFirstUserTag + static_cast<int>(i), names[i].c_str());
        else if (!names[i].empty())
            ++refused;
    }
    if (refused > 0)
        ErrorString(PrintfToString("Too many tags: %zu tags do not fit after tag %d and are ignored.", refused,
                                   kLastUserTag)
                        .c_str());
}

CoreString LayerFieldName(uint32_t index)
{
    return PrintfToString(index < kFirstUserLayer ? "Builtin Layer %u" : "User Layer %u", index);
}

}  // namespace

// ---- SortingLayerEntry ----

template <class TransferT>
void SortingLayerEntry::Transfer(TransferT& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(userID, "userID");
    transfer.Transfer(uniqueID, "uniqueID");
    transfer.AlignTo4();
}

// ---- TagManager ----

TagManager::TagManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_SortingLayers(LabelAllocator<SortingLayerEntry>(MemoryLabel::Manager))
{
}

bool TagManager::SkipInGarbageScan() const { return true; }

ClassID TagManager::GetClassID() const { return ClassIDs::TagManager; }

// One body serves reading, writing and the type tree, so the fields keep the same order and names
// in all three. The steps that change the tables are compiled for reading alone.
template <class TransferT>
void TagManager::TransferFields(TransferT& transfer)
{
    constexpr bool kReading = std::is_same_v<TransferT, BinaryReadTransfer>;
    // Registration keeps the first entry for a name or number, so entries left from an earlier
    // read would win over the new ones and be reported as clashes.
    if constexpr (kReading)
        RegisterDefaultTagsAndLayers();

    TagNameList tags = kReading ? NewTagNameList() : CollectUserTagNames();
    transfer.Transfer(tags, "tags", kTagListMetaFlags);
    if constexpr (kReading)
        RegisterUserTags(tags);

    for (uint32_t i = 0; i < kLayerCount; ++i)
    {
        CoreString name = kReading ? CoreString() : LayerToName(i);
        transfer.Transfer(name, LayerFieldName(i).c_str(), i < kFirstUserLayer ? kBuiltinLayerMetaFlags : 0);
        // Built-in layer names are read and then dropped: the reset above has already registered
        // the fixed ones, and registering them again would log clashes.
        if constexpr (kReading)
            if (i >= kFirstUserLayer)
                RegisterLayer(i, name.c_str());
    }

    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    if constexpr (kReading)
        EnsureDefaultSortingLayer();
}

void TagManager::TransferWrite(BinaryWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void TagManager::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

// Tags, layers and sorting layers hold no references.
void TagManager::TransferReferences(ReferenceRemapTransfer& transfer) { GlobalGameManager::TransferReferences(transfer); }

void TagManager::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void TagManager::SetSortingLayers(const SortingLayerList& layers)
{
    m_SortingLayers.assign(layers.begin(), layers.end());
    EnsureDefaultSortingLayer();
}

void TagManager::ResetSortingLayersToDefault()
{
    m_SortingLayers.clear();
    m_SortingLayers.push_back(SortingLayerEntry{"Default", 0, 0});
    m_DefaultSortingLayer = 0;
}

// Finds the entry with userID 0, which marks the default layer, and stores its index; if there is
// none, one is inserted at the front. Code that replaces the list must call this afterwards,
// because the value conversions below use the stored index as their origin.
void TagManager::EnsureDefaultSortingLayer()
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].userID == 0)
        {
            m_DefaultSortingLayer = static_cast<int>(i);
            return;
        }
    }
    m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0, 0});
    m_DefaultSortingLayer = 0;
}

// A value is a position relative to the default layer. With userIDs 7, 0, 9 the default index is
// 1, so value -1 gives 7, value 1 gives 9, and value 2 falls outside and gives 0, the default
// layer.
uint32_t TagManager::GetSortingLayerUserIDFromValue(int value) const
{
    // Widened before the addition so that a value near the int limits cannot overflow.
    const int64_t index = static_cast<int64_t>(value) + m_DefaultSortingLayer;
    if (index < 0 || index >= static_cast<int64_t>(m_SortingLayers.size()))
        return 0;
    return m_SortingLayers[static_cast<size_t>(index)].userID;
}

// Gives the relative value that GetSortingLayerUserIDFromValue accepts, not an index into the
// list. An unknown id gives 0 and so falls back to the default layer.
int TagManager::SortingLayerIndexFromUniqueID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return static_cast<int>(i) - m_DefaultSortingLayer;
    return 0;
}

void DeclareTagManagerClass()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::TagManager, ClassIDs::GlobalGameManager, "TagManager", sizeof(TagManager),
                           &ProduceObject<TagManager>, false);
}

TagManager* GetTagManagerPtr()
{
    GameManager* manager = ManagerFromSlot(kTagManagerSlot);
    // The slot is typed as a plain GameManager, so the class id is checked before the static_cast
    // relies on it.
    if (manager == nullptr || manager->GetClassID() != ClassIDs::TagManager)
        return nullptr;
    return static_cast<TagManager*>(manager);
}

// ---- Tags and layers ----

int StringToTag(const char* name)
{
    if (s_Tables == nullptr || name == nullptr)
        return -1;
    const auto it = s_Tables->tagNumbers.find(name);
    return it != s_Tables->tagNumbers.end() ? it->second : -1;
}

// Returns a copy, so the name stays valid when the tables are reset or destroyed.
CoreString TagToString(int tag)
{
    if (s_Tables == nullptr)
        return CoreString();
    const auto it = s_Tables->tagNames.find(tag);
    return it != s_Tables->tagNames.end() ? it->second : CoreString();
}

int NameToLayer(const char* name)
{
    if (s_Tables == nullptr || name == nullptr)
        return -1;
    const auto it = s_Tables->layerNumbers.find(name);
    return it != s_Tables->layerNumbers.end() ? it->second : -1;
}

CoreString LayerToName(uint32_t index)
{
    if (index >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return CoreString();
    }
    return s_Tables != nullptr ? s_Tables->layerNames[index] : CoreString();
}

// Fills both directions independently, and the first entry wins in each. If "Enemy" is registered
// as 20000 and again as 20003, the clash is logged and StringToTag keeps giving 20000, yet
// TagToString names both numbers "Enemy".
void RegisterTag(int tag, const char* name)
{
    if (s_Tables == nullptr)
        return;
    const CoreString text(name != nullptr ? name : "");
    // Several unnamed tags may share the empty name, so that repeat is not reported.
    if (!s_Tables->tagNumbers.emplace(text, tag).second && !text.empty())
        LogRegistrationClash("Default GameObject Tag: " + text + " already registered");
    if (!s_Tables->tagNames.emplace(tag, text).second)
        LogRegistrationClash("Default GameObject Tag for name: " + text + " already registered");
}

void RegisterLayer(uint32_t index, const char* name)
{
    if (index >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return;
    }
    if (s_Tables == nullptr)
        return;
    const CoreString text(name != nullptr ? name : "");
    if (!s_Tables->layerNumbers.emplace(text, static_cast<int>(index)).second && !text.empty())
        LogRegistrationClash("Default GameObject BitMask: " + text + " already registered");
    // A layer that already has a name keeps it, even though the new name may just have been added
    // to layerNumbers above.
    CoreString& layerName = s_Tables->layerNames[index];
    if (layerName.empty())
        layerName = text;
    else
        LogRegistrationClash("Default GameObject BitMask for name: " + text + " already registered");
}

// Clears before registering, since the built-in entries go through the same first-wins functions
// and would otherwise clash with themselves on a second call.
void RegisterDefaultTagsAndLayers()
{
    if (s_Tables != nullptr)
    {
        s_Tables->tagNumbers.clear();
        s_Tables->tagNames.clear();
        s_Tables->layerNumbers.clear();
        for (CoreString& name : s_Tables->layerNames)
            name.clear();
    }
    if (TagManager* manager = GetTagManagerPtr())
        manager->ResetSortingLayersToDefault();
    for (const BuiltinTag& tag : kBuiltinTags)
        RegisterTag(tag.number, tag.name);
    for (const BuiltinLayer& layer : kBuiltinLayers)
        RegisterLayer(layer.index, layer.name);
}

// StringToTag gives -1 for a null name as well as an unknown one, so both raise the script
// exception; a null name is printed as empty text.
int TagFromScriptString(const char* name)
{
    const int tag = StringToTag(name);
    if (tag == -1)
        ScriptApi::RaiseOrvaneException("Tag: %s is not defined!", name != nullptr ? name : "");
    return tag;
}
