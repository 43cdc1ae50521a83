#include "Runtime/persistence/FieldRenameRegistry.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/core/utility/StringUtility.h"

namespace {

constexpr MemoryLabel kRegistryLabel = MemoryLabel::Serialization;

FieldRenameRegistry* s_FieldRenameRegistry = nullptr;

void CreateFieldRenameRegistry()
{
    if (s_FieldRenameRegistry == nullptr)
        s_FieldRenameRegistry = ORVANE_NEW(FieldRenameRegistry, kRegistryLabel)();
}

void DestroyFieldRenameRegistry()
{
    ORVANE_DELETE(s_FieldRenameRegistry, kRegistryLabel);
    s_FieldRenameRegistry = nullptr;
}

[[maybe_unused]] const bool s_FieldRenameRegistryRegistered =
    (AddRuntimeInitCleanupCallbacks(CreateFieldRenameRegistry, DestroyFieldRenameRegistry, 0), true);

}  // namespace

FieldRenameRegistry::FieldRenameRegistry() : m_Renames(LabelAllocator<RenameMap::value_type>(kRegistryLabel)) {}

void FieldRenameRegistry::Register(const char* className, const char* oldName, const char* newName)
{
    auto it = m_Renames.find(Key{className, newName});
    if (it == m_Renames.end())
        it = m_Renames.emplace(Key{className, newName}, OldNameSet(LabelAllocator<const char*>(kRegistryLabel))).first;
    it->second.insert(oldName);
}

const FieldRenameRegistry::OldNameSet* FieldRenameRegistry::FindOldNames(const char* className,
                                                                         const char* newName) const
{
    if (className == nullptr || newName == nullptr)
        return nullptr;
    const auto it = m_Renames.find(Key{className, newName});
    return it == m_Renames.end() ? nullptr : &it->second;
}

const char* FieldRenameRegistry::FindNewName(const char* className, const char* oldName) const
{
    if (className == nullptr || oldName == nullptr)
        return nullptr;
    // The keys of one class are adjacent and start at (className, "").
    for (auto it = m_Renames.lower_bound(Key{className, ""});
         it != m_Renames.end() && std::strcmp(it->first.first, className) == 0; ++it)
    {
        if (it->second.count(oldName) != 0)
            return it->first.second;
    }
    return nullptr;
}

FieldRenameRegistry* GetFieldRenameRegistry() { return s_FieldRenameRegistry; }

void RegisterFieldRename(const char* className, const char* oldName, const char* newName)
{
    if (className == nullptr || oldName == nullptr || newName == nullptr)
    {
        ErrorString("RegisterFieldRename: class and field names must not be null");
        return;
    }
    if (s_FieldRenameRegistry == nullptr)
    {
        ErrorString(PrintfToString("RegisterFieldRename(\"%s\", \"%s\", \"%s\") called while no field rename "
                                   "registry exists",
                                   className, oldName, newName)
                        .c_str());
        return;
    }
    s_FieldRenameRegistry->Register(className, oldName, newName);
}
