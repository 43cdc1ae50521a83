#include "Platform/POSIX/FileSystem.h"

#include <sys/stat.h>

namespace {
bool StatPath(const CoreString& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }
}  // namespace

bool FileExists(const CoreString& path)
{
    struct stat info;
    return StatPath(path, info) && S_ISREG(info.st_mode);
}

bool DirectoryExists(const CoreString& path)
{
    struct stat info;
    return StatPath(path, info) && S_ISDIR(info.st_mode);
}

bool CreateDirectoryAt(const CoreString& path)
{
    struct stat info;
    if (StatPath(path, info))
        return S_ISDIR(info.st_mode);
    return ::mkdir(path.c_str(), 0755) == 0;
}
