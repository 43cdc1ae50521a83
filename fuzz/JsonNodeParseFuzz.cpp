// orvane-test: game-scripts
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "fuzz/JsonNodeParseFuzzInput.h"

namespace {

// The warnings of unreadable texts would flood the output.
int Quiet(int, const char*, va_list) { return 0; }

// The object runtime, an awake script manager over the engine assembly and
// the game scripts, and the script-callable functions (once per process).
void StartJsonNodeFuzzRuntime()
{
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        ScriptApi::CurrentDomain();
        Object* object = Object::CreateByClassID(ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject,
                                                 ObjectCreationMode::Register);
        auto* manager = static_cast<ScriptingManager*>(object);
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        names.emplace_back("GameScripts.dll");
        manager->SetAssemblyNames(names);
        manager->OnAwake(1);
        RegisterScriptCallablesWithModules();
        SetConsoleLogHook(&Quiet);
        return true;
    }();
    (void)started;
}

}  // namespace

// The nodes, their texts and the warnings' script strings are garbage once an
// input is done; the script heap collects only when asked, as a player asks
// between frames, so the target asks every few hundred inputs.
constexpr unsigned kInputsPerCollection = 256;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartJsonNodeFuzzRuntime();
    const int result = FeedJsonNodeInput(data, size);
    static unsigned inputs = 0;
    if (++inputs % kInputsPerCollection == 0)
        ScriptApi::CollectGarbage(0);
    return result;
}
