/*
 * Draws a single texture as a widget, with its own texture and shader or with a material. Setters
 * that change only the shape mark the widget as changed; those that change what it is drawn with
 * take it off its panel first, unless it is alone in its draw call and the draw call can be
 * altered in place. GetDrawingRect gives the rectangle in local units, and FillGeometry turns the
 * source rectangle into texels and passes it to FillTexels. SnapToPixels and PerFrame keep the
 * widget's size in line with the texture's, both with odd sizes rounded up to even.
 */
#include "Scripts/UIToolkit/UI/PelkTexture.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/UIToolkit/Internal/PelkShaderNames.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"

namespace Pelk {

namespace {

using OrvaneEngine::Mathf;

// Whole and Partial drawings are scaled from the texture's own size.
bool DrawsAtTextureScale(SpriteType type) { return type == SpriteType::Whole || type == SpriteType::Partial; }

// Adds the lowest bit: 25 becomes 26, and 26 stays.
int32_t MadeEven(int32_t size) { return size + (size & 1); }

}  // namespace

void PelkTexture::set_sourceRect(Rect value)
{
    if (value == sourceRect)
        return;
    sourceRect = value;
    CallMarkChanged(this);
}

void PelkTexture::set_lockAspect(bool value)
{
    if (value == lockAspect)
        return;
    lockAspect = value;
    // Switching in either direction drops a partial draw region, so the widget fills its full
    // rectangle again.
    drawRegion = Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    CallMarkChanged(this);
}

// Only then may the draw call itself be changed: with more widgets in it, the others would change
// too, and a material brings its own texture and shader.
bool PelkTexture::AloneInDrawCall() { return IsAlive(drawCall) && drawCall->widgetTotal == 1 && !IsAlive(material); }

void PelkTexture::Restyled()
{
    // -1 means not yet determined; get_usesPremultiply works it out again from the shader on its
    // next call.
    premultipliedState = -1;
    CallMarkChanged(this);
}

PelkWidget::Texture* PelkTexture::get_mainTexture()
{
    // The widget's own texture takes precedence; the material's is only a fallback.
    if (IsAlive(texture))
        return texture;
    return IsAlive(material) ? material->get_mainTex() : nullptr;
}

void PelkTexture::set_mainTexture(Texture* value)
{
    if (value == texture)
        return;
    if (AloneInDrawCall())
    {
        texture = value;
        drawCall->set_texture(value);
        return;
    }
    // The widget leaves its panel while it still holds the old texture, and only then takes the
    // new one. The material and shader setters keep the same order.
    DetachFromPanel();
    texture = value;
    Restyled();
}

void PelkTexture::set_material(Material* value)
{
    if (value == material)
        return;
    DetachFromPanel();
    material = value;
    // From now on get_shader answers from the material. If the material goes away later, the
    // default shader is looked up rather than an earlier choice.
    shader = nullptr;
    Restyled();
}

PelkWidget::Shader* PelkTexture::get_shader()
{
    if (IsAlive(material))
        return material->get_shader();
    // The default is stored in the field, so the lookup by name is not repeated while that shader
    // lives.
    if (!IsAlive(shader))
        shader = Shader::Find(ScriptString::NewUtf8(PelkShaderNames::kDefault));
    return shader;
}

void PelkTexture::set_shader(Shader* value)
{
    if (value == shader)
        return;
    if (AloneInDrawCall())
    {
        shader = value;
        drawCall->set_shader(value);
        return;
    }
    DetachFromPanel();
    // A material left in place would win over the new shader in get_shader. The branch above needs
    // no such step, as it is only taken without a live material.
    material = nullptr;
    shader = value;
    Restyled();
}

bool PelkTexture::get_usesPremultiply()
{
    if (premultipliedState == -1)
    {
        Material* m = CallGetMaterial(this);
        premultipliedState = IsPremultipliedShader(IsAlive(m) ? m->get_shader() : nullptr) ? 1 : 0;
    }
    return premultipliedState == 1;
}

void PelkTexture::set_border(Vector4 value)
{
    if (value == border)
        return;
    border = value;
    CallMarkChanged(this);
}

PelkWidget::Vector4 PelkTexture::GetDrawingRect()
{
    const Vector2 o = GetPivotOffset();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The pivot lies at the local origin: a width of 100 with pivot 0.5 runs from -50 to 50.
    float x0 = -o.x * w, y0 = -o.y * h;
    float x1 = x0 + w, y1 = y0 + h;
    Texture* tex = CallGetMainTexture(this);
    const SpriteType type = CallGetSpriteType(this);
    if (IsAlive(tex) && type != SpriteType::Repeat)
    {
        const int32_t tw = tex->get_width(), th = tex->get_height();
        float padX = 0.0f, padY = 0.0f, px = 1.0f, py = 1.0f;
        if (tw > 0 && th > 0 && DrawsAtTextureScale(type))
        {
            // An odd texture size leaves one padding texel, which is kept out of the drawing. A 25
            // wide texture on a 26 wide widget has 1.04 units per texel, so the right edge moves
            // from 13 to 11.96. When mirrored, the left edge moves in instead.
            padX = static_cast<float>(tw & 1);
            padY = static_cast<float>(th & 1);
            px = w / static_cast<float>(tw);
            py = h / static_cast<float>(th);
        }
        if (IsMirroredX())
            x0 += px * padX;
        else
            x1 -= px * padX;
        if (IsMirroredY())
            y0 += py * padY;
        else
            y1 -= py * padY;
    }
    float fw = 0.0f, fh = 0.0f;
    // With a locked aspect no room is reserved for the borders.
    if (!lockAspect)
    {
        const Vector4 b = CallGetBorder(this);
        fw = b.x + b.z;
        fh = b.y + b.w;
    }
    // The full region 0, 0, 1, 1 gives the whole rectangle. The border sizes limit how far it can
    // close: from -50 to 50 with borders of 10 + 10, a region of zero width at 0 still spans -50
    // to -30.
    const Vector4 r = drawRegion;
    return Vector4(Mathf::Interpolate(x0, x1 - fw, r.x), Mathf::Interpolate(y0, y1 - fh, r.y),
                   Mathf::Interpolate(x0 + fw, x1, r.z), Mathf::Interpolate(y0 + fh, y1, r.w));
}

void PelkTexture::SnapToPixels()
{
    PelkSpriteBase::SnapToPixels();
    Texture* tex = CallGetMainTexture(this);
    const SpriteType type = CallGetSpriteType(this);
    if (type == SpriteType::Repeat || !IsAlive(tex))
        return;
    // Other types with borders are meant to be stretched, so their size is left as it is.
    if (DrawsAtTextureScale(type) || !get_bordered())
    {
        set_width(MadeEven(tex->get_width()));
        set_height(MadeEven(tex->get_height()));
    }
}

void PelkTexture::PerFrame()
{
    PelkSpriteBase::PerFrame();
    Texture* tex = lockAspect ? CallGetMainTexture(this) : nullptr;
    if (!IsAlive(tex))
        return;
    const int32_t tw = MadeEven(tex->get_width()), th = MadeEven(tex->get_height());
    // An empty texture or widget has no ratio to keep.
    if (tw <= 0 || th <= 0 || width <= 0 || height <= 0)
        return;
    // Uses the evened sizes, as SnapToPixels does, so the two agree: a 25 × 50 texture keeps 26/50
    // = 0.52.
    KeepAspect(static_cast<float>(tw) / static_cast<float>(th));
}

void PelkTexture::FillGeometry(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords,
                               BufferList<Color32>* colors)
{
    Texture* tex = CallGetMainTexture(this);
    // An empty texture has no texels to divide by: nothing to draw.
    if (!IsAlive(tex) || tex->get_width() <= 0 || tex->get_height() <= 0)
        return;
    const float tw = static_cast<float>(tex->get_width()), th = static_cast<float>(tex->get_height());
    // Edges in texels: left, bottom, right, top.
    const Rect s = sourceRect;
    // The source rectangle is in fractions of the texture: x 0.25 and width 0.5 of 256 texels give
    // a left edge of 64 and a right edge of 192.
    const float left = s.x * tw, bottom = s.y * th;
    FillTexels(positions, texCoords, colors, tw, th, Vector4(left, bottom, left + tw * s.width, bottom + th * s.height),
               border);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkTexture, Pelk::PelkSpriteBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkTexture::kComponentMenu),
                    FIELD(sourceRect), FIELD(texture), FIELD(material), FIELD(shader), FIELD(border), FIELD(lockAspect),
                    FIELD(premultipliedState), METHOD(get_sourceRect), METHOD(set_sourceRect), METHOD(get_lockAspect),
                    METHOD(set_lockAspect), VIRTUAL_METHOD(get_mainTexture), VIRTUAL_METHOD(set_mainTexture),
                    VIRTUAL_METHOD(get_material), VIRTUAL_METHOD(set_material), VIRTUAL_METHOD(get_shader),
                    VIRTUAL_METHOD(set_shader), VIRTUAL_METHOD(get_usesPremultiply), VIRTUAL_METHOD(get_border),
                    VIRTUAL_METHOD(set_border), VIRTUAL_METHOD(GetDrawingRect), VIRTUAL_METHOD(SnapToPixels),
                    VIRTUAL_METHOD(PerFrame), VIRTUAL_METHOD(FillGeometry));
PELK_NATIVE_BODY(Pelk::PelkTexture, get_mainTexture);
PELK_NATIVE_BODY(Pelk::PelkTexture, get_material);
PELK_NATIVE_BODY(Pelk::PelkTexture, get_shader);
PELK_NATIVE_BODY(Pelk::PelkTexture, get_usesPremultiply);
PELK_NATIVE_BODY(Pelk::PelkTexture, get_border);
PELK_NATIVE_BODY(Pelk::PelkTexture, GetDrawingRect);
PELK_NATIVE_BODY(Pelk::PelkTexture, PerFrame);
PELK_NATIVE_BODY(Pelk::PelkTexture, FillGeometry);
