#include "Runtime/animation/binding/PropertyTable.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Runtime/animation/binding/BoundProperty.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"

namespace {

// Layout meta flags: an integer shown as a boolean; a field that must not be
// animated.
constexpr int32_t kMetaShowAsBool = 0x100;
constexpr int32_t kMetaNotAnimatable = 0x800000;

using Entries = std::vector<PropertyEntry>;

uint32_t AddText(uint32_t crc, const char* text)
{
    return static_cast<uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text))));
}

int32_t NodeKind(const TypeTree& node)
{
    if ((node.m_MetaFlag & kMetaNotAnimatable) != 0)
        return BoundProperty::kUnbound;
    if (node.m_Type == "float")
        return BoundProperty::kFloatField;
    if (node.m_Type == "bool" || (node.m_Type == "UInt8" && (node.m_MetaFlag & kMetaShowAsBool) != 0))
        return BoundProperty::kBoolField;
    return BoundProperty::kUnbound;
}

// Calls visit(node, hash, kind, topLevel) for every node below the root,
// depth first, children in order; a child's path hash continues its
// parent's with "." and its own name.
template <class Visit>
void VisitNodes(const TypeTree& parent, uint32_t parentHash, bool topLevel, Visit& visit)
{
    for (const TypeTree& node : parent.m_Children) {
        const uint32_t start = topLevel ? 0 : AddText(parentHash, ".");
        const uint32_t hash = AddText(start, node.m_Name.c_str());
        visit(node, hash, NodeKind(node), topLevel);
        VisitNodes(node, hash, false, visit);
    }
}

// The engine class a script field's type refers to; -1 unless it is one a
// reference curve may animate.
int32_t ReferencedEngineClass(ScriptField* field)
{
    ScriptClass* type = ScriptApi::TypeToClass(ScriptApi::FieldType(field));
    const ClassID classID = type != nullptr ? ScriptClassToNativeClassID(type) : -1;
    if (classID == ClassIDs::Object || classID == ClassIDs::ScriptBehaviour)
        return -1;
    return classID;
}

int InstanceSize(const ScriptInstanceLayout& script)
{
    return std::max(0, ScriptApi::ClassInstanceSize(script.scriptClass));
}

// Where a script value node's data lies in the script instance: its data
// address, or for a top-level field whose node carries none, the field's
// offset. False unless the whole value is inside the instance.
bool OffsetInInstance(const TypeTree& node, bool topLevel, const ScriptInstanceLayout& script, int32_t& offset)
{
    const auto size = static_cast<uintptr_t>(InstanceSize(script));
    uintptr_t candidate = 0;
    if (node.m_DirectPtr != nullptr) {
        // Unsigned: data before the instance is as far outside as data past it.
        candidate = reinterpret_cast<uintptr_t>(node.m_DirectPtr) - reinterpret_cast<uintptr_t>(script.instance);
    } else if (ScriptField* field = topLevel ? ScriptApi::ClassFieldByName(script.scriptClass, node.m_Name.c_str())
                                             : nullptr) {
        candidate = static_cast<uintptr_t>(static_cast<intptr_t>(ScriptApi::FieldOffset(field)));
    } else {
        return false;
    }
    const uintptr_t valueSize = node.m_Type == "float" ? sizeof(float) : 1;
    if (candidate >= size || size - candidate < valueSize)
        return false;
    offset = static_cast<int32_t>(candidate);
    return true;
}

PropertyTable* MakeTable(Entries& entries, int32_t classID, ScriptClass* scriptClass)
{
    std::sort(entries.begin(), entries.end(),
              [](const PropertyEntry& a, const PropertyEntry& b) { return a.hash < b.hash; });
    const size_t bytes = sizeof(PropertyTable) + entries.size() * sizeof(PropertyEntry);
    void* storage = AllocateWithLabel(bytes, alignof(PropertyTable), MemoryLabel::Animation, 0, __FILE__, __LINE__);
    auto* copy = reinterpret_cast<PropertyEntry*>(static_cast<PropertyTable*>(storage) + 1);
    if (!entries.empty())
        std::memcpy(copy, entries.data(), entries.size() * sizeof(PropertyEntry));
    return new (storage) PropertyTable{scriptClass, classID, entries.size(), copy};
}

}  // namespace

static_assert(sizeof(PropertyTable) % alignof(PropertyEntry) == 0);

const PropertyEntry* PropertyTable::Find(uint32_t hash) const
{
    const PropertyEntry* end = entries + entryCount;
    const PropertyEntry* found = std::lower_bound(
        entries, end, hash, [](const PropertyEntry& entry, uint32_t wanted) { return entry.hash < wanted; });
    return found != end && found->hash == hash ? found : nullptr;
}

PropertyTable* BuildEngineClassPropertyTable(const TypeTree& layout, int32_t classID)
{
    Entries entries;
    auto visit = [&](const TypeTree& node, uint32_t hash, int32_t kind, bool /*topLevel*/) {
        if (node.m_ByteOffset != -1 && kind != BoundProperty::kUnbound)
            entries.push_back(PropertyEntry{hash, node.m_ByteOffset, kind, -1});
    };
    VisitNodes(layout, 0, true, visit);
    return MakeTable(entries, classID, nullptr);
}

PropertyTable* BuildScriptClassPropertyTable(const TypeTree& layout, const ScriptInstanceLayout& script)
{
    Entries entries;
    auto visit = [&](const TypeTree& node, uint32_t hash, int32_t kind, bool topLevel) {
        if (kind != BoundProperty::kUnbound) {
            int32_t offset = 0;
            if (OffsetInInstance(node, topLevel, script, offset))
                entries.push_back(PropertyEntry{hash, offset, kind, -1});
            return;
        }
        if (!topLevel || (node.m_MetaFlag & kMetaNotAnimatable) != 0)
            return;
        ScriptField* field = ScriptApi::ClassFieldByName(script.scriptClass, node.m_Name.c_str());
        const int32_t referenced = field != nullptr ? ReferencedEngineClass(field) : -1;
        const int32_t offset = field != nullptr ? ScriptApi::FieldOffset(field) : -1;
        if (referenced == -1 || offset < 0 ||
            static_cast<size_t>(offset) + sizeof(void*) > static_cast<size_t>(InstanceSize(script)))
            return;
        entries.push_back(PropertyEntry{hash, offset, BoundProperty::kReferenceField, referenced});
    };
    VisitNodes(layout, 0, true, visit);
    return MakeTable(entries, ClassIDs::ScriptBehaviour, script.scriptClass);
}

PropertyTable* BuildPropertyTable(Object& component, const ScriptInstanceLayout* script)
{
    TypeTree layout;
    BuildTypeTree(component, layout, 0);
    if (script != nullptr)
        return BuildScriptClassPropertyTable(layout, *script);
    return BuildEngineClassPropertyTable(layout, static_cast<int32_t>(component.GetClassID()));
}

void FreePropertyTable(PropertyTable* table)
{
    if (table == nullptr)
        return;
    table->~PropertyTable();
    FreeWithLabel(table, MemoryLabel::Animation);
}
