#pragma once

#include <initializer_list>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Vector2.h"

namespace Effects::TapOffsets {

// The four offsets of a multi-tap blit, written into `taps` (made on the
// first use and kept by the caller's field, so a frame allocates nothing).
inline Array<OrvaneEngine::Vector2>* Fill(Array<OrvaneEngine::Vector2>*& taps,
                                          std::initializer_list<OrvaneEngine::Vector2> offsets)
{
    if (taps == nullptr || taps->Count() != static_cast<int32_t>(offsets.size()))
        taps = Array<OrvaneEngine::Vector2>::New(static_cast<intptr_t>(offsets.size()));
    uintptr_t i = 0;
    for (const OrvaneEngine::Vector2& offset : offsets)
        (*taps)[i++] = offset;
    return taps;
}

}  // namespace Effects::TapOffsets
