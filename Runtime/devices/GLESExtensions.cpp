#include "Runtime/devices/GLESExtensions.h"

#include <cstring>
#include <string>

namespace {

std::string& ExtensionString()
{
    static std::string extensions;
    return extensions;
}

}  // namespace

void SetGLESExtensionString(const char* extensions)
{
    ExtensionString() = extensions != nullptr ? extensions : "";
}

bool HasGLExtension(const char* name)
{
    if (name == nullptr || *name == '\0')
        return false;
    const std::string& list = ExtensionString();
    const size_t length = std::strlen(name);
    for (size_t at = list.find(name); at != std::string::npos; at = list.find(name, at + 1)) {
        const bool startsWord = at == 0 || list[at - 1] == ' ';
        const bool endsWord = at + length == list.size() || list[at + length] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}
