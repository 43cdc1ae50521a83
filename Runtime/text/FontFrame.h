#pragma once

#include <cstdint>

// The fonts' per-frame upkeep. Dynamic fonts are not rendered into textures
// yet, so the texture update has nothing to do; the frame counter counts the
// frames so that glyphs can be marked with the frame that used them.
// Main thread.
void UpdateDynamicFontTextures();
// The font system's frame; 0 at program start.
uint32_t GetFontFrameCounter();
// One frame further (at the end of every player frame).
void AdvanceFontFrameCounter();
