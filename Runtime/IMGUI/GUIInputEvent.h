#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector2f.h"

// One GUI event: an input event of the frame, a synthetic layout or repaint
// event of the GUI manager, or an event object a script made. Copies own
// their command name (a heap string of its exact length plus one).
// Main thread.
struct GUIInputEvent {
    // The stored type codes.
    enum Type : int64_t {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,  // never dispatched to GUI code
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,  // its delta is kept through the clip stack
        kRepaint = 7,
        kLayout = 8,
        kDragUpdated = 9,
        kDragPerform = 10,
        kIgnore = 11,  // never queued
        kUsed = 12,
        kDragExited = 15,
    };
    // Key codes the GUI acts on.
    static constexpr uint16_t kKeyTab = 9;
    static constexpr uint16_t kKeySpace = 32;
    static constexpr uint16_t kKeyBackTab = 25;
    // Modifier bits.
    static constexpr int32_t kModifierShift = 1;

    int64_t type = kIgnore;
    Vector2f mousePosition;  // GUI pixels, origin top left, y down
    Vector2f delta;          // mouse movement, or the scroll amount
    int32_t button = 0;      // 0 first, 1 second
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0;  // one UTF-16 code unit
    uint16_t keyCode = 0;
    char* commandName = nullptr;  // owned, or null

    GUIInputEvent() = default;
    GUIInputEvent(const GUIInputEvent& other);
    GUIInputEvent& operator=(const GUIInputEvent& other);
    ~GUIInputEvent();

    // The command name, or "" when there is none.
    const char* GetCommandName() const { return commandName != nullptr ? commandName : ""; }
    // Replaces the command name by a copy of name (null: none).
    void SetCommandName(const char* name);
    // Marks the event consumed (type kUsed).
    void Use() { type = kUsed; }
};
