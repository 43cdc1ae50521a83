#include "Platform/System/SystemInfo.h"

#include <atomic>
#include <unistd.h>

namespace {
std::atomic<int> s_CPUCountOverride{0};
}

int GetCPUCount()
{
    const int forced = s_CPUCountOverride.load(std::memory_order_relaxed);
    if (forced > 0)
        return forced;
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}

void SetCPUCountOverride(int count) { s_CPUCountOverride.store(count > 0 ? count : 0, std::memory_order_relaxed); }

int GetDeviceGeneration() { return 0; }
