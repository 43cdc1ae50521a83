#include "Runtime/devices/GLESExtensions.h"

#include <cstring>
#include <optional>
#include <string>

#include "Runtime/devices/gles/GLFunctions.h"

namespace {

std::optional<std::string>& KeptExtensions()
{
    static std::optional<std::string> extensions;
    return extensions;
}

// The kept list, or the current context's string once it answers.
const std::string* ExtensionList()
{
    std::optional<std::string>& kept = KeptExtensions();
    if (!kept && GL().glGetString != nullptr) {
        if (const GLubyte* current = GL().glGetString(GL_EXTENSIONS))
            kept = reinterpret_cast<const char*>(current);
    }
    return kept ? &*kept : nullptr;
}

}  // namespace

void SetGLESExtensionString(const char* extensions)
{
    if (extensions != nullptr)
        KeptExtensions() = extensions;
    else
        KeptExtensions().reset();
}

bool HasGLExtension(const char* name)
{
    if (name == nullptr || *name == '\0' || std::strchr(name, ' ') != nullptr)
        return false;
    const std::string* list = ExtensionList();
    if (list == nullptr)
        return false;
    const size_t length = std::strlen(name);
    // An occurrence starts a word at the start of the list, after a space, or
    // right where the previous occurrence examined ended.
    size_t searchFrom = 0;
    for (size_t at = list->find(name); at != std::string::npos; at = list->find(name, searchFrom)) {
        const bool startsWord = at == searchFrom || (*list)[at - 1] == ' ';
        const bool endsWord = at + length == list->size() || (*list)[at + length] == ' ';
        if (startsWord && endsWord)
            return true;
        searchFrom = at + length;
    }
    return false;
}
