#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/events/RecyclePool.h"

namespace OrvaneEngine::CanvasUI {

namespace PooledListsSupport {
// Empties a list handed back to a pool.
template <class T>
void ClearList(System::Collections::Generic::List<T>* list)
{
    list->Clear();
}
}  // namespace PooledListsSupport

// Scratch lists of T shared by the whole library: one recycle pool per
// element type, made on first use; a returned list comes back empty.
// Callers take a list, use it within one operation and return it. Main
// thread only.
template <class T>
class PooledLists {
public:
    using List = System::Collections::Generic::List<T>;

    static List* Take() { return Pool()->Take(); }
    static void Return(List* list) { Pool()->Return(list); }
    // How many lists this pool ever made.
    static int32_t CreatedCount() { return Pool()->get_createdCount(); }

private:
    using ListPool = RecyclePool<List>;

    static ListPool* Pool()
    {
        static ListPool* pool = MakePool();
        return pool;
    }
    static ListPool* MakePool()
    {
        auto* clear = ListPool::Action::New(&PooledListsSupport::ClearList<T>);
        ListPool* pool = ListPool::New(nullptr, clear);
        // Held for the rest of the process.
        ScriptRuntime::Get().Handles().NewStrong(pool);
        return pool;
    }
};

}  // namespace OrvaneEngine::CanvasUI
