#pragma once

#include "Runtime/core/utility/CoreString.h"

// File-system queries on the platform. A path that is non-empty and begins with
// "/" is used as it is; any other path is taken relative to the base folder.

bool FileExists(const CoreString& path);       // a regular file is there
bool DirectoryExists(const CoreString& path);  // a directory is there
// False when a regular file is in the way; true when the directory exists or
// was created (0755). Parent folders are not created.
bool CreateDirectoryAt(const CoreString& path);
