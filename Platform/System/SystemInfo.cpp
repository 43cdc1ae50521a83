/*
 * Answers questions about the device from the system or from the device's model, with overrides
 * that take precedence. Overrides and kept answers are independent relaxed atomics, so queries
 * take no lock. The inline getters in the header read DeviceQueryCache first and come here only
 * when it holds no answer.
 */
#include "Platform/System/SystemInfo.h"

#include <atomic>
#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "Platform/UIKit/DeviceGeneration.h"
#include "Platform/UIKit/DeviceIdentity.h"

namespace {
// 0 can mean "no override" here because no processor count is 0; the other two need -1, since 0 is
// a value they can be forced to.
std::atomic<int> s_CPUCountOverride{0};
std::atomic<int> s_PhysicalMemoryOverride{-1};
std::atomic<int> s_DeviceGenerationOverride{-1};
}

int GetCPUCount()
{
    const int forced = s_CPUCountOverride.load(std::memory_order_relaxed);
    if (forced > 0)
        return forced;
    // The processors this process may run on: a process held to fewer cores
    // than the machine has (an affinity mask, a container) counts only those.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Pid 0 is the calling thread. If the call fails, as when the kernel's mask is wider than
    // cpu_set_t, the online count below answers.
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0)
            return count;
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

void SetCPUCountOverride(int count) { s_CPUCountOverride.store(count > 0 ? count : 0, std::memory_order_relaxed); }

namespace DeviceQueryCache {
// Initialised at compile time, so static initialisers elsewhere can already query.
std::atomic<int> deviceGeneration{0};
std::atomic<int> screenDensity{-1};
}

namespace {
// The generation of the device's model once it is known (0 until then).
std::atomic<int> s_ModelGeneration{0};
}

int DeriveDeviceGeneration()
{
    const int forced = s_DeviceGenerationOverride.load(std::memory_order_relaxed);
    if (forced >= 0)
        return forced;
    int generation = s_ModelGeneration.load(std::memory_order_relaxed);
    // GenNone is never taken as final: the model is looked up again on each call until it yields a
    // generation.
    if (generation == GenNone) {
        generation = DeviceGenerationForModel(HardwareModel());
        s_ModelGeneration.store(generation, std::memory_order_relaxed);
    }
    DeviceQueryCache::deviceGeneration.store(generation, std::memory_order_relaxed);
    return generation;
}

void SetDeviceGenerationOverride(int generation)
{
    // Forcing 5 puts 5 in the cache too, so the inline getter answers it directly. Forcing 0
    // leaves the cache at 0, and every query then reaches DeriveDeviceGeneration, which finds the
    // forced 0.
    s_DeviceGenerationOverride.store(generation >= 0 ? generation : -1, std::memory_order_relaxed);
    // The next query answers the override, or derives the device's answer again.
    DeviceQueryCache::deviceGeneration.store(generation > 0 ? generation : 0, std::memory_order_relaxed);
}

int DeriveScreenDPI()
{
    const int density = ScreenDensityForGeneration(GetDeviceGeneration());
    if (density >= 0)
        DeviceQueryCache::screenDensity.store(density, std::memory_order_relaxed);
    return density;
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
    // Multiplied as unsigned 64-bit so that a 32-bit long cannot overflow: 4194304 pages of 4096
    // bytes give 16384.
    const unsigned long long megabytes =
        static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize) / (1024ull * 1024ull);
    // Clamped to the largest int instead of wrapping to a negative figure.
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
