#pragma once

#include "Runtime/core/utility/CoreString.h"

// The process-wide copy buffer behind the script API's copy-buffer property:
// one text, empty at start, not connected to any platform clipboard. Safe to
// use from any thread.

// A copy of the text.
CoreString GetSystemCopyBuffer();
// Replaces the text. Null clears it.
void SetSystemCopyBuffer(const char* text);
