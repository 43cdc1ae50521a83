#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"

#include <cmath>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/DataUtility.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/Sprite.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace OrvaneEngine::CanvasUI {

namespace {

bool IsAlive(Object* object) { return Object::op_Implicit(object); }

// Each channel clamped to [0, 1], times 255, truncated.
uint8_t ToByte(float channel) { return static_cast<uint8_t>(Mathf::ClampUnit(channel) * 255.0f); }

Color32 ToBytes(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

ImageSpriteGeometry GeometryOf(Sprite* sprite)
{
    ImageSpriteGeometry geometry;
    if (!IsAlive(sprite)) return geometry;
    const Rect rect = sprite->get_rect();
    geometry.present = true;
    geometry.size = {rect.width, rect.height};
    geometry.outerUV = Sprites::DataUtility::GetOuterUV(sprite);
    geometry.innerUV = Sprites::DataUtility::GetInnerUV(sprite);
    geometry.padding = Sprites::DataUtility::GetPadding(sprite);
    geometry.border = sprite->get_border();
    return geometry;
}

void FillImage(CanvasGraphic* self, CanvasGraphic::VertexList* vertices)
{
    static_cast<Image*>(self)->FillVertices(vertices);
}

Texture* ImageTexture(CanvasGraphic* self) { return static_cast<Image*>(self)->get_mainTexture(); }

void SizeImage(CanvasGraphic* self) { static_cast<Image*>(self)->SizeToContent(); }

}  // namespace

const CanvasGraphic::Operations Image::kOperations = [] {
    Operations operations;
    operations.mainTexture = &ImageTexture;
    operations.fillVertices = &FillImage;
    operations.sizeToContent = &SizeImage;
    return operations;
}();

Image::Image() : CanvasGraphic(kOperations) {}

void Image::set_sprite(Sprite* value)
{
    if (Object::op_Equality(sprite, value)) return;
    sprite = value;
    MarkAllDirty();
}

void Image::set_spriteOverride(Sprite* value)
{
    if (Object::op_Equality(spriteOverride, value)) return;
    spriteOverride = value;
    MarkAllDirty();
}

Sprite* Image::get_activeSprite() { return IsAlive(spriteOverride) ? spriteOverride : sprite; }

void Image::MarkVerticesIf(bool changed)
{
    if (changed) MarkVerticesDirty();
}

void Image::set_drawMode(ImageDrawMode value) { MarkVerticesIf(settings.set_drawMode(value)); }
void Image::set_keepAspect(bool value) { MarkVerticesIf(settings.set_keepAspect(value)); }
void Image::set_drawCenter(bool value) { MarkVerticesIf(settings.set_drawCenter(value)); }
void Image::set_fillMethod(ImageFillMethod value) { MarkVerticesIf(settings.set_fillMethod(value)); }
void Image::set_fillFraction(float value) { MarkVerticesIf(settings.set_fillFraction(value)); }
void Image::set_clockwiseFill(bool value) { MarkVerticesIf(settings.set_clockwiseFill(value)); }
void Image::set_fillStart(int32_t value) { MarkVerticesIf(settings.set_fillStart(value)); }

Texture* Image::get_mainTexture()
{
    Sprite* active = get_activeSprite();
    if (IsAlive(active)) return active->get_texture();
    return Texture2D::get_whiteTexture();
}

bool Image::get_hasBorder()
{
    Sprite* active = get_activeSprite();
    return IsAlive(active) && active->get_border().get_lengthSquared() > 0.0f;
}

float Image::get_pixelsPerUnit()
{
    const float spritePpu = IsAlive(sprite) ? sprite->get_pixelsPerUnit() : -1.0f;
    Canvas* canvas = get_canvas();
    const float reference = IsAlive(canvas) ? canvas->get_referencePixelsPerUnit() : -1.0f;
    return ImageMesh::PixelsPerUnit(spritePpu, reference);
}

void Image::SizeToContent()
{
    Sprite* active = get_activeSprite();
    if (!IsAlive(active)) return;
    const float ppu = get_pixelsPerUnit();
    const Rect rect = active->get_rect();
    // Zero pixels per unit gives no size rather than an infinite one.
    const float w = ppu > 0.0f ? rect.width / ppu : 0.0f;
    const float h = ppu > 0.0f ? rect.height / ppu : 0.0f;
    RectTransform* transform = get_rectTransform();
    transform->set_anchorMax(transform->get_anchorMin());
    transform->set_sizeDelta({w, h});
    MarkAllDirty();
}

ImageMeshInput Image::MeshInput()
{
    ImageMeshInput input;
    input.settings = settings;
    input.sprite = GeometryOf(get_activeSprite());
    input.rect = GetPixelSnappedRect();
    input.pivot = get_rectTransform()->get_pivot();
    input.pixelsPerUnit = get_pixelsPerUnit();
    input.color = ToBytes(get_color());
    return input;
}

void Image::FillVertices(VertexList* vertices)
{
    if (!IsAlive(get_activeSprite())) {
        BaseFillVertices(this, vertices);
        return;
    }
    scratch.clear();
    ImageMesh::Append(MeshInput(), scratch);
    for (const UIVertex& vertex : scratch) vertices->Add(vertex);
}

Vector4 Image::GetDrawingRect(bool keepAspect) { return ImageMesh::GetDrawingRect(MeshInput(), keepAspect); }

float Image::PreferredSize(int axis)
{
    Sprite* active = get_activeSprite();
    if (!IsAlive(active)) return 0.0f;
    const ImageDrawMode mode = settings.get_drawMode();
    float pixels = 0.0f;
    if (mode == ImageDrawMode::NineSliced || mode == ImageDrawMode::Tiled) {
        const Vector2 minimum = Sprites::DataUtility::GetMinSize(active);
        pixels = axis == 0 ? minimum.x : minimum.y;
    } else {
        const Rect rect = active->get_rect();
        pixels = axis == 0 ? rect.width : rect.height;
    }
    const float ppu = get_pixelsPerUnit();
    return ppu > 0.0f ? pixels / ppu : 0.0f;
}

float Image::get_preferredWidth() { return PreferredSize(0); }
float Image::get_preferredHeight() { return PreferredSize(1); }

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::Image, OrvaneEngine::CanvasUI::CanvasGraphic,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Image"),
                    FIELD(sprite, ATTRIBUTE(FormerlySerializedAsAttribute, "m_Frame")), FIELD(settings),
                    FIELD(hitAlphaThreshold), PRIVATE_FIELD(spriteOverride), METHOD(get_sprite), METHOD(set_sprite),
                    METHOD(get_activeSprite), METHOD(get_fillFraction), METHOD(set_fillFraction),
                    METHOD(SizeToContent), METHOD(OnBeforeSerialize), METHOD(OnAfterDeserialize));
