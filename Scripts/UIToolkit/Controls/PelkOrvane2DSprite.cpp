/*
 * Draws an engine sprite as a widget: the setters store a new source and mark the widget changed,
 * GetDrawingRect works out where the picture lies around the pivot, and FillGeometry hands the
 * texture rectangle to the base's FillTexels. GetTrim is the shared measure, feeding both the
 * drawing rectangle and the fixed aspect ratio. A new sprite, material or shader is stored only
 * after DetachFromPanel, and PerFrame takes a queued sprite before the base's update and fits the
 * aspect ratio last.
 */
#include "Scripts/UIToolkit/Controls/PelkOrvane2DSprite.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/UIToolkit/Internal/PelkShaderNames.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"

namespace Pelk {

namespace {

using OrvaneEngine::Mathf;

// Whole and Partial drawings are scaled from the sprite's own size.
bool DrawsAtSpriteScale(SpriteType type) { return type == SpriteType::Whole || type == SpriteType::Partial; }

}  // namespace

// ---- Sprite ----

void PelkOrvane2DSprite::set_sprite(Sprite* value)
{
    // Setting the sprite already shown changes nothing, and a queued nextSprite stays queued.
    if (sprite == value)
        return;
    // The widget leaves its panel while the field still holds the old sprite, and so while
    // get_mainTexture still answers with the old texture.
    DetachFromPanel();
    sprite = value;
    // A sprite queued earlier would otherwise replace this one at the next PerFrame.
    nextSprite = nullptr;
    CallMarkChanged(this);
}

PelkOrvane2DSprite::Trim PelkOrvane2DSprite::GetTrim()
{
    Trim t;
    if (!IsAlive(sprite))
        return t;
    const Rect r = sprite->get_rect();
    const Rect tr = sprite->get_textureRect();
    const Vector2 offset = sprite->get_textureRectOffset();
    t.width = Mathf::RoundAsInt(r.width);
    t.height = Mathf::RoundAsInt(r.height);
    t.left = Mathf::RoundAsInt(offset.x);
    t.bottom = Mathf::RoundAsInt(offset.y);
    // The right and top padding are what the other two parts leave over: a sprite 64 wide with a
    // texture rectangle 50 wide at offset 4 has 64 - 50 - 4 = 10 on the right.
    t.right = Mathf::RoundAsInt(r.width - tr.width - offset.x);
    t.top = Mathf::RoundAsInt(r.height - tr.height - offset.y);
    return t;
}

// ---- Material, shader, texture ----

PelkWidget::Texture* PelkOrvane2DSprite::get_mainTexture()
{
    if (IsAlive(sprite))
        return sprite->get_texture();
    return IsAlive(material) ? material->get_mainTex() : nullptr;
}

void PelkOrvane2DSprite::set_material(Material* value)
{
    if (value == material)
        return;
    DetachFromPanel();
    material = value;
    // The cached answer belongs to the old material's shader; -1 makes the next
    // get_usesPremultiply ask again.
    premultipliedState = -1;
    CallMarkChanged(this);
}

PelkWidget::Shader* PelkOrvane2DSprite::get_shader()
{
    if (IsAlive(material))
        return material->get_shader();
    // Also true for a shader that has been destroyed, so a stale field is replaced by the default.
    // The result is stored, which saves the lookup on later calls.
    if (!IsAlive(shader))
        shader = Shader::Find(ScriptString::NewUtf8(PelkShaderNames::kDefault));
    return shader;
}

void PelkOrvane2DSprite::set_shader(Shader* value)
{
    if (value == shader)
        return;
    DetachFromPanel();
    shader = value;
    // While a material is alive get_shader answers from it, so the new field value does not alter
    // the drawing and the cached premultiply answer still holds.
    if (IsAlive(material))
        return;
    premultipliedState = -1;
    CallMarkChanged(this);
}

bool PelkOrvane2DSprite::get_usesPremultiply()
{
    if (premultipliedState == -1)
    {
        premultipliedState = IsPremultipliedShader(CallGetShader(this)) ? 1 : 0;
    }
    return premultipliedState == 1;
}

void PelkOrvane2DSprite::set_border(Vector4 value)
{
    if (value == border)
        return;
    border = value;
    CallMarkChanged(this);
}

// ---- Drawing ----

PelkWidget::Vector4 PelkOrvane2DSprite::GetDrawingRect()
{
    const Vector2 o = GetPivotOffset();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The rectangle is relative to the pivot: with a width of 100 and a pivot offset of 0.5 it
    // runs from -50 to 50.
    float x0 = -o.x * w, y0 = -o.y * h;
    float x1 = w - o.x * w, y1 = h - o.y * h;
    const SpriteType type = CallGetSpriteType(this);
    if (IsAlive(sprite) && type != SpriteType::Repeat)
    {
        const Trim t = GetTrim();
        // In 64 bits: the odd-size pixel must not wrap a saturated size.
        int64_t left = t.left, bottom = t.bottom, right = t.right, top = t.top;
        float sx = 1.0f, sy = 1.0f;
        if (t.width > 0 && t.height > 0 && DrawsAtSpriteScale(type))
        {
            // An odd size gives up one more sprite pixel, scaled like the margins: a sprite 33
            // wide in a widget 66 wide has sx = 2, so the right edge moves in by 2 units.
            top += t.height & 1;
            right += t.width & 1;
            sx = w / static_cast<float>(t.width);
            sy = h / static_cast<float>(t.height);
        }
        // The odd pixel is already added, so on a mirrored axis it moves with its margin to the
        // left or bottom.
        if (IsMirroredX())
            std::swap(left, right);
        if (IsMirroredY())
            std::swap(bottom, top);
        x0 += static_cast<float>(left) * sx;
        x1 -= static_cast<float>(right) * sx;
        y0 += static_cast<float>(bottom) * sy;
        y1 -= static_cast<float>(top) * sy;
    }
    // The border's room is kept out of the range that drawRegion moves the edges in. With edges 0
    // and 100, a border sum of 20 and a region of 0.5 to 0.5, the left edge lands on 40 and the
    // right on 60, leaving the 20 units. With fixedAspect the sums stay 0 and the region cuts the
    // rectangle directly.
    float bx = 0.0f, by = 0.0f;
    if (!fixedAspect)
    {
        const Vector4 b = ScaledBorder();
        bx = b.x + b.z;
        by = b.y + b.w;
    }
    const Vector4 r = drawRegion;
    return Vector4(Mathf::Interpolate(x0, x1 - bx, r.x), Mathf::Interpolate(y0, y1 - by, r.y),
                   Mathf::Interpolate(x0 + bx, x1, r.z), Mathf::Interpolate(y0 + by, y1, r.w));
}

void PelkOrvane2DSprite::SnapToPixels()
{
    PelkSpriteBase::SnapToPixels();
    const SpriteType type = CallGetSpriteType(this);
    if (type == SpriteType::Repeat || !IsAlive(CallGetMainTexture(this)))
        return;
    // Types not drawn at sprite scale can be stretched between their borders, so a bordered one
    // keeps the size it was given.
    if (!DrawsAtSpriteScale(type) && get_bordered())
        return;
    // Meant for widgets with a sprite: a material's texture alone has no size to take.
    if (!IsAlive(sprite))
        RaiseScriptException(nullptr);
    const Rect r = sprite->get_rect();
    // The lowest bit is 1 for odd sizes, so 33 becomes 34 and 34 stays. In 64 bits the addition
    // cannot overflow, even at INT32_MAX.
    const int64_t w = Mathf::RoundAsInt(r.width), h = Mathf::RoundAsInt(r.height);
    // The next even number, within the int range.
    set_width(static_cast<int32_t>(std::min<int64_t>(w + (w & 1), INT32_MAX - 1)));
    set_height(static_cast<int32_t>(std::min<int64_t>(h + (h & 1), INT32_MAX - 1)));
}

void PelkOrvane2DSprite::PerFrame()
{
    if (nextSprite != nullptr)
    {
        // A destroyed sprite can still be a non-null pointer; op_Implicit turns it down and the
        // request is dropped.
        if (OrvaneEngine::Object::op_Implicit(nextSprite) && nextSprite != sprite)
            set_sprite(nextSprite);
        nextSprite = nullptr;
    }
    // Comes after the queued sprite is taken, so a widget that set_sprite has just detached can
    // attach again in the same update.
    PelkSpriteBase::PerFrame();
    if (fixedAspect)
        ApplyFixedAspect();
}

void PelkOrvane2DSprite::ApplyFixedAspect()
{
    // The ratio comes from the sprite: a material's texture alone keeps the region.
    if (!IsAlive(CallGetMainTexture(this)) || !IsAlive(sprite))
        return;
    const Trim t = GetTrim();
    // Summed in double, since three large int values could overflow.
    const double across = static_cast<double>(t.left) + t.width + t.right;
    const double up = static_cast<double>(t.bottom) + t.height + t.top;
    // An empty sprite or widget has no ratio to keep.
    if (across <= 0.0 || up <= 0.0 || width <= 0 || height <= 0)
        return;
    KeepAspect(static_cast<float>(across / up));
}

void PelkOrvane2DSprite::FillGeometry(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords,
                                      BufferList<Color32>* colors)
{
    Texture* tex = CallGetMainTexture(this);
    // An empty texture has no texels to divide by: nothing to draw.
    if (!IsAlive(tex) || tex->get_width() <= 0 || tex->get_height() <= 0)
        return;
    const float tw = static_cast<float>(tex->get_width()), th = static_cast<float>(tex->get_height());
    const Rect o = IsAlive(sprite) ? sprite->get_textureRect() : Rect(0.0f, 0.0f, tw, th);
    // FillTexels takes corners instead of a size: a rectangle at x 10 with width 50 goes in as 10
    // and 60. The border goes in as plain texels, whereas GetDrawingRect uses ScaledBorder.
    FillTexels(positions, texCoords, colors, tw, th, Vector4(o.x, o.y, o.x + o.width, o.y + o.height), border);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkOrvane2DSprite, Pelk::PelkSpriteBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkOrvane2DSprite::kComponentMenu),
                    FIELD(sprite), FIELD(material), FIELD(shader), FIELD(border), FIELD(fixedAspect),
                    FIELD(pixelSize), FIELD(nextSprite), FIELD(premultipliedState), METHOD(get_sprite),
                    METHOD(set_sprite),
                    // PelkWidget's and PelkSpriteBase's slots this class fills
                    VIRTUAL_METHOD(get_mainTexture), VIRTUAL_METHOD(get_material), VIRTUAL_METHOD(set_material),
                    VIRTUAL_METHOD(get_shader), VIRTUAL_METHOD(set_shader), VIRTUAL_METHOD(get_usesPremultiply),
                    VIRTUAL_METHOD(get_pixelSize), VIRTUAL_METHOD(get_border), VIRTUAL_METHOD(set_border),
                    VIRTUAL_METHOD(GetDrawingRect), VIRTUAL_METHOD(SnapToPixels), VIRTUAL_METHOD(PerFrame),
                    VIRTUAL_METHOD(FillGeometry));
PELK_NATIVE_BODY(Pelk::PelkOrvane2DSprite, get_mainTexture);
PELK_NATIVE_BODY(Pelk::PelkOrvane2DSprite, get_material);
PELK_NATIVE_BODY(Pelk::PelkOrvane2DSprite, get_shader);
PELK_NATIVE_BODY(Pelk::PelkOrvane2DSprite, get_usesPremultiply);
PELK_NATIVE_BODY(Pelk::PelkOrvane2DSprite, get_pixelSize);
PELK_NATIVE_BODY(Pelk::PelkOrvane2DSprite, get_border);
PELK_NATIVE_BODY(Pelk::PelkOrvane2DSprite, GetDrawingRect);
PELK_NATIVE_BODY(Pelk::PelkOrvane2DSprite, PerFrame);
PELK_NATIVE_BODY(Pelk::PelkOrvane2DSprite, FillGeometry);
