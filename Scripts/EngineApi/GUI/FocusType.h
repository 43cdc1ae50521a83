#pragma once

#include <cstdint>

namespace OrvaneEngine {

// Whether a control asking for a control id may take the keyboard focus:
// as the platform decides, always, or never (a passive control).
enum class FocusType : int32_t {
    Native = 0,
    Keyboard = 1,
    Passive = 2,
};

}  // namespace OrvaneEngine
