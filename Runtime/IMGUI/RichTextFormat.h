#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/memory/LabeledArray.h"

// One markup tag of a rich text: where it is, what it changes, and whether
// it opens or closes.
struct TextFormatChange {
    // Kind bits of flags; kClosing marks a closing tag.
    enum Flags : uint32_t {
        kBold = 0x1,
        kItalic = 0x2,
        kColor = 0x4,
        kSize = 0x8,
        kMaterial = 0x10,
        kQuad = 0x20,
        kClosing = 0x8000,
    };

    int32_t position = 0;  // index of the tag's "<"
    int32_t length = 0;    // characters the tag takes, "<" to ">"; 0 for a quad's own closer
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    Rectf quad{0.0f, 0.0f, 1.0f, 1.0f};  // a quad's rectangle in texture coordinates
    uint32_t flags = 0;
};

// Appends the tags of the text ("b", "i", "color", "size", "material" and
// "quad" with its "color", "size", "material", "x", "y", "width" and
// "height" attributes) to changes, in text order; a quad is followed by its
// own closer. Names match without regard to ASCII case. When the tags do not
// nest, changes is left empty and the text reads as plain text.
void ParseRichTextFormat(const char16_t* text, int32_t count, LabeledArray<TextFormatChange>& changes);

// A colour value: a name ("red", "lightblue", ...) or "#rgb", "#rgba",
// "#rrggbb", "#rrggbbaa". Anything else is opaque white.
ColorRGBA32 ParseRichTextColor(const char* value, int32_t length);
