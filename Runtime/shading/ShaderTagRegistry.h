#pragma once

#include <cstdint>

#include "Runtime/core/utility/CoreString.h"

// The process-wide map between tag texts (names and values of Tags blocks)
// and small ids. Texts compare without regard to ASCII letter case and keep
// the spelling registered first; ids are issued in registration order from 0.
// Used from one thread at a time.
class ShaderTagRegistry {
public:
    // The id of the text, registering it with the next id when it is new.
    static int32_t GetID(const char* text);
    // The text registered with the id; "<unknown tag>" for an id never issued.
    static CoreString GetName(int32_t id);
    // Forgets every text; the next id is 0 again.
    static void Clear();
};
