#pragma once

#include <string>

// What the device reports about itself.

// Number of processors; SetCPUCountOverride (n > 0) makes it answer n instead,
// 0 restores the system's count.
int GetCPUCount();
void SetCPUCountOverride(int count);

// The device generation code the platform derives from its hardware model.
// This host's hardware is no known device model, so the generation is 0
// (unknown). SetDeviceGenerationOverride (n >= 0) makes it answer n instead,
// -1 restores the host's answer.
int GetDeviceGeneration();
void SetDeviceGenerationOverride(int generation);

// Physical memory in megabytes (0 when the system does not report it);
// SetPhysicalMemoryMegabytesOverride (n >= 0) makes it answer n instead, -1
// restores the system's figure.
int PhysicalMemoryMegabytes();
void SetPhysicalMemoryMegabytesOverride(int megabytes);

// The system's name and version joined by one space ("Linux 6.1.0-18-amd64").
std::string GetOperatingSystemName();

// The processor architecture the process runs on ("x86_64"); "UNKNOWN" when
// the system gives none.
std::string GetProcessorTypeName();
