/*
 * Ties a sprite widget to a named record of an atlas and turns that record into sizes, rectangles
 * and geometry. SetAtlas, SetSpriteByName and AdoptSpriteData change the selection through shared
 * state: the atlas, the name, the cached record, its resolved flag and the widget's changed flag.
 * Size and rectangle queries go through GetSpriteData, which searches the atlas when the cache
 * cannot be used. PerFrame drops the cached record after a change, and FillGeometry finds it again
 * before passing texture rectangles to FillQuads.
 */
#include "Scripts/UIToolkit/UI/PelkSprite.h"

#include <algorithm>
#include <cstdint>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"

namespace Pelk {

namespace {

using OrvaneEngine::Mathf;

bool NoName(const ScriptString* s) { return s == nullptr || s->Length() == 0; }

bool SameName(const ScriptString* a, const ScriptString* b)
{
    // Covers two nulls as well. A null and an empty string count as different here, so
    // SetSpriteByName deals with empty names before it compares.
    if (a == b)
        return true;
    return a != nullptr && b != nullptr && a->View() == b->View();
}

// A pixel rectangle (y from the texture's top) in texture coordinates (y
// from the bottom); unchanged for a texture without size.
OrvaneEngine::Rect RecordRectToTexCoords(OrvaneEngine::Rect r, int32_t width, int32_t height)
{
    // Guards the divisions below against a zero size.
    if (width == 0 || height == 0)
        return r;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The rectangle's bottom edge in pixels becomes yMin. With y 32, height 64 and a texture 256
    // high, yMin is 1 - 96/256 = 0.625 and yMax is 1 - 32/256 = 0.875.
    const float yMin = 1.0f - (r.y + r.height) / h, yMax = 1.0f - r.y / h;
    return OrvaneEngine::Rect(r.x / w, yMin, r.width / w, yMax - yMin);
}

// Even (odd values grow by one) and within the int range less one.
int32_t EvenSize(int64_t w)
{
    // The upper limit is even, so adding one to an odd value cannot leave the int range. 7 becomes
    // 8, 8 stays 8 and -3 becomes -2.
    w = std::clamp<int64_t>(w, INT32_MIN, INT32_MAX - 1);
    return static_cast<int32_t>(w + (w & 1));
}

}  // namespace

PelkSprite::PelkSprite() { legacyFillCenter = true; }

ScriptString* PelkSprite::RecordName(PelkSpriteData* record)
{
    return record != nullptr && record->name != nullptr ? record->name : ScriptString::NewUtf8("");
}

// ---- Atlas and sprite selection ----

void PelkSprite::SetAtlas(PelkAtlas* value)
{
    if (value == atlas)
        return;
    // Leaves the panel while atlas, and with it get_material, still gives the old answer.
    DetachFromPanel();
    atlas = value;
    spriteResolved = false;
    spriteData = nullptr;
    // An unnamed sprite gets its name from the first record here, and the block below then selects
    // it by that name like any other.
    if (NoName(spriteName) && IsAlive(atlas))
    {
        PelkAtlas::RecordList* records = atlas->get_records();
        if (records != nullptr && records->get_Count() > 0)
        {
            AdoptSpriteData((*records)[0]);
            spriteName = RecordName((*records)[0]);
        }
    }
    if (!NoName(spriteName))
    {
        ScriptString* name = spriteName;
        // Blanked first because SetSpriteByName returns early on an equal name, and would then not
        // set changed for the new atlas.
        spriteName = ScriptString::NewUtf8("");
        SetSpriteByName(name);
        CallMarkChanged(this);
    }
}

void PelkSprite::SetSpriteByName(ScriptString* name)
{
    if (NoName(name))
    {
        if (NoName(spriteName))
            return;
        spriteName = ScriptString::NewUtf8("");
    }
    else if (SameName(spriteName, name))
        return;
    else
        spriteName = name;
    // Only drops the cache; the search waits until GetSpriteData or FillGeometry needs the record.
    spriteData = nullptr;
    changed = true;
    spriteResolved = false;
}

PelkSpriteData* PelkSprite::GetSpriteData()
{
    // An unresolved cache is discarded. The state PerFrame leaves, resolved but with no record,
    // passes both tests and goes on to the lookup.
    if (!spriteResolved)
        spriteData = nullptr;
    else if (spriteData != nullptr)
        return spriteData;
    if (!IsAlive(atlas))
        return spriteData;
    if (!NoName(spriteName))
    {
        PelkSpriteData* found = atlas->FindRecord(spriteName);
        // A name that is set but not found ends here with null. The first-record fallback below is
        // therefore reached only with an empty name.
        if (found == nullptr)
            return nullptr;
        AdoptSpriteData(found);
    }
    if (spriteData == nullptr)
    {
        PelkAtlas::RecordList* records = atlas->get_records();
        if (records != nullptr && records->get_Count() > 0)
        {
            // The fallback also names the sprite after the record, so later lookups go by name.
            AdoptSpriteData((*records)[0]);
            spriteName = RecordName((*records)[0]);
        }
    }
    return spriteData;
}

void PelkSprite::AdoptSpriteData(PelkSpriteData* record)
{
    // A lookup that lands here also marks the widget changed, so even a size query can cause a
    // refresh when the record was not cached.
    changed = true;
    spriteResolved = true;
    if (record != nullptr)
    {
        spriteData = record;
        spriteName = RecordName(record);
        return;
    }
    // The name must be read before spriteData is cleared on the next line. With no old record the
    // name becomes empty.
    spriteName = RecordName(spriteData);
    spriteData = nullptr;
}

void PelkSprite::set_drawCenter(bool value)
{
    if (value == get_drawCenter())
        return;
    // The early return leaves a centre that is already visible in whatever mode it has; only one
    // coming back from Hidden becomes Stretched.
    centerType = value ? EdgeFill::Stretched : EdgeFill::Hidden;
    CallMarkChanged(this);
}

// ---- Overrides ----

PelkWidget::Material* PelkSprite::get_material() { return IsAlive(atlas) ? atlas->get_atlasMaterial() : nullptr; }

float PelkSprite::get_pixelSize() { return IsAlive(atlas) ? atlas->GetPixelSize() : 1.0f; }

bool PelkSprite::get_usesPremultiply() { return IsAlive(atlas) && atlas->get_usesPremultiply(); }

PelkWidget::Vector4 PelkSprite::get_border()
{
    PelkSpriteData* record = GetSpriteData();
    if (record == nullptr)
        return PelkWidget::get_border();
    return Vector4(static_cast<float>(record->edgeLeft), static_cast<float>(record->edgeBottom),
                   static_cast<float>(record->edgeRight), static_cast<float>(record->edgeTop));
}

// Scaled borders of 10 and 9 with trims of 2 and 2 make 23, rounded up to 24; the larger of that
// and the base wins. The trims are added without scaling, and the sum is 64-bit because they come
// from the record.
int32_t PelkSprite::get_minWidth()
{
    const int32_t base = PelkSpriteBase::get_minWidth();
    if (!IsSlicedType(CallGetSpriteType(this)))
        return base;
    const Vector4 b = ScaledBorder();
    int64_t w = Mathf::RoundAsInt(b.x + b.z);
    if (PelkSpriteData* record = GetSpriteData())
        w += static_cast<int64_t>(record->trimLeft) + record->trimRight;
    return std::max(base, EvenSize(w));
}

// Works like get_minWidth, with the bottom and top borders (b.y and b.w) and the vertical trims.
int32_t PelkSprite::get_minHeight()
{
    const int32_t base = PelkSpriteBase::get_minHeight();
    if (!IsSlicedType(CallGetSpriteType(this)))
        return base;
    const Vector4 b = ScaledBorder();
    int64_t h = Mathf::RoundAsInt(b.y + b.w);
    if (PelkSpriteData* record = GetSpriteData())
        h += static_cast<int64_t>(record->trimTop) + record->trimBottom;
    return std::max(base, EvenSize(h));
}

// Works in local coordinates around the pivot: the full widget rectangle first, then inset by the
// trims, then cut down by drawRegion. Repeat skips the inset.
PelkWidget::Vector4 PelkSprite::GetDrawingRect()
{
    const Vector2 o = GetPivotOffset();
    float x0 = -o.x * static_cast<float>(width), y0 = -o.y * static_cast<float>(height);
    float x1 = x0 + static_cast<float>(width), y1 = y0 + static_cast<float>(height);
    PelkSpriteData* record = GetSpriteData();
    if (record != nullptr && spriteType != SpriteType::Repeat)
    {
        // Sums in 64 bits: the record's numbers come from scene data.
        int64_t pl = record->trimLeft, pr = record->trimRight, pt = record->trimTop, pb = record->trimBottom;
        const int64_t w = pl + pr + record->width, h = pt + pb + record->height;
        float px = 1.0f, py = 1.0f;
        if (w > 0 && h > 0 && (spriteType == SpriteType::Whole || spriteType == SpriteType::Partial))
        {
            // An odd total gets one more pixel of trim, while the scale still divides by the total
            // before that. A widget 100 wide, with a record 20 wide and trims 2 and 3, has w 25,
            // pr 4 and px 4, so it loses 8 on the left and 16 on the right.
            pr += w & 1;
            pt += h & 1;
            px = static_cast<float>(width) / static_cast<float>(w);
            py = static_cast<float>(height) / static_cast<float>(h);
        }
        // A mirrored sprite swaps the trims, so the padding stays with the side of the image it
        // belongs to.
        x0 += px * static_cast<float>(IsMirroredX() ? pr : pl);
        x1 -= px * static_cast<float>(IsMirroredX() ? pl : pr);
        y0 += py * static_cast<float>(IsMirroredY() ? pt : pb);
        y1 -= py * static_cast<float>(IsMirroredY() ? pb : pt);
    }
    // The borders' size is held back from the range of both edges, so they never close up
    // completely. From 0 to 100 with fw 20, a region of 0.5 to 0.5 gives 40 to 60, just the
    // borders.
    const Vector4 b = IsAlive(atlas) ? ScaledBorder() : Vector4();
    const float fw = b.x + b.z, fh = b.y + b.w;
    return Vector4(Mathf::Interpolate(x0, x1 - fw, drawRegion.x), Mathf::Interpolate(y0, y1 - fh, drawRegion.y),
                   Mathf::Interpolate(x0 + fw, x1, drawRegion.z), Mathf::Interpolate(y0 + fh, y1, drawRegion.w));
}

void PelkSprite::SnapToPixels()
{
    if (GetSpriteData() == nullptr)
        return;
    PelkWidget::SnapToPixels();
    if (spriteType == SpriteType::Repeat)
        return;
    PelkSpriteData* record = GetSpriteData();
    if (record == nullptr || !IsAlive(CallGetMainTexture(this)))
        return;
    // Types other than Whole and Partial are meant to stretch between their edges, so they keep
    // the size the base call gave them unless the record has no edges.
    if (spriteType != SpriteType::Whole && spriteType != SpriteType::Partial && record->get_hasEdges())
        return;
    const double scale = CallGetPixelSize(this);
    // Summed as doubles, so large record values cannot overflow an int. A width of 30 with trims 1
    // and 2 at scale 1 gives 33, set as 34.
    const double w = static_cast<double>(record->width) + record->trimLeft + record->trimRight;
    const double h = static_cast<double>(record->height) + record->trimTop + record->trimBottom;
    set_width(EvenSize(Mathf::RoundAsInt(static_cast<float>(scale * w))));
    set_height(EvenSize(Mathf::RoundAsInt(static_cast<float>(scale * h))));
}

void PelkSprite::Initialize()
{
    // Carries the old flag over once: it is put back to true, so a later Initialize does not hide
    // a centre that was switched on since.
    if (!legacyFillCenter)
    {
        legacyFillCenter = true;
        centerType = EdgeFill::Hidden;
    }
    PelkWidget::Initialize();
}

void PelkSprite::PerFrame()
{
    PelkWidget::PerFrame();
    // Marks the name as resolved but empties the cache, so the next user of the record searches
    // the atlas again. changed stays set for the widget's own refresh.
    if (changed || !spriteResolved)
    {
        spriteResolved = true;
        spriteData = nullptr;
        changed = true;
    }
}

void PelkSprite::FillGeometry(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords,
                              BufferList<Color32>* colors)
{
    Texture* texture = CallGetMainTexture(this);
    if (!IsAlive(texture))
        return;
    // Asks the atlas directly instead of through GetSpriteData, so filling neither sets changed
    // nor renames the sprite.
    if (spriteData == nullptr && IsAlive(atlas))
        spriteData = atlas->FindRecord(spriteName);
    if (spriteData == nullptr)
        return;
    const PelkSpriteData& r = *spriteData;
    const float x = static_cast<float>(r.x), y = static_cast<float>(r.y);
    const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
    const Rect outerPixels(x, y, w, h);
    // y counts down from the texture's top here, so edgeTop moves the start. A 64 by 64 record at
    // 0, 0 with edges of 8 has its inner part at 8, 8, sized 48 by 48.
    const Rect innerPixels(x + static_cast<float>(r.edgeLeft), y + static_cast<float>(r.edgeTop),
                           w - static_cast<float>(r.edgeLeft) - static_cast<float>(r.edgeRight),
                           h - static_cast<float>(r.edgeBottom) - static_cast<float>(r.edgeTop));
    const int32_t tw = texture->get_width(), th = texture->get_height();
    const Rect outer = RecordRectToTexCoords(outerPixels, tw, th);
    const Rect inner = RecordRectToTexCoords(innerPixels, tw, th);
    // Taken before FillQuads appends, so afterFill can tell where this sprite's vertices begin in
    // the shared buffer.
    const int32_t offset = positions->size;
    FillQuads(positions, texCoords, colors, outer, inner);
    if (afterFill != nullptr)
        afterFill->Invoke(this, offset, positions, texCoords, colors);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(
    Pelk::PelkSprite, Pelk::PelkSpriteBase, FIELD(atlas), FIELD(spriteName), FIELD(legacyFillCenter),
    FIELD(spriteData), FIELD(spriteResolved), CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkSprite::kComponentMenu),
    // PelkWidget's and PelkSpriteBase's slots this class fills
    VIRTUAL_METHOD(get_material), VIRTUAL_METHOD(get_pixelSize), VIRTUAL_METHOD(get_usesPremultiply),
    VIRTUAL_METHOD(get_border), VIRTUAL_METHOD(get_minWidth), VIRTUAL_METHOD(get_minHeight),
    VIRTUAL_METHOD(GetDrawingRect), VIRTUAL_METHOD(SnapToPixels), VIRTUAL_METHOD(Initialize),
    VIRTUAL_METHOD(PerFrame), VIRTUAL_METHOD(FillGeometry),
    // The rest of the face
    METHOD(GetAtlas), METHOD(SetAtlas), METHOD(GetSpriteName), METHOD(SetSpriteByName), METHOD(GetSpriteData),
    METHOD(AdoptSpriteData), METHOD(get_hasRecord), METHOD(get_drawCenter), METHOD(set_drawCenter));
// The overrides the panel's rebuild and the anchors call every frame.
PELK_NATIVE_BODY(Pelk::PelkSprite, get_material);
PELK_NATIVE_BODY(Pelk::PelkSprite, get_pixelSize);
PELK_NATIVE_BODY(Pelk::PelkSprite, get_usesPremultiply);
PELK_NATIVE_BODY(Pelk::PelkSprite, get_border);
PELK_NATIVE_BODY(Pelk::PelkSprite, get_minWidth);
PELK_NATIVE_BODY(Pelk::PelkSprite, get_minHeight);
PELK_NATIVE_BODY(Pelk::PelkSprite, GetDrawingRect);
PELK_NATIVE_BODY(Pelk::PelkSprite, PerFrame);
PELK_NATIVE_BODY(Pelk::PelkSprite, FillGeometry);
