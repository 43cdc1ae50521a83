#include "Runtime/scripthost/ScriptAssetCache.h"

ScriptAssetCache::ScriptAssetCache(ScriptClass* scriptClass, uint32_t key) : m_ScriptClass(scriptClass), m_Key(key) {}

void ScriptAssetCache::AddReference()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_relaxed);
}

bool ScriptAssetCache::RemoveReference()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return false;
    delete this;
    return true;
}
