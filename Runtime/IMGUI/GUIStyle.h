#pragma once

#include <cstdint>

#include "Runtime/IMGUI/GUIStyleState.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/utility/CoreString.h"

class BinaryReadTransfer;
class CachedTextMesh;
class GUIState;
struct NativeGUIContent;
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

    // ---- Drawing (Repaint, main thread) ----

    // Draws the control's background and content into rect (fixed sizes
    // first, then snapped to whole pixels), skipped when it lies wholly above
    // or below the clip's visible rectangle. Hover counts only while the
    // controls may show it. The state is chosen by GetStyleState; backgrounds
    // are tinted by the GUI and background colours, content by the GUI and
    // content colours (text also by the state's text colour), all at half
    // alpha while the GUI is disabled. With textClipping, content larger than
    // the padded rectangle is cut to it.
    void Draw(GUIState& state, const Rectf& rect, const NativeGUIContent& content, bool isHover, bool isActive,
              bool on, bool hasKeyboardFocus) const;
    // Draws for a control: hovered when the mouse is over rect inside the clip
    // and the control or none is hot (the GUI then counts the mouse used),
    // active when hot with the mouse over it, focused when it has keyboard
    // focus that may be shown; active and focused only while enabled.
    void DrawWithControlID(GUIState& state, const Rectf& rect, const NativeGUIContent& content, int controlID,
                           bool on) const;
    // The state drawn for these flags: hover, focused and active (or their
    // "on" twins) in rising priority, only ever a state with a background,
    // falling back to onNormal (when on) and normal. A disabled GUI draws
    // (on)normal.
    const GUIStyleState& GetStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                       bool hasKeyboardFocus) const;

    // ---- Text and sizes ----

    // The cached text mesh of the content's text in this style for rect
    // (wrapped at the padded width, less a left image's width, when wordWrap
    // is set), in the given colour; null with wordWrap and an image-only
    // style, or without any font.
    CachedTextMesh* GetTextGenerator(const GUIState& state, const Rectf& rect, const NativeGUIContent& content,
                                     const ColorRGBA& textColor) const;
    // The size the content wants: the fixed sizes where set, else the
    // content's size (an empty content is one line high) plus padding.
    Vector2f CalcSize(const GUIState& state, const NativeGUIContent& content) const;
    // The height the content needs at this width, plus padding.
    float CalcHeight(const GUIState& state, const NativeGUIContent& content, float width) const;
    // The narrowest and widest the content may be, plus padding: the
    // unwrapped text width, a wrapping text at least 32 wide or narrower.
    void CalcMinMaxWidth(const NativeGUIContent& content, float& minWidth, float& maxWidth) const;
    // The height of one line of the style's font at its size; 0 without font.
    float GetLineHeight() const;
    // Where the text cursor before character index (clamped into the text)
    // stands when the content is drawn into rect; (0, 0) without text mesh.
    Vector2f GetCursorPixelPosition(const GUIState& state, const Rectf& rect, const NativeGUIContent& content,
                                    int32_t index) const;

    static const char* GetTypeString() { return "GUIStyle"; }
    void TransferTypeTree(TypeTreeTransfer& transfer);
    void TransferWrite(BinaryWriteTransfer& transfer);
    void TransferRead(BinaryReadTransfer& transfer);

    friend bool operator==(const GUIStyle& a, const GUIStyle& b);
};
