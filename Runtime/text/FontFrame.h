#pragma once

#include <cstdint>

// The fonts' frame counter counts the frames so that glyphs can be marked
// with the frame that used them (glyphs are put into their textures when text
// asks for them, and the text mesh cache drops its stale entries once a frame:
// TextMeshCache::PurgeStale). Main thread.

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
