#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "Runtime/bundles/DownloadCache.h"

namespace {

// One folder per process, its "__info" rewritten for every input and removed
// at exit.
char g_Folder[] = "/tmp/orvane-cache-record-XXXXXX";

const char* RecordFolder()
{
    static const bool made = [] {
        if (mkdtemp(g_Folder) == nullptr)
            std::abort();
        std::atexit([] {
            std::remove((std::string(g_Folder) + "/__info").c_str());
            std::remove(g_Folder);
        });
        return true;
    }();
    (void)made;
    return g_Folder;
}

}  // namespace

// Any record bytes are read or refused; a file list read never holds more
// names than the record has lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = RecordFolder();
    std::FILE* file = std::fopen((folder + "/__info").c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    size_t lines = 0;
    for (size_t i = 0; i < size; ++i)
        lines += data[i] == '\n' ? 1 : 0;

    int64_t time = 0;
    std::vector<CoreString> names;
    const bool timeRead = ReadEntryInfo(folder.c_str(), &time, nullptr);
    if (ReadEntryInfo(folder.c_str(), nullptr, &names) && (!timeRead || names.size() > lines + 1))
        __builtin_trap();
    int64_t expiry = 0;
    int64_t third = 0;
    if (ReadCacheInfo(folder.c_str(), &expiry, &third) && (expiry < INT32_MIN || expiry > INT32_MAX))
        __builtin_trap();
    return 0;
}
