#pragma once

#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/text/TextBuffer.h"

// What a GUI control shows: a text, a tooltip and an image (a texture's
// instance id, 0 for none). Converted from a script content, text and
// tooltip borrow the script strings for the duration of one engine call.
struct NativeGUIContent {
    TextBuffer text;
    TextBuffer tooltip;
    InstanceID image = 0;
};
