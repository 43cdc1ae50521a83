/*
 * Looks up custom bindings by class and type, and builds property tables on demand and caches
 * them. Bindings are held once per type, with a separate list of the class and type pairs that may
 * use them. Engine tables sit in an array indexed by class id, script tables in a list searched by
 * class pointer. Start and stop callbacks tie the tables to the runtime: an engine hook flushes
 * the script tables, and stopping frees them all.
 */
#include "Runtime/animation/binding/AnimationBindingRegistry.h"

#include <zlib.h>

#include <algorithm>

#include "Runtime/animation/binding/PropertyTable.h"
#include "Runtime/core/objects/EngineHookList.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/scripthost/ScriptBehaviour.h"

namespace {

// The engine hook list whose run makes script-class tables stale.
constexpr int kScriptClassFlushHookList = 1;

bool IsStoredType(int32_t bindingType)
{
    return bindingType >= 0 && bindingType < AnimationBindingRegistry::kCustomBindingTypeCount;
}

void FlushScriptClassTables() { GetAnimationBindingRegistry().FlushScriptClassTables(); }

void StartAnimationBindings()
{
    // Once, however often the runtime starts without stopping.
    EngineHookList& hooks = GetEngineHookLists()[kScriptClassFlushHookList];
    // Removing first keeps a repeated start from leaving the flush in the list twice.
    hooks.Remove(&FlushScriptClassTables);
    hooks.Add(&FlushScriptClassTables);
}

void StopAnimationBindings()
{
    // Unhooked before the tables are freed, so a later run of the list no longer calls into the
    // registry.
    GetEngineHookLists()[kScriptClassFlushHookList].Remove(&FlushScriptClassTables);
    GetAnimationBindingRegistry().FreePropertyTables();
}

// The initialiser registers both callbacks while the program's statics are set up; the comma
// expression merely supplies the value true.
[[maybe_unused]] const bool s_Registered =
    (AddRuntimeInitCleanupCallbacks(StartAnimationBindings, StopAnimationBindings, 0), true);

}  // namespace

// The CRC covers the 10 characters of the name without the terminating zero.
AnimationBindingRegistry::AnimationBindingRegistry()
    : m_Pairs(LabelAllocator<Pair>(MemoryLabel::Animation)),
      m_ScriptClassTables(LabelAllocator<PropertyTable*>(MemoryLabel::Animation)),
      m_ActiveStateID(static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>("m_IsActive"), 10)))
{
}

AnimationBindingRegistry::~AnimationBindingRegistry() { FreePropertyTables(); }

void AnimationBindingRegistry::RegisterCustomBinding(ClassID classID, int32_t bindingType, IAnimationBinding* binding)
{
    if (!IsStoredType(bindingType))
        return;
    auto samePair = [&](const Pair& pair) { return pair.classID == classID && pair.bindingType == bindingType; };
    auto found = std::find_if(m_Pairs.begin(), m_Pairs.end(), samePair);
    if (binding != nullptr) {
        if (found == m_Pairs.end())
            m_Pairs.push_back(Pair{classID, bindingType});
        // One slot serves every class of the type. If classes A and B both register type 3, A's
        // lookups also find the binding registered last; removing A's pair keeps the slot filled
        // until B's pair goes too.
        m_CustomBindings[bindingType] = binding;
        return;
    }
    if (found != m_Pairs.end())
        m_Pairs.erase(found);
    const bool typeStillServed = std::any_of(m_Pairs.begin(), m_Pairs.end(),
                                             [&](const Pair& pair) { return pair.bindingType == bindingType; });
    if (!typeStillServed)
        m_CustomBindings[bindingType] = nullptr;
}

IAnimationBinding* AnimationBindingRegistry::FindCustomBinding(ClassID classID, int32_t bindingType) const
{
    // Only pairs with a type in range are ever stored, so a match can index the array unchecked.
    for (const Pair& pair : m_Pairs)
        if (pair.classID == classID && pair.bindingType == bindingType)
            return m_CustomBindings[bindingType];
    return nullptr;
}

IAnimationBinding* AnimationBindingRegistry::CustomBinding(int32_t bindingType) const
{
    return IsStoredType(bindingType) ? m_CustomBindings[bindingType] : nullptr;
}

const PropertyTable* AnimationBindingRegistry::EngineClassTable(Object& component)
{
    // Keyed by the component's own class: two classes bound through one base
    // class id have different layouts.
    const auto classID = static_cast<int32_t>(component.GetClassID());
    if (classID < 0 || classID >= kClassIDCount)
        return nullptr;
    // A reference to the slot, so that the table built below is kept for the next component of
    // this class.
    PropertyTable*& table = m_EngineClassTables[static_cast<size_t>(classID)];
    if (table == nullptr)
        table = BuildPropertyTable(component, nullptr);
    return table;
}

const PropertyTable* AnimationBindingRegistry::ScriptClassTable(ScriptBehaviour& behaviour)
{
    ScriptObject* instance = behaviour.GetScriptObject();
    ScriptClass* scriptClass = behaviour.GetScriptClass();
    if (instance == nullptr || scriptClass == nullptr)
        return nullptr;
    // The class pointer is the key: later behaviours of the class share the table built from the
    // first one's instance.
    for (PropertyTable* table : m_ScriptClassTables)
        if (table->scriptClass == scriptClass)
            return table;
    const ScriptInstanceLayout script{instance, scriptClass};
    m_ScriptClassTables.push_back(BuildPropertyTable(behaviour, &script));
    return m_ScriptClassTables.back();
}

void AnimationBindingRegistry::FlushScriptClassTables()
{
    // Table pointers handed out earlier end here; callers must ask ScriptClassTable again.
    for (PropertyTable* table : m_ScriptClassTables)
        FreePropertyTable(table);
    m_ScriptClassTables.clear();
}

void AnimationBindingRegistry::FreePropertyTables()
{
    FlushScriptClassTables();
    for (PropertyTable*& table : m_EngineClassTables) {
        FreePropertyTable(table);
        // A null slot makes EngineClassTable build the table anew if it is asked for after a stop.
        table = nullptr;
    }
}

AnimationBindingRegistry& GetAnimationBindingRegistry()
{
    static AnimationBindingRegistry registry;
    return registry;
}
