/*
 * Turns a texture and a uv window into one quad, and can fit the rect to that window. The base
 * class reaches this code through the function pointers in kOperations, whose small adapters cast
 * the CanvasGraphic back to RawImage. SizeToContent and FillVertices both get their whole pixel
 * size from RawWindowPixels, so a fitted rect and the quad drawn in it agree. The setters store a
 * changed value and mark what depends on it dirty, leaving the geometry to a later FillVertices
 * call.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/RawImage.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/PropertyUpdate.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace {
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

namespace OrvaneEngine::CanvasUI {

namespace {

// The cast in these adapters is unchecked. It holds because the table naming them is private to
// RawImage and handed over by its constructor.
void FillRawImage(CanvasGraphic* self, CanvasGraphic::VertexList* vertices)
{
    static_cast<RawImage*>(self)->FillVertices(vertices);
}

Texture* RawImageTexture(CanvasGraphic* self) { return static_cast<RawImage*>(self)->get_mainTexture(); }

void SizeRawImage(CanvasGraphic* self) { static_cast<RawImage*>(self)->SizeToContent(); }

struct RawPixelSize {
    int32_t w, h;
};

RawPixelSize RawWindowPixels(Texture* texture, Rect window)
{
    return {Mathf::RoundAsInt(static_cast<float>(texture->get_width()) * window.width),
            Mathf::RoundAsInt(static_cast<float>(texture->get_height()) * window.height)};
}

// The share of the padded even size an odd size covers (1 for an even one).
float RawEvenShare(int32_t size)
{
    // An odd size gains one: 101 is padded to 102 and covers 101/102 of it, about 0.99. Size 0
    // stays 0 and must not reach the division.
    const int32_t even = size + size % 2;
    return even == 0 ? 0.0f : static_cast<float>(size) / static_cast<float>(even);
}

}  // namespace

const CanvasGraphic::Operations RawImage::kOperations = [] {
    Operations operations;
    operations.mainTexture = &RawImageTexture;
    operations.fillVertices = &FillRawImage;
    operations.sizeToContent = &SizeRawImage;
    return WithStencil(operations);
}();

RawImage::RawImage() : StencilAwareGraphic(kOperations) {}

void RawImage::set_picture(Texture* value)
{
    if (!PropertyUpdate::SetReference(m_Picture, value))
        return;
    // The texture's pixel size takes part in the quad's far edges, so a new picture needs new
    // vertices as well as a new material.
    MarkVerticesDirty();
    MarkMaterialDirty();
}

void RawImage::set_uvWindow(Rect value)
{
    if (!PropertyUpdate::SetValue(m_UvWindow, value))
        return;
    MarkVerticesDirty();
}

Texture* RawImage::get_mainTexture()
{
    if (Object::op_Implicit(m_Picture))
        return m_Picture;
    return Texture2D::get_whiteTexture();
}

void RawImage::SizeToContent()
{
    Texture* texture = get_mainTexture();
    if (!Object::op_Implicit(texture))
        return;
    const RawPixelSize size = RawWindowPixels(texture, m_UvWindow);
    RectTransform* rect = get_rectTransform();
    // With both anchors on one point the rect no longer stretches with its parent, so sizeDelta is
    // its whole size.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2(static_cast<float>(size.w), static_cast<float>(size.h)));
}

void RawImage::FillVertices(VertexList* vertices)
{
    Texture* texture = get_mainTexture();
    if (!Object::op_Implicit(texture))
        return;
    const RawPixelSize size = RawWindowPixels(texture, m_UvWindow);
    RectTransform* rect = get_rectTransform();
    const Rect area = rect->get_rect();
    const Vector2 pivot = rect->get_pivot();
    const float x0 = -pivot.x * area.width;
    const float y0 = -pivot.y * area.height;
    // Only the right and top edges move in for an odd size. A 101 pixel window in a rect 102 wide
    // with pivot 0.5 runs from -51 to (101/102 - 0.5) * 102 = 50, which is 101 units for 101
    // pixels.
    const float x1 = (RawEvenShare(size.w) - pivot.x) * area.width;
    const float y1 = (RawEvenShare(size.h) - pivot.y) * area.height;
    const Rect uv = m_UvWindow;
    UIVertex vertex = UIVertex::defaultVertex;
    vertex.color = Color32::op_Implicit(color);
    // The corners go round the quad from the lower left by way of the upper left, each position
    // paired with the matching corner of the uv window.
    const struct {
        float x, y, u, v;
    } corners[] = {{x0, y0, uv.x, uv.y},
                   {x0, y1, uv.x, uv.y + uv.height},
                   {x1, y1, uv.x + uv.width, uv.y + uv.height},
                   {x1, y0, uv.x + uv.width, uv.y}};
    for (const auto& corner : corners)
    {
        vertex.position = Vector3(corner.x, corner.y, 0.0f);
        vertex.uv0 = Vector2(corner.u, corner.v);
        vertices->Add(vertex);
    }
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::RawImage, OrvaneEngine::CanvasUI::StencilAwareGraphic,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Raw Image"),
                    FIELD(m_Picture, ATTRIBUTE(FormerlySerializedAsAttribute, "m_Tex")), FIELD(m_UvWindow),
                    METHOD(get_picture), METHOD(set_picture), METHOD(get_uvWindow), METHOD(set_uvWindow),
                    METHOD(get_mainTexture), METHOD(SizeToContent));
