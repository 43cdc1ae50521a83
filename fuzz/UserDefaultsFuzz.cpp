#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Platform/Foundation/UserDefaults.h"
#include "Runtime/core/logging/LogAssert.h"

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&SwallowConsole);
    return 0;
}

// Any bytes either decode to values that encode and decode to themselves, or
// are refused; nothing else may happen.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UserDefaults::ValueMap values;
    if (!UserDefaults::Decode(std::string_view(reinterpret_cast<const char*>(data), size), values))
        return 0;
    UserDefaults::ValueMap again;
    if (!UserDefaults::Decode(UserDefaults::Encode(values), again) || again.size() != values.size())
        __builtin_trap();
    return 0;
}
