#include "Runtime/text/FontFrame.h"

namespace {

uint32_t s_FontFrameCounter = 0;

}  // namespace

void UpdateDynamicFontTextures() {}

uint32_t GetFontFrameCounter()
{
    return s_FontFrameCounter;
}

void AdvanceFontFrameCounter()
{
    ++s_FontFrameCounter;
}
