#pragma once

#include <string>

// Libraries opened at run time (dlopen, symbols bound at once and kept to
// the library's own users), for the optional ones a program loads only when
// it first needs them.

// The library's handle, or null with `error` set to
// "Could not load <fileName>: <what the loader said>".
void* OpenDynamicLibrary(const char* fileName, std::string& error);

// The symbol's address, null when the library has none of that name.
void* DynamicLibrarySymbol(void* handle, const char* name);

// `slot` becomes the function of that name as its own type; false when the
// library has none.
template <typename Function>
bool ResolveDynamicFunction(void* handle, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function>(DynamicLibrarySymbol(handle, name));
    return slot != nullptr;
}

// "Could not load <fileName>: <what the loader last said>" after a symbol was
// not found ("a function is missing" when it said nothing).
std::string MissingFunctionError(const char* fileName);

void CloseDynamicLibrary(void* handle);
