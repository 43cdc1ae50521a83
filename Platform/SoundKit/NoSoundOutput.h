/*
 * Accepts each block at once and reports success, so whatever writes to it is never held to a
 * device's pace.
 */
#pragma once

#include "Platform/SoundKit/Output.h"

namespace SoundKit {

// Discards what the mixer renders.
class NoSoundOutput : public Output {
public:
    bool IsRealTime() const override { return false; }
    int32_t Open(int, int, uint32_t, int) override { return kOk; }
    int32_t Write(const float*, uint32_t) override { return kOk; }
    void Close() override {}
};

}  // namespace SoundKit
