#include "Runtime/IMGUI/GUIStyle.h"

#include <algorithm>
#include <cmath>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

constexpr int32_t kMetaVectorNode = 0x200000;

// Texture and font references are kept as instance ids: each visitor stores
// them as a persistent reference (two ints).
void TransferInstanceReference(TypeTreeTransfer& transfer, InstanceID&, const char* name, const char* type)
{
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
template <class TransferT>
void OpenState(TransferT&, const char*)
{
}
template <class TransferT>
void CloseState(TransferT&)
{
}

template <class TransferT>
void TransferStyle(TransferT& transfer, GUIStyle& style)
{
    transfer.Transfer(style.name, "m_Name");
    transfer.AlignTo4();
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

float RoundPixel(float v)
{
    return std::floor(v + 0.5f);
}

// The share an image keeps when it must fit into (width, height) beside or
// above the text: at most 1, at least 0.
float ClampedFit(float width, float height, float imageWidth, float imageHeight)
{
    return std::clamp(std::min(width / imageWidth, height / imageHeight), 0.0f, 1.0f);
}

constexpr float kAnchorX[9] = {0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f};
constexpr float kAnchorY[9] = {0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f};

}  // namespace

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
        break;
    case kTextOnly:
        break;
    default:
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

    const bool known = alignment >= 0 && alignment < 9;
    const float fx = known ? kAnchorX[alignment] : 0.0f;
    const float fy = known ? kAnchorY[alignment] : 0.0f;
    const float px = RoundPixel(padded.x + fx * (padded.width - size.x) + offset.x);
    const float py = RoundPixel(padded.y + fy * (padded.height - size.y) + offset.y);

    const bool placeImage = image.x > 0.0f && imagePosition != kTextOnly;
    const bool placeText = tw > 0.0f && imagePosition != kImageOnly;
    switch (imagePosition)
    {
    case kImageLeft:
        if (placeImage)
            result.image = Rectf(px, py + (size.y - image.y) * 0.5f, image.x, image.y);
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
