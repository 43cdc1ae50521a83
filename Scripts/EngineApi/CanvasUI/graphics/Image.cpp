/*
 * Connects a sprite image to the canvas: picks its texture, fills its vertices, sizes its rect,
 * and answers layout queries and alpha hit tests. The graphic base reaches the image through the
 * operations table built here, whose entries cast back to the image. Setters only store a value
 * and mark the image dirty; the vertices are made when the table's fill entry is called. Drawing,
 * the drawing rect and hit tests all go through one snapshot of settings, sprite, rect and scale,
 * which ImageMesh turns into geometry. The picture comes from the active sprite, while the scale
 * comes from the assigned one.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"

#include <cmath>
#include <string>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"
#include "Scripts/EngineApi/CanvasUI/graphics/GraphicModifiers.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/DataUtility.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/ISerializationCallbackReceiver.h"
#include "Scripts/EngineApi/RectTransformUtility.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/Sprite.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace OrvaneEngine::CanvasUI {

namespace {

// Hands over the address of the class lookup, not its result, so this line does not look up the
// script class itself while statics are being set up.
const LayoutOperations::Registration kImageSizeSource{&ScriptClassOf<Image*>, LayoutOperations::SizeSourceOf<Image>()};

// Asks the engine rather than comparing with null, because a pointer that is not null may still
// name a destroyed object.
bool IsAlive(Object* object) { return Object::op_Implicit(object); }

// Each channel clamped to [0, 1], times 255, truncated.
uint8_t ToByte(float channel) { return static_cast<uint8_t>(Mathf::ClampUnit(channel) * 255.0f); }

// Channels are cut, not rounded: 0.5 gives 127.5 and is stored as 127.
Color32 ToBytes(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Copies what the mesh code needs out of the sprite, so ImageMesh works on plain numbers and never
// touches an engine object. For a dead or null sprite the defaults come back before `present` is
// set, and ImageMesh tests that flag before it reads the rest.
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

// part / whole, 0 for an empty whole.
float Share(float part, float whole) { return whole == 0.0f ? 0.0f : part / whole; }

// The downcasts in these three functions hold because kOperations is private to Image and its
// constructor passes it along with the image itself.
void FillImage(CanvasGraphic* self, CanvasGraphic::VertexList* vertices)
{
    static_cast<Image*>(self)->FillVertices(vertices);
}

Texture* ImageTexture(CanvasGraphic* self) { return static_cast<Image*>(self)->get_mainTexture(); }

void SizeImage(CanvasGraphic* self) { static_cast<Image*>(self)->SizeToContent(); }

}  // namespace

// Built once and shared by all images. WithStencil takes the table last, once the image's own
// three entries are set.
const CanvasGraphic::Operations Image::kOperations = [] {
    Operations operations;
    operations.mainTexture = &ImageTexture;
    operations.fillVertices = &FillImage;
    operations.sizeToContent = &SizeImage;
    return WithStencil(operations);
}();

Image::Image() : StencilAwareGraphic(kOperations) {}

// A new sprite can change the texture, the vertices and the layout size together, so everything is
// marked, not just the vertices. Assigning the current sprite again costs no rebuild.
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

// Only the override is tested here. The result can still be null or destroyed when the assigned
// sprite is, so callers check it again before use.
Sprite* Image::get_activeSprite() { return IsAlive(spriteOverride) ? spriteOverride : sprite; }

// The setters of `settings` return whether the stored value changed, so writing an equal value
// causes no rebuild.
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

// The squared length is above zero as soon as one of the four sides is not zero.
bool Image::get_hasBorder()
{
    Sprite* active = get_activeSprite();
    return IsAlive(active) && active->get_border().get_lengthSquared() > 0.0f;
}

// Reads the assigned sprite, not the active one, so an override does not change the scale. The -1
// stands for "none" because 0 is a value of its own: ImageMesh::PixelsPerUnit replaces negatives
// by its default but keeps zero. A sprite of 200 on a canvas of 100 gives 2.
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
    // With both anchors at one point the size delta is the size itself; with anchors apart it
    // would be added to the distance between them. A 64 by 32 sprite at 2 pixels per unit gets a
    // delta of 32 by 16.
    transform->set_anchorMax(transform->get_anchorMin());
    transform->set_sizeDelta({w, h});
    MarkAllDirty();
}

// Taken afresh on each call, so it reflects the current rect, canvas and sprite and must not be
// kept across changes to them.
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
    // Shared by every image (main thread only), so it stays warm in cache.
    static ImageMesh::VertexList scratch;
    // Clearing keeps the capacity but drops the vertices of the image filled before; without it
    // they would be added to this one too.
    scratch.clear();
    ImageMesh::Append(MeshInput(), scratch);
    for (const UIVertex& vertex : scratch) vertices->Add(vertex);
}

// The argument decides about the aspect here; the keepAspect stored in the settings plays no part.
Vector4 Image::GetDrawingRect(bool keepAspect) { return ImageMesh::GetDrawingRect(MeshInput(), keepAspect); }

bool Image::AcceptsScreenPoint(Vector2 screenPoint, Camera* eventCamera)
{
    Sprite* active = get_activeSprite();
    if (hitAlphaThreshold >= 1.0f || !IsAlive(active)) return true;
    RectTransform* transform = get_rectTransform();
    Vector2 local;
    RectTransformUtility::ScreenToLocalOnRectPlane(transform, screenPoint, eventCamera, local);
    const Rect r = GetPixelSnappedRect();
    const Vector2 pivot = transform->get_pivot();
    // Moves the origin from the pivot to the rect's lower-left corner, which MapToSpritePixels
    // expects. With a width of 100 and a pivot of 0.5, x from -50 to 50 becomes 0 to 100.
    local.x += pivot.x * r.width;
    local.y += pivot.y * r.height;
    // The mapping reads the assigned sprite's rect and border; an image with
    // only an override sprite maps through the one it draws.
    Sprite* mapping = IsAlive(sprite) ? sprite : active;
    local = ImageMesh::MapToSpritePixels(MeshInput(), GeometryOf(mapping), local, r);
    try {
        return AlphaAt(active, local);
    } catch (const ScriptException& raised) {
        // Only engine exceptions are taken as an unreadable texture. Others are rethrown
        // unchanged, so unrelated script errors are not hidden behind this message.
        if (!ScriptCasts::IsInstance<OrvaneException>(raised.Object())) throw;
        auto* exception = static_cast<System::Exception*>(raised.Object());
        const std::string text = "Image alpha test: the sprite's texture cannot be read (" +
                                 ScriptString::ToUtf8(exception->get_Message()) +
                                 "). Make it readable or set hitAlphaThreshold to 1.";
        Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()), this);
        return true;
    }
}

// Turns a point in sprite pixels into texture coordinates through the sprite's area in its
// texture. With an area starting at 32 and 64 wide in a texture 256 wide, x = 16 is a share of
// 0.25, lands on pixel 48 and gives u = 0.1875. Share returns 0 for an empty size, which avoids a
// division by zero.
bool Image::AlphaAt(Sprite* active, Vector2 spritePoint)
{
    Texture2D* texture = active->get_texture();
    if (!IsAlive(texture)) return true;
    const Rect t = active->get_textureRect();
    const float u = Share(Mathf::Interpolate(t.x, t.x + t.width, Share(spritePoint.x, t.width)),
                          static_cast<float>(texture->get_width()));
    const float v = Share(Mathf::Interpolate(t.y, t.y + t.height, Share(spritePoint.y, t.height)),
                          static_cast<float>(texture->get_height()));
    return texture->GetPixelBilinear(u, v).a >= hitAlphaThreshold;
}

float Image::PreferredSize(int axis)
{
    Sprite* active = get_activeSprite();
    if (!IsAlive(active)) return 0.0f;
    const ImageDrawMode mode = settings.get_drawMode();
    float pixels = 0.0f;
    // Sliced and tiled images can be drawn at many sizes, so they ask only for the sprite's
    // minimum size; the other modes ask for its full rect.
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

float Image::get_desiredWidth() { return PreferredSize(0); }
float Image::get_desiredHeight() { return PreferredSize(1); }

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

// Fields and methods are listed by name, so renaming a member of the class means changing its
// entry here as well.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::Image, OrvaneEngine::CanvasUI::StencilAwareGraphic,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Image"),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IRaycastLocationFilter),
                    IMPLEMENTS(OrvaneEngine::ISerializationCallbackReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ILayoutSizeSource),
                    FIELD(sprite, ATTRIBUTE(FormerlySerializedAsAttribute, "m_Frame")), FIELD(settings),
                    FIELD(hitAlphaThreshold), PRIVATE_FIELD(spriteOverride), METHOD(get_sprite), METHOD(set_sprite),
                    METHOD(get_activeSprite), METHOD(get_fillFraction), METHOD(set_fillFraction),
                    METHOD(SizeToContent), METHOD(AcceptsScreenPoint), METHOD(MeasureWidth), METHOD(MeasureHeight),
                    METHOD(get_smallestWidth), METHOD(get_desiredWidth), METHOD(get_stretchWidth),
                    METHOD(get_smallestHeight), METHOD(get_desiredHeight), METHOD(get_stretchHeight),
                    METHOD(get_sizePriority), METHOD(OnBeforeSerialize), METHOD(OnAfterDeserialize));
