#pragma once

// What the device reports about itself.

// Number of processors; SetCPUCountOverride (n > 0) makes it answer n instead,
// 0 restores the system's count.
int GetCPUCount();
void SetCPUCountOverride(int count);
