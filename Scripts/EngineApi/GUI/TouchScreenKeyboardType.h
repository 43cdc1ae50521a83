#pragma once

#include <cstdint>

namespace OrvaneEngine {

// The layout the on-screen keyboard opens with; the platform takes the
// value as it is.
enum class TouchScreenKeyboardType : int32_t {
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};

}  // namespace OrvaneEngine
