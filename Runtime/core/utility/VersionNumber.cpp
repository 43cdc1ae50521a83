/*
 * Walks the version text once from left to right, gathers its fields in VersionParts and lets Pack
 * put each into its own nibble. The parse may end after a field, and the fields it did not reach
 * keep their defaults.
 */
#include "Runtime/core/utility/VersionNumber.h"

namespace {
constexpr uint32_t kReleaseTypeFinal = 8;

bool IsVersionDigit(char c) { return c >= '0' && c <= '9'; }
uint32_t DigitValue(char c) { return IsVersionDigit(c) ? static_cast<uint32_t>(c - '0') : 0; }

uint32_t ReleaseType(char letter)
{
    switch (letter) {
    case 'd':
    case 'D':
        return 2;
    case 'a':
    case 'A':
        return 4;
    case 'b':
    case 'B':
        return 6;
    case 'f':
    case 'F':
    case 'r':
    case 'R':
        return kReleaseTypeFinal;
    case 'p':
    case 'P':
        return 10;
    default:
        return 0;
    }
}

struct VersionParts {
    uint32_t majorTens = 0;
    uint32_t majorUnits = 0;
    uint32_t minor = 0;
    uint32_t patch = 0;
    // A text without a release letter ranks as a final release, so "4" (type 8) sorts above
    // "4.0.0b1" (type 6).
    uint32_t type = kReleaseTypeFinal;
    uint32_t build = 0;  // up to three digits
};

int32_t Pack(const VersionParts& v)
{
    const uint32_t packed = (v.majorTens << 28) | (v.majorUnits << 24) | (v.minor << 20) | (v.patch << 16) |
                            (v.type << 12) | ((v.build / 100) << 8) | (((v.build / 10) % 10) << 4) | (v.build % 10);
    return static_cast<int32_t>(packed);
}

// Reads ".N" at `p` into `digit`. Returns false when the parse ends here (a
// "." at the end of the text).
bool ReadDottedDigit(const char*& p, uint32_t& digit)
{
    // Without a dot nothing is consumed and the digit stays 0, so "4f2" goes straight on to its
    // release letter.
    if (*p != '.')
        return true;
    if (p[1] == '\0')
        return false;
    digit = DigitValue(p[1]);
    p += 2;
    return true;
}
}  // namespace

int32_t VersionStringToNumber(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;

    VersionParts v;
    const char* p = text;
    // The text is not empty here, so p[1] is at worst the terminator.
    if (p[1] >= '0' && p[1] <= '8') {
        v.majorTens = DigitValue(p[0]);
        v.majorUnits = DigitValue(p[1]);
        p += 2;
    } else {
        v.majorUnits = DigitValue(p[0]);
        p += 1;
    }

    if (!ReadDottedDigit(p, v.minor) || !ReadDottedDigit(p, v.patch))
        return Pack(v);
    if (*p == '\0')
        return Pack(v);

    v.type = ReleaseType(*p++);
    // Stopping after three digits keeps the build at 999 or less, so each decimal digit fits its
    // nibble: "b12" packs as 0x012.
    for (int i = 0; i < 3 && IsVersionDigit(*p); ++i, ++p)
        v.build = v.build * 10 + DigitValue(*p);
    return Pack(v);
}
