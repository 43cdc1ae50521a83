#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/core/utility/CoreString.h"

// Path helpers on engine strings. Paths use "/" as the separator; every
// operation returns a new string.

CoreString JoinPath(const CoreString& a, const CoreString& b);
CoreString AppendPathExtension(const CoreString& path, const CoreString& extension);
CoreString PathExtension(const CoreString& path);
CoreString StripPathExtension(const CoreString& path);
CoreString PathLastComponent(const CoreString& path);
CoreString PathParentDirectory(const CoreString& path);
std::vector<CoreString> SplitText(const char* text, size_t length, char separator);
CoreString StripPathRoot(const CoreString& path);
CoreString NormalizePath(const CoreString& path, bool relative);
bool CreateDirectoryRecursive(const CoreString& path);

// The script API's application folders.
CoreString GetDataFolder();
CoreString GetPersistentDataFolder();
CoreString GetTemporaryCacheFolder();
