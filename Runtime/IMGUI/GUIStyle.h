#pragma once

#include <cstdint>

#include "Runtime/IMGUI/GUIStyleState.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/utility/CoreString.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

// The look of an immediate-mode GUI element. The members are in serialized
// order ("GUIStyle"):
//   "m_Name" (string, then aligned); the eight "GUIStyleState"s "m_Normal",
//   "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover",
//   "m_OnActive", "m_OnFocused" (each "m_Background" PPtr<Texture2D> and
//   "m_TextColor" ColorRGBA); the "RectOffset"s "m_Border", "m_Margin",
//   "m_Padding", "m_Overflow"; "m_Font" (PPtr<Font>); "m_FontSize",
//   "m_FontStyle", "m_Alignment" (int); "m_WordWrap", "m_RichText" (bool
//   bytes, then aligned); "m_TextClipping", "m_ImagePosition" (int);
//   "m_ContentOffset" (Vector2f); "m_FixedWidth", "m_FixedHeight" (float);
//   "m_StretchWidth", "m_StretchHeight" (bool bytes, then aligned).
// A default style has an empty name, states without background and with text
// colour (0, 0, 0, 1), rich text and stretchWidth on, and every other member
// zero. A copy owns its name.
struct GUIStyle {
    static constexpr int kStateCount = 8;
    static constexpr const char* kStateNames[kStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                             "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};

    CoreString name;
    GUIStyleState states[kStateCount];
    RectOffset border;
    RectOffset margin;
    RectOffset padding;
    RectOffset overflow;
    InstanceID font = 0;  // a Font, 0 for none
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    int32_t alignment = 0;
    bool wordWrap = false;
    bool richText = true;
    int32_t textClipping = 0;
    int32_t imagePosition = 0;
    Vector2f contentOffset;
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    bool stretchWidth = true;
    bool stretchHeight = false;

    // imagePosition values.
    static constexpr int32_t kImageLeft = 0;
    static constexpr int32_t kImageAbove = 1;
    static constexpr int32_t kImageOnly = 2;
    static constexpr int32_t kTextOnly = 3;

    // Where the image and the text of a content go inside a padded
    // rectangle, and the content's whole size. A part that is absent keeps
    // a zero rectangle.
    struct ContentRects {
        Rectf image;
        Rectf text;
        Vector2f size;
    };
    // Places an image of imageSize (0 for none) and a text of textSize (0 for
    // none) in the padded rectangle by imagePosition: the image shrinks, never
    // grows, to fit beside (0) or above (1) the text or alone (2); 3 places
    // the text alone, other values nothing. The content is anchored by
    // alignment (0..8: rows upper, middle, lower times columns left, centre,
    // right; other values upper left) and moved by offset. Positions are
    // whole pixels; the text starts one pixel right of a left image.
    static ContentRects CalcContentRects(Vector2f imageSize, Vector2f textSize, const Rectf& padded,
                                         Vector2f offset, int32_t imagePosition, int32_t alignment);

    static const char* GetTypeString() { return "GUIStyle"; }
    void TransferTypeTree(TypeTreeTransfer& transfer);
    void TransferWrite(BinaryWriteTransfer& transfer);
    void TransferRead(BinaryReadTransfer& transfer);

    friend bool operator==(const GUIStyle& a, const GUIStyle& b);
};
