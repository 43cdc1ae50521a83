// The player program. For now it brings the core runtime up (memory, class
// registry, manager slots, job scheduler), reports what it set up through the
// engine's logging, and shuts it down again.
#include <cstdio>

#include "Platform/System/PlatformEnvironment.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/files/PathUtility.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/scene/MessageRegistry.h"

namespace {

void StartCoreRuntime()
{
    InitPlatformEnvironment();
    SetMainThreadID();
    RunRuntimeInitCallbacks();
    GetAllocationManager().ThreadInitialize();
    RegisterClassList();
    RegisterAllClasses();
    InitializeManagerClassIDs();
    CreateMessageRegistry();
    CallClassInitCallbacks();
    CreateJobScheduler();
    BuildMessageRegistry();
}

void ReportCoreRuntime()
{
    CoreString overview;
    GetAllocationManager().WriteMemoryOverview(overview);
    LogString(PrintfToString("Allocation manager set up.\n%s", overview.c_str()).c_str());
    LogString(PrintfToString("Engine classes registered: %d", CountRecordedClasses()).c_str());
    LogString(PrintfToString("Internal messages registered: %d", MessageRegistryInstance()->GetMessageCount()).c_str());
    LogString(PrintfToString("Job scheduler: %d worker threads", JobSchedulerInstance()->GetWorkerCount()).c_str());
    LogString(PrintfToString("Data folder: %s", GetDataFolder().c_str()).c_str());
    LogString(PrintfToString("Persistent data folder: %s", GetPersistentDataFolder().c_str()).c_str());
    LogString(PrintfToString("Temporary cache folder: %s", GetTemporaryCacheFolder().c_str()).c_str());
}

void ShutdownCoreRuntime()
{
    DestroyJobScheduler();
    CallClassCleanupCallbacks();
    DestroyMessageRegistry();
    RunRuntimeCleanupCallbacks();
    GetAllocationManager().FrameMaintenance(true);
    GetAllocationManager().ThreadCleanup();
}

}  // namespace

int main()
{
    StartCoreRuntime();
    ReportCoreRuntime();
    ShutdownCoreRuntime();
    return 0;
}
