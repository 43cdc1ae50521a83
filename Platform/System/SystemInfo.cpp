#include "Platform/System/SystemInfo.h"

#include <atomic>
#include <sys/utsname.h>
#include <unistd.h>

#include "Platform/UIKit/DeviceGeneration.h"
#include "Platform/UIKit/DeviceIdentity.h"

namespace {
std::atomic<int> s_CPUCountOverride{0};
std::atomic<int> s_PhysicalMemoryOverride{-1};
std::atomic<int> s_DeviceGenerationOverride{-1};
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

int GetDeviceGeneration()
{
    const int forced = s_DeviceGenerationOverride.load(std::memory_order_relaxed);
    if (forced >= 0)
        return forced;
    // Filled on first use on the main thread and only read afterwards.
    static int generation = GenNone;
    if (generation == GenNone)
        generation = DeviceGenerationForModel(HardwareModel());
    return generation;
}

int ScreenDPI()
{
    static int density = -1;
    if (density < 0)
        density = ScreenDensityForGeneration(GetDeviceGeneration());
    return density;
}

void SetDeviceGenerationOverride(int generation)
{
    s_DeviceGenerationOverride.store(generation >= 0 ? generation : -1, std::memory_order_relaxed);
}

int PhysicalMemoryMegabytes()
{
    const int forced = s_PhysicalMemoryOverride.load(std::memory_order_relaxed);
    if (forced >= 0)
        return forced;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    const unsigned long long megabytes =
        static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize) / (1024ull * 1024ull);
    return megabytes > 0x7FFFFFFFull ? 0x7FFFFFFF : static_cast<int>(megabytes);
}

void SetPhysicalMemoryMegabytesOverride(int megabytes)
{
    s_PhysicalMemoryOverride.store(megabytes >= 0 ? megabytes : -1, std::memory_order_relaxed);
}

std::string OperatingSystemString()
{
    return SystemName() + " " + SystemVersion();
}

std::string ProcessorTypeString()
{
    utsname names{};
    if (uname(&names) != 0 || names.machine[0] == '\0')
        return "UNKNOWN";
    return names.machine;
}
