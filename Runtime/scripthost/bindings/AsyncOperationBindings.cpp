// The script-callable functions behind the script-side AsyncOperation, a
// pointer-holder wrapper: its first field holds one reference to the engine's
// operation, taken when the wrapper was made (a level load, an authorization
// request) and given back by InternalDestroy, which the script side calls from
// its finalizer.
#include <atomic>
#include <cstdint>

#include "Runtime/bundles/AsyncOperation.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "ScriptRuntime/EngineLibrary.h"

namespace {

AsyncOperation& Operation(ScriptObject* self) { return *static_cast<AsyncOperation*>(PointerHolderGetRef(self)); }

int32_t AsyncOperation_get_isDone(ScriptObject* self) { return Operation(self).IsDone() ? 1 : 0; }

// Drops the wrapper's reference. The field is taken and cleared in one step,
// so the reference is given back once: a second call (or any later use of the
// wrapper) raises "GetRef" instead of reaching a released operation.
void AsyncOperation_InternalDestroy(ScriptObject* self)
{
    PointerHolderGetRef(self);
    void*& field = static_cast<OrvaneEngine::AsyncOperation*>(self)->m_Ptr;
    void* operation = std::atomic_ref<void*>(field).exchange(nullptr, std::memory_order_acq_rel);
    if (operation == nullptr)
        ScriptApi::RaiseNullReferenceException("%s", "GetRef");
    static_cast<AsyncOperation*>(operation)->DropReference();
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AsyncOperation::get_isDone", &AsyncOperation_get_isDone);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AsyncOperation::InternalDestroy", &AsyncOperation_InternalDestroy);
