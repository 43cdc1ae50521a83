/*
 * Implements the copying of events, in which each event owns a separate heap copy of its command
 * name, so destroying one never affects another.
 */
#include "Runtime/IMGUI/GUIInputEvent.h"

#include <cstring>

namespace {

char* DuplicateName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    // The extra byte copies the terminating zero.
    std::memcpy(copy, name, length + 1);
    return copy;
}

}  // namespace

GUIInputEvent::GUIInputEvent(const GUIInputEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount),
      character(other.character), keyCode(other.keyCode), commandName(DuplicateName(other.commandName))
{
}

GUIInputEvent& GUIInputEvent::operator=(const GUIInputEvent& other)
{
    // Without this check, self-assignment would delete the name and then try to duplicate it.
    if (this == &other)
        return *this;
    delete[] commandName;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    commandName = DuplicateName(other.commandName);
    return *this;
}

GUIInputEvent::~GUIInputEvent() { delete[] commandName; }

void GUIInputEvent::SetCommandName(const char* name)
{
    // The copy is made before the old name is deleted, so name may point into this event's own
    // command name.
    char* copy = DuplicateName(name);
    delete[] commandName;
    commandName = copy;
}
