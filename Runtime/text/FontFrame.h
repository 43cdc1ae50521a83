#pragma once

#include <cstdint>

// The fonts' per-frame upkeep. Glyphs are put into their textures when text
// asks for them, so the texture update has nothing to do; the frame counter
// counts the frames so that glyphs can be marked with the frame that used
// them. Main thread.
void UpdateDynamicFontTextures();

namespace font_frame {
// The counter itself: read on every glyph lookup, so read in place.
extern uint32_t s_Counter;
}  // namespace font_frame

// The font system's frame; 0 at program start.
inline uint32_t GetFontFrameCounter()
{
    return font_frame::s_Counter;
}
// One frame further (at the end of every player frame).
void AdvanceFontFrameCounter();
