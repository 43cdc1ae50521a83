#pragma once

#include "Runtime/core/utility/CoreString.h"

// Marks a file as left out of device backups. This host has no backup
// service: nothing is marked, and the answer is 0 (success).
int ExcludeFileFromBackup(const CoreString& path);
