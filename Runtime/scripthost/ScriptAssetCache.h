#pragma once

#include <atomic>
#include <cstdint>

class ScriptClass;

// The shared per-class record of a script class's methods, kept by the script
// manager under the class's 32-bit key and shared by reference count. This is
// the ownership part: the class it describes, its key and its owners.
class ScriptAssetCache {
public:
    // Starts with one reference, held by the creator.
    ScriptAssetCache(ScriptClass* scriptClass, uint32_t key);
    ScriptAssetCache(const ScriptAssetCache&) = delete;
    ScriptAssetCache& operator=(const ScriptAssetCache&) = delete;

    // The class the cache describes; null for a script whose class is missing.
    ScriptClass* GetScriptClass() const { return m_ScriptClass; }
    uint32_t GetKey() const { return m_Key; }
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }

    void AddReference();
    // Drops one reference and destroys the cache when it was the last one.
    // Returns whether the cache was destroyed.
    bool RemoveReference();

private:
    ~ScriptAssetCache() = default;

    std::atomic<int32_t> m_ReferenceCount{1};
    ScriptClass* m_ScriptClass;
    uint32_t m_Key;
};
