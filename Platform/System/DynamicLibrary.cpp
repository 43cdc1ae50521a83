#include "Platform/System/DynamicLibrary.h"

#include <dlfcn.h>

namespace {

// What the loader last said, or `fallback` when it said nothing.
std::string LoaderError(const char* fileName, const char* fallback)
{
    const char* text = dlerror();
    return std::string("Could not load ") + fileName + ": " + (text != nullptr ? text : fallback);
}

}  // namespace

void* OpenDynamicLibrary(const char* fileName, std::string& error)
{
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        error = LoaderError(fileName, "not found");
    // A later lookup's failure reads only its own text.
    dlerror();
    return handle;
}

void* DynamicLibrarySymbol(void* handle, const char* name) { return dlsym(handle, name); }

std::string MissingFunctionError(const char* fileName) { return LoaderError(fileName, "a function is missing"); }

void CloseDynamicLibrary(void* handle)
{
    if (handle != nullptr)
        dlclose(handle);
}
