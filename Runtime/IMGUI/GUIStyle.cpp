/*
 * Serializes, measures and draws one GUI style. A single field list, TransferStyle, serves the
 * type tree, the writer and the reader. Draw picks a state's look, requests the text mesh, lets
 * CalcContentRects place image and text inside the padding, and draws them under the GUI clip
 * rectangle; DrawWithControlID first works out the hover, active and focus flags from the shared
 * GUI state. The measuring methods request text through the same cache, so layout and drawing
 * agree on text size as long as they pass the same font, wrapping and style settings.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include <algorithm>
#include <cmath>

#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/TextMeshCache.h"
#include "Runtime/textures/Texture.h"

namespace {

constexpr int32_t kMetaVectorNode = 0x200000;

// Texture and font references are kept as instance ids: each visitor stores
// them as a persistent reference (two ints).
void TransferInstanceReference(TypeTreeTransfer& transfer, InstanceID&, const char* name, const char* type)
{
    // The type tree records only the layout, so the id itself is not read. The two ints must match
    // what the writer and the reader handle as one reference.
    transfer.OpenNode(name, type, nullptr, 0);
    transfer.DeclareLeaf("m_FileID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.DeclareLeaf("m_PathID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.CloseNode();
}

void TransferInstanceReference(BinaryWriteTransfer& transfer, InstanceID& id, const char*, const char*)
{
    transfer.WriteReference(id);
}

void TransferInstanceReference(BinaryReadTransfer& transfer, InstanceID& id, const char*, const char*)
{
    id = transfer.ReadReference();
}

void TransferContentOffset(TypeTreeTransfer& transfer, Vector2f&)
{
    transfer.OpenNode("m_ContentOffset", "Vector2f", nullptr, kMetaVectorNode);
    transfer.DeclareLeaf("x", "float", nullptr, 0, 4);
    transfer.DeclareLeaf("y", "float", nullptr, 0, 4);
    transfer.CloseNode();
}

// Serves the writer and the reader. For a TypeTreeTransfer the non-template overload above wins,
// which wraps the same two floats in a named node.
template <class TransferT>
void TransferContentOffset(TransferT& transfer, Vector2f& offset)
{
    transfer.Transfer(offset.x, "x");
    transfer.Transfer(offset.y, "y");
}

void OpenState(TypeTreeTransfer& transfer, const char* name)
{
    transfer.OpenNode(name, "GUIStyleState", nullptr, 0);
}
void CloseState(TypeTreeTransfer& transfer)
{
    transfer.CloseNode();
}
// Nodes exist only in the type tree; in the written data a state is just its fields in sequence,
// so these overloads do nothing.
template <class TransferT>
void OpenState(TransferT&, const char*)
{
}
template <class TransferT>
void CloseState(TransferT&)
{
}

// The order of the calls is the stored layout. A field moved, added or realigned here changes it
// for all three visitors at once, and data stored with the old layout no longer lines up.
template <class TransferT>
void TransferStyle(TransferT& transfer, GUIStyle& style)
{
    transfer.Transfer(style.name, "m_Name");
    // The name has a variable length, so the states after it need realigning.
    transfer.AlignTo4();
    // The index order is also the one GetStyleState relies on: four looks for off, then the same
    // four for on.
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        OpenState(transfer, GUIStyle::kStateNames[i]);
        TransferInstanceReference(transfer, style.states[i].background, "m_Background", "PPtr<Texture2D>");
        transfer.Transfer(style.states[i].textColor, "m_TextColor");
        CloseState(transfer);
    }
    transfer.Transfer(style.border, "m_Border");
    transfer.Transfer(style.margin, "m_Margin");
    transfer.Transfer(style.padding, "m_Padding");
    transfer.Transfer(style.overflow, "m_Overflow");
    TransferInstanceReference(transfer, style.font, "m_Font", "PPtr<Font>");
    transfer.Transfer(style.fontSize, "m_FontSize");
    transfer.Transfer(style.fontStyle, "m_FontStyle");
    transfer.Transfer(style.alignment, "m_Alignment");
    transfer.Transfer(style.wordWrap, "m_WordWrap");
    transfer.Transfer(style.richText, "m_RichText");
    transfer.AlignTo4();
    transfer.Transfer(style.textClipping, "m_TextClipping");
    transfer.Transfer(style.imagePosition, "m_ImagePosition");
    TransferContentOffset(transfer, style.contentOffset);
    transfer.Transfer(style.fixedWidth, "m_FixedWidth");
    transfer.Transfer(style.fixedHeight, "m_FixedHeight");
    transfer.Transfer(style.stretchWidth, "m_StretchWidth");
    transfer.Transfer(style.stretchHeight, "m_StretchHeight");
    transfer.AlignTo4();
}

}  // namespace

void GUIStyle::TransferTypeTree(TypeTreeTransfer& transfer)
{
    TransferStyle(transfer, *this);
}

void GUIStyle::TransferWrite(BinaryWriteTransfer& transfer)
{
    TransferStyle(transfer, *this);
}

void GUIStyle::TransferRead(BinaryReadTransfer& transfer)
{
    TransferStyle(transfer, *this);
}

// References compare by id and floats exactly, so two styles with different font objects differ
// even if the fonts look alike. A field added to the style has to be added here as well as in
// TransferStyle.
bool operator==(const GUIStyle& a, const GUIStyle& b)
{
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
        if (!(a.states[i] == b.states[i]))
            return false;
    return a.name == b.name && a.border == b.border && a.margin == b.margin && a.padding == b.padding &&
           a.overflow == b.overflow && a.font == b.font && a.fontSize == b.fontSize && a.fontStyle == b.fontStyle &&
           a.alignment == b.alignment && a.wordWrap == b.wordWrap && a.richText == b.richText &&
           a.textClipping == b.textClipping && a.imagePosition == b.imagePosition &&
           a.contentOffset == b.contentOffset && a.fixedWidth == b.fixedWidth && a.fixedHeight == b.fixedHeight &&
           a.stretchWidth == b.stretchWidth && a.stretchHeight == b.stretchHeight;
}

namespace {

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. Rounding thus does not change
// direction when a position crosses the origin.
float RoundPixel(float v)
{
    return std::floor(v + 0.5f);
}

// The share an image keeps when it must fit into (width, height) beside or
// above the text: at most 1, at least 0.
float ClampedFit(float width, float height, float imageWidth, float imageHeight)
{
    // An image of 64 x 32 in 100 x 20 gets min(1.5625, 0.625) = 0.625. When the text leaves no
    // room, width or height is negative and the result is 0, which makes the image disappear
    // instead of flipping.
    return std::clamp(std::min(width / imageWidth, height / imageHeight), 0.0f, 1.0f);
}

// Indexed by alignment, row by row: the column is index % 3 and the row index / 3. Alignment 5
// gives (1, 0.5), the right edge at middle height.
constexpr float kAnchorX[9] = {0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f};
constexpr float kAnchorY[9] = {0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f};

}  // namespace

// Scales the image to the room left, sizes image and text as one block, anchors the block in
// padded, then places both parts inside it. Example for kImageLeft, alignment 4 and no offset:
// padded (10, 10, 100, 20), image 32 x 32, text 40 x 12. The scale is min(60 / 32, 20 / 32) =
// 0.625, the image 20 x 20 and the block 60 x 20 at (30, 10). The image lands at (30, 10) and the
// text at (51, 14).
GUIStyle::ContentRects GUIStyle::CalcContentRects(Vector2f imageSize, Vector2f textSize, const Rectf& padded,
                                                  Vector2f offset, int32_t imagePosition, int32_t alignment)
{
    ContentRects result;
    Vector2f image = imageSize;
    const float tw = textSize.x;
    const float th = textSize.y;
    const bool hasImage = imageSize.x > 0.0f;
    float scale = 1.0f;
    Vector2f& size = result.size;
    switch (imagePosition)
    {
    case kImageLeft:
        if (hasImage)
            scale = ClampedFit(padded.width - tw, padded.height, imageSize.x, imageSize.y);
        break;
    case kImageAbove:
        if (hasImage)
            scale = ClampedFit(padded.width, padded.height - th, imageSize.x, imageSize.y);
        break;
    case kImageOnly:
        if (hasImage)
            scale = std::min({padded.width / imageSize.x, padded.height / imageSize.y, 1.0f});
        // There is no lower bound here: padding larger than the rectangle makes the scale
        // negative, and placeImage then drops the image.
        break;
    case kTextOnly:
        break;
    default:
        // An unknown image position leaves the rectangles as constructed.
        return result;
    }
    if (hasImage)
        image = Vector2f(RoundPixel(scale * imageSize.x), RoundPixel(scale * imageSize.y));
    switch (imagePosition)
    {
    case kImageLeft: size = Vector2f(image.x + tw, std::max(th, image.y)); break;
    case kImageAbove: size = Vector2f(std::max(tw, image.x), image.y + th); break;
    case kImageOnly: size = image; break;
    default: size = Vector2f(tw, th); break;
    }

    // An alignment out of range anchors at the top left instead of reading past the tables.
    const bool known = alignment >= 0 && alignment < 9;
    const float fx = known ? kAnchorX[alignment] : 0.0f;
    const float fy = known ? kAnchorY[alignment] : 0.0f;
    // A block larger than padded gives negative slack: 140 wide in 100 with a centre anchor starts
    // 20 to the left, so it sticks out equally on both sides.
    const float px = RoundPixel(padded.x + fx * (padded.width - size.x) + offset.x);
    const float py = RoundPixel(padded.y + fy * (padded.height - size.y) + offset.y);

    const bool placeImage = image.x > 0.0f && imagePosition != kTextOnly;
    const bool placeText = tw > 0.0f && imagePosition != kImageOnly;
    switch (imagePosition)
    {
    case kImageLeft:
        if (placeImage)
            result.image = Rectf(px, py + (size.y - image.y) * 0.5f, image.x, image.y);
        // The one-pixel gap is added only beside a placed image and is not counted in size.x.
        if (placeText)
            result.text = Rectf(placeImage ? px + image.x + 1.0f : px, py + (size.y - th) * 0.5f, tw, th);
        break;
    case kImageAbove:
        if (placeImage)
            result.image = Rectf(RoundPixel(px + (size.x - image.x) * 0.5f), py, image.x, image.y);
        if (placeText)
            result.text = Rectf(RoundPixel(px + (size.x - tw) * 0.5f), py + image.y, tw, th);
        break;
    case kImageOnly:
        if (placeImage)
            result.image = Rectf(RoundPixel(px + (size.x - image.x) * 0.5f), py, image.x, image.y);
        break;
    default:
        if (placeText)
            result.text = Rectf(px, py, tw, th);
        break;
    }
    return result;
}

namespace {

constexpr float kStyleTabSize = 16.0f;
constexpr float kStyleLineSpacing = 1.0f;
// Lower limit CalcMinMaxWidth reports for wrapping text; text narrower than this keeps its own
// width.
constexpr float kMinWrappedWidth = 32.0f;

ColorRGBA Tint(const ColorRGBA& a, const ColorRGBA& b)
{
    return ColorRGBA(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

ColorRGBA DisabledHalved(ColorRGBA color, const GUIState& state)
{
    if (!state.enabled)
        color.a *= 0.5f;
    return color;
}

bool HasArea(const Rectf& r)
{
    return r.width > 0.0f && r.height > 0.0f;
}

// Rectangles that don't meet give a negative width or height rather than an empty one: 0..10 and
// 15..20 give x 15 and width -5. Test the result with HasArea before using it.
Rectf Intersection(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return Rectf(x0, y0, x1 - x0, y1 - y0);
}

// The right and bottom edges are outside, so a point on the edge shared by two adjacent rectangles
// belongs to one of them only.
bool ContainsPoint(const Rectf& r, Vector2f p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

Texture* ContentImage(const NativeGUIContent& content)
{
    return PPtr<Texture>::Resolve(content.image);
}

// A missing image has size zero, which CalcContentRects takes as no image.
Vector2f ImageSize(const Texture* image)
{
    return image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f();
}

Vector2f TextSize(const CachedTextMesh* text)
{
    return text != nullptr ? Vector2f(text->GetBounds().width, text->GetBounds().height) : Vector2f();
}

}  // namespace

// Later tests override earlier ones: hover, then keyboard focus, then active. A look without a
// background is passed over, so a pressed control whose active look has none keeps its focused or
// hover look.
const GUIStyleState& GUIStyle::GetStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                             bool hasKeyboardFocus) const
{
    const int first = on ? 4 : 0;
    const GUIStyleState& normal = states[first];
    const GUIStyleState& hover = states[first + 1];
    const GUIStyleState& active = states[first + 2];
    const GUIStyleState& focused = states[first + 3];
    const GUIStyleState* candidate = nullptr;
    if (isHover && hover.HasBackground())
        candidate = &hover;
    if (hasKeyboardFocus)
    {
        // A focused control without a focused background borrows the hover look, even when the
        // mouse is elsewhere.
        if (focused.HasBackground())
            candidate = &focused;
        else if (hover.HasBackground())
            candidate = &hover;
    }
    // Needs the mouse over the control as well, so the pressed look goes away when isHover is
    // false.
    if (isActive && isHover && active.HasBackground())
        candidate = &active;
    if (!on)
    {
        if (!state.enabled)
            candidate = &normal;
        // The normal look is returned even without a background, because its text colour is still
        // used.
        return candidate != nullptr && candidate->HasBackground() ? *candidate : normal;
    }
    if (state.enabled && candidate != nullptr && candidate->HasBackground())
        return *candidate;
    // Without an on-background the plain normal look is used, text colour included, so such a
    // control looks the same on and off when no other look applies.
    return normal.HasBackground() ? normal : states[0];
}

void GUIStyle::Draw(GUIState& state, const Rectf& rect, const NativeGUIContent& content, bool isHover, bool isActive,
                    bool on, bool hasKeyboardFocus) const
{
    const float width = fixedWidth != 0.0f ? fixedWidth : rect.width;
    const float height = fixedHeight != 0.0f ? fixedHeight : rect.height;
    // The edges are rounded, not the size, so controls that share an edge still meet. With x 10.4
    // and width 20.3 the edges become 10 and 31, and a neighbour starting at 30.7 also begins at
    // 31.
    const float x0 = RoundPixel(rect.x);
    const float y0 = RoundPixel(rect.y);
    const float x1 = RoundPixel(rect.x + width);
    const float y1 = RoundPixel(rect.y + height);
    const Rectf visible = state.clipState.GetVisibleRect();
    // Skips controls entirely above or below the visible area before any text is requested.
    // Controls off to the side go on and are cut by the clip rectangle.
    if (y1 < visible.y || y0 > visible.y + visible.height)
        return;
    // This turns off the active look too, since GetStyleState asks for hover along with it.
    if (!GetGUIControlState().hoverEnabled)
        isHover = false;
    const Rectf drawn(x0, y0, x1 - x0, y1 - y0);
    const GUIStyleState& chosen = GetStyleState(state, isHover, isActive, on, hasKeyboardFocus);

    SetGUIClipRect(visible);
    if (Texture* background = chosen.GetBackground())
    {
        const ColorRGBA color = DisabledHalved(Tint(state.color, state.backgroundColor), state);
        // The background covers the rectangle grown by overflow, while the content below is laid
        // out in the rectangle shrunk by padding.
        DrawGUITexture(overflow.Add(drawn), background, border.left, border.right, border.top, border.bottom,
                       ConvertColorToRGBA32(color), GetGUIClipMaterial());
    }

    // backgroundColor takes no part in the content's tint, and contentColor none in the
    // background's.
    const ColorRGBA contentColor = Tint(state.color, state.contentColor);
    const ColorRGBA imageColor = DisabledHalved(contentColor, state);
    const ColorRGBA textColor = DisabledHalved(Tint(chosen.textColor, contentColor), state);
    CachedTextMesh* text = nullptr;
    // The mesh is needed before layout, because CalcContentRects works from its bounds.
    if (imagePosition != kImageOnly && content.text.Count() > 0)
        text = GetTextGenerator(state, drawn, content, textColor);
    Texture* image = imagePosition != kTextOnly ? ContentImage(content) : nullptr;
    const Rectf padded = padding.Remove(drawn);
    const ContentRects rects =
        CalcContentRects(ImageSize(image), TextSize(text), padded, contentOffset, imagePosition, alignment);

    // The test uses the whole block, so text that is too large also causes the image beside it to
    // be clipped.
    const bool clipContent = textClipping != 0 && (rects.size.x > padded.width || rects.size.y > padded.height);
    if (clipContent)
    {
        // The clip area moves with contentOffset, as the content does, but stays within the
        // visible rectangle.
        const Rectf clip = Intersection(
            Rectf(padded.x + contentOffset.x, padded.y + contentOffset.y, padded.width, padded.height), visible);
        // The clip rectangle has not been narrowed yet, so nothing has to be restored on this
        // return.
        if (!HasArea(clip))
            return;
        SetGUIClipRect(clip);
    }
    if (text != nullptr && rects.text.width > 0.0f)
        DrawGUIText(*this, rects.text, *text, textColor);
    if (image != nullptr && rects.image.width > 0.0f)
        DrawGUITexture(rects.image, image, 0, 0, 0, 0, ConvertColorToRGBA32(imageColor), GetGUIClipMaterial());
    if (clipContent)
        SetGUIClipRect(visible);
}

void GUIStyle::DrawWithControlID(GUIState& state, const Rectf& rect, const NativeGUIContent& content, int controlID,
                                 bool on) const
{
    const GUIControlState& controls = GetGUIControlState();
    const bool mouseOver = ContainsPoint(rect, state.currentEvent->mousePosition);
    // Ids from the counter start at 1, so a control holding one never matches the 0 that stands
    // for no hot control.
    const bool hot = controls.hotControl == uint32_t(controlID);
    bool isHover = false;
    if (mouseOver && state.clipState.IsMouseInClip())
    {
        // Set even when another control is hot; only the hover look is then withheld, so dragging
        // from one control doesn't light up others.
        state.mouseUsed = 1;
        isHover = hot || controls.hotControl == 0;
    }
    const bool isActive = hot && mouseOver && state.enabled;
    const bool hasKeyboardFocus =
        state.keyboardControl == uint32_t(controlID) && state.enabled && state.showKeyboardControl;
    Draw(state, rect, content, isHover, isActive, on, hasKeyboardFocus);
}

// Only a wrapping style uses rect, so the mesh of any other style doesn't depend on where or how
// large it is drawn. Returns null for a wrapping style that shows only the image.
CachedTextMesh* GUIStyle::GetTextGenerator(const GUIState&, const Rectf& rect, const NativeGUIContent& content,
                                           const ColorRGBA& textColor) const
{
    float wrapWidth = 0.0f;
    if (wordWrap)
    {
        if (imagePosition == kImageOnly)
            return nullptr;
        const Rectf padded = padding.Remove(rect);
        wrapWidth = padded.width;
        // Only an image to the left takes width from the text; one above leaves the full padded
        // width.
        const Texture* image = imagePosition == kImageLeft ? ContentImage(content) : nullptr;
        if (image != nullptr && image->GetDataWidth() > 0 && image->GetDataHeight() > 0)
        {
            const Vector2f size = ImageSize(image);
            // The text width is not known yet, so the image is fitted to the whole padded area.
            // With 100 x 20 and an image of 32 x 32 it takes 20, leaving 80 for wrapping;
            // CalcContentRects then finds at least those 20 free beside text that keeps to 80.
            wrapWidth -= RoundPixel(size.x * ClampedFit(padded.width, padded.height, size.x, size.y));
        }
    }
    return GetCachedTextMesh(content.text, GetStyleFont(*this), alignment, kLineAlignmentOfAnchor, richText, true,
                             ConvertColorToRGBA32(textColor), fontSize, wrapWidth, kStyleTabSize, kStyleLineSpacing,
                             fontStyle);
}

namespace {

// The colour text is measured in: as the normal state draws it.
ColorRGBA MeasuringColor(const GUIState& state, const GUIStyle& style)
{
    // Gives the same product as the text colour in Draw when states[0] is chosen, so both request
    // the mesh in the same colour.
    return DisabledHalved(Tint(Tint(state.color, state.contentColor), style.states[0].textColor), state);
}

}  // namespace

Vector2f GUIStyle::CalcSize(const GUIState& state, const NativeGUIContent& content) const
{
    // With both sizes fixed the content has no influence, so no text is requested.
    if (fixedWidth != 0.0f && fixedHeight != 0.0f)
        return Vector2f(fixedWidth, fixedHeight);
    Vector2f text;
    if (content.text.Count() > 0 && imagePosition != kImageOnly)
        text = TextSize(GetTextGenerator(state, Rectf(0, 0, 0, 0), content, MeasuringColor(state, *this)));
    const Vector2f image = imagePosition != kTextOnly ? ImageSize(ContentImage(content)) : Vector2f();
    Vector2f size;
    // Images count at full size here; shrinking happens only in CalcContentRects, when the final
    // rectangle is too small.
    switch (imagePosition)
    {
    case kImageLeft: size = Vector2f(text.x + image.x, std::max(text.y, image.y)); break;
    case kImageAbove: size = Vector2f(std::max(text.x, image.x), text.y + image.y); break;
    case kImageOnly: size = image; break;
    case kTextOnly: size = text; break;
    default: break;
    }
    // Empty content still gets one line of height, so an empty label or field does not collapse to
    // its padding.
    if (imagePosition != kImageOnly && ContentImage(content) == nullptr && content.text.Count() == 0)
        size.y = GetLineHeight();
    // A fixed size already includes the padding. Text 40 wide with 4 of padding on both sides
    // gives 48, but a fixedWidth of 60 stays 60.
    return Vector2f(fixedWidth != 0.0f ? fixedWidth : size.x + float(padding.GetHorizontal()),
                    fixedHeight != 0.0f ? fixedHeight : size.y + float(padding.GetVertical()));
}

float GUIStyle::CalcHeight(const GUIState& state, const NativeGUIContent& content, float width) const
{
    if (fixedHeight != 0.0f)
        return fixedHeight;
    const float imageHeight = ImageSize(ContentImage(content)).y;
    // The rectangle's height matters only for a wrapping kImageLeft style, where it enters the
    // image fit that narrows the wrap width. The given width includes the padding, which
    // GetTextGenerator takes off.
    const float textHeight =
        TextSize(GetTextGenerator(state, Rectf(0, 0, width, 1000), content, MeasuringColor(state, *this))).y;
    float height = 0.0f;
    switch (imagePosition)
    {
    case kImageLeft: height = std::max(textHeight, imageHeight); break;
    case kImageAbove: height = imageHeight + textHeight; break;
    case kImageOnly: height = imageHeight; break;
    case kTextOnly: height = textHeight; break;
    default: break;
    }
    return height + float(padding.GetVertical());
}

// Measures the text without a wrap width. For a wrapping style with text 200 wide, an image of 16
// to the left and 8 of horizontal padding, the maximum is 200 + 16 + 8 = 224 and the minimum 32 +
// 16 + 8 = 56.
void GUIStyle::CalcMinMaxWidth(const NativeGUIContent& content, float& minWidth, float& maxWidth) const
{
    if (fixedWidth != 0.0f)
    {
        minWidth = maxWidth = fixedWidth;
        return;
    }
    // Size and style apply only to a font of the style's own.
    const bool ownFont = PPtr<Font>::Resolve(font) != nullptr;
    // There is no GUI state here to take tints from, so the text is requested in plain white.
    const CachedTextMesh* text =
        GetCachedTextMesh(content.text, GetStyleFont(*this), alignment, kLineAlignmentOfAnchor, richText, true,
                          ColorRGBA32(255, 255, 255, 255), ownFont ? fontSize : 0, 0.0f, kStyleTabSize,
                          kStyleLineSpacing, ownFont ? fontStyle : 0);
    maxWidth = TextSize(text).x;
    minWidth = wordWrap ? std::min(maxWidth, kMinWrappedWidth) : maxWidth;
    if (const Texture* image = ContentImage(content))
    {
        const float w = float(image->GetDataWidth());
        switch (imagePosition)
        {
        case kImageOnly: minWidth = maxWidth = w; break;
        case kImageAbove:
            minWidth = std::max(minWidth, w);
            maxWidth = std::max(maxWidth, w);
            break;
        case kImageLeft:
            minWidth += w;
            maxWidth += w;
            break;
        default: break;
        }
    }
    minWidth += float(padding.GetHorizontal());
    maxWidth += float(padding.GetHorizontal());
}

float GUIStyle::GetLineHeight() const
{
    const Font* styleFont = GetStyleFont(*this);
    // Without any font the height is 0, so empty content in CalcSize comes down to its vertical
    // padding.
    return styleFont != nullptr ? styleFont->GetLineSpacing(fontSize) : 0.0f;
}

// The mesh must be requested with the rectangle the text is drawn in, because a wrapping style
// breaks lines by its width, and the cursor position depends on those breaks.
Vector2f GUIStyle::GetCursorPixelPosition(const GUIState& state, const Rectf& rect, const NativeGUIContent& content,
                                          int32_t index) const
{
    const CachedTextMesh* text = GetTextGenerator(state, rect, content, MeasuringColor(state, *this));
    if (text == nullptr)
        return Vector2f();
    const Vector2f placed = text->GetCursorPosition(padding.Remove(rect), index).placed;
    // GetCursorPosition is given only the padded rectangle, so contentOffset is added here, as
    // CalcContentRects adds it to the drawn text.
    return Vector2f(placed.x + contentOffset.x, placed.y + contentOffset.y);
}
