#pragma once

#include <atomic>
#include <string>

// What the device reports about itself.

// Number of processors this process may run on (its affinity mask); SetCPUCountOverride (n > 0) makes it answer n instead,
// 0 restores the system's count.
int GetCPUCount();
void SetCPUCountOverride(int count);

// The device generation of the hardware model (DeviceGenerationForModel of
// HardwareModel; 0 on this host, whose model "x86_64" is no device). A
// generation other than 0 is kept for the process; 0 is derived again on the
// next call. SetDeviceGenerationOverride (n >= 0) makes it answer n instead,
// -1 restores the device's answer.
inline int GetDeviceGeneration();
void SetDeviceGenerationOverride(int generation);

// Dots per inch of the device's screen (ScreenDensityForGeneration of the
// generation), kept for the process once known; -1 (not kept) when the
// generation has no density.
inline int ScreenDPI();

// The answers kept so far (0 and -1 while there is none), read without a
// call by the two queries above; the Derive functions find an answer that is
// not kept yet.
namespace DeviceQueryCache {
extern std::atomic<int> deviceGeneration;
extern std::atomic<int> screenDensity;
}
int DeriveDeviceGeneration();
int DeriveScreenDPI();

inline int GetDeviceGeneration()
{
    const int generation = DeviceQueryCache::deviceGeneration.load(std::memory_order_relaxed);
    return generation != 0 ? generation : DeriveDeviceGeneration();
}

inline int ScreenDPI()
{
    const int density = DeviceQueryCache::screenDensity.load(std::memory_order_relaxed);
    return density >= 0 ? density : DeriveScreenDPI();
}

// Physical memory in megabytes (0 when the system does not report it);
// SetPhysicalMemoryMegabytesOverride (n >= 0) makes it answer n instead, -1
// restores the system's figure.
int PhysicalMemoryMegabytes();
void SetPhysicalMemoryMegabytesOverride(int megabytes);

// The device's system name and version joined by one space ("Linux 9.0").
std::string OperatingSystemString();

// The processor architecture the process runs on ("x86_64"); "UNKNOWN" when
// the system gives none.
std::string ProcessorTypeString();
