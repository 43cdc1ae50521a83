/*
 * Holds the frame number that glyph records are stamped with.
 */
#include "Runtime/text/FontFrame.h"

namespace font_frame {

uint32_t s_Counter = 0;

}  // namespace font_frame

void AdvanceFontFrameCounter()
{
    ++font_frame::s_Counter;
}
