#pragma once

#include <cstdint>

// Packed version numbers, compared as signed 32-bit integers. From the most
// significant nibble down: major tens, major units, minor, patch, release type
// (2 "d", 4 "a", 6 "b", 8 "f"/"r"/none, 10 "p", either case; 0 for any other
// letter), then the build number's hundreds, tens and units digits.
//
// "1.2.3b4" packs to 0x01236004, "4" to 0x04008000, "10.1.0p3" to 0x1010a003.
// An empty text gives 0. A character standing where a digit belongs but that
// is no digit counts as 0.
int32_t VersionStringToNumber(const char* text);
