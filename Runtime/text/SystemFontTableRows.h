#pragma once

#include <cstddef>
#include <cstdint>

// The flags of a face whose value is not known here.
constexpr int32_t kUnknownFontFlags = -1;

// Known values of one face of a system font file in the bands of the mask
// (bit 0 band A … bit 6 band G). Null texts and kUnknownFontFlags are values
// not known.
struct SystemFontValueRow {
    const char* file;
    int32_t face;
    uint8_t bandMask;
    const char* familyName;
    const char* styleName;
    int32_t styleFlags;
    int32_t faceFlags;
};

// A system font file: its face count in each band (0 where it is absent) and
// its rows in kSystemFontValueRows.
struct SystemFontKeyRow {
    const char* file;
    uint8_t faceCount[7];
    uint16_t firstValue;
    uint16_t valueCount;
};

extern const SystemFontValueRow kSystemFontValueRows[];
extern const size_t kSystemFontValueRowCount;
extern const SystemFontKeyRow kSystemFontKeyRows[];
extern const size_t kSystemFontKeyRowCount;
