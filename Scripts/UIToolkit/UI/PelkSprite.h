#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/UIToolkit/UI/PelkSpriteBase.h"

namespace Pelk {

class PelkAtlas;
class PelkSpriteData;

// The atlas-backed sprite widget: it names a sprite of a PelkAtlas, finds
// its record by name and caches it until the atlas, the name or the widget
// changes, and takes its padding, borders, minimum size and pixel-perfect
// size from the record. The texture rectangles it hands to FillQuads are the
// record's pixel rectangles over the atlas texture.
//
// No atlas, no record of the name or no texture draws nothing, without a
// message. Main thread only.
class PelkSprite : public PelkSpriteBase {
public:
    static constexpr const char* kComponentMenu = "Pelk/UI/Pelk Sprite";

    // ---- Fields after PelkSpriteBase's, in order ----
    PelkAtlas* atlas = nullptr;
    ScriptString* spriteName = nullptr;
    // The centre flag of old data: false once means a hidden centre.
    bool legacyFillCenter = true;
    // The cached record.
    PelkSpriteData* spriteData = nullptr;
    // spriteData matches spriteName.
    bool spriteResolved = false;

    PelkSprite();

    // ---- Atlas and sprite selection ----
    PelkAtlas* GetAtlas() { return atlas; }
    // Detaches from the panel and looks the sprite up afresh in the new
    // atlas; an unnamed sprite takes the atlas's first record.
    void SetAtlas(PelkAtlas* value);
    ScriptString* GetSpriteName() { return spriteName; }
    // An empty or missing name clears the name; an equal one (ordinal) does
    // nothing; a change drops the cached record.
    void SetSpriteByName(ScriptString* name);
    // The cached record, looked up in the atlas when not resolved; the
    // atlas's first record when the name finds none and none is cached.
    PelkSpriteData* GetSpriteData();
    // Caches the record (and takes its name), or drops the cache keeping
    // the old record's name.
    void AdoptSpriteData(PelkSpriteData* record);
    bool get_hasRecord() { return GetSpriteData() != nullptr; }
    // Obsolete: whether the centre of a sliced sprite is drawn.
    bool get_drawCenter() { return centerType != EdgeFill::Hidden; }
    void set_drawCenter(bool value);

    // ---- Overrides ----
    // The atlas's (through its replacement chain); none without atlas.
    Material* get_material();
    float get_pixelSize();
    bool get_usesPremultiply();
    // The record's borders (left, bottom, right, top); the widget's without.
    Vector4 get_border();
    // Sliced types add the record's trims to the base value, made even.
    int32_t get_minWidth();
    int32_t get_minHeight();
    // The widget's rectangle less the record's paddings (odd totals padded
    // on the right and top for Whole and Partial), narrowed by drawRegion.
    Vector4 GetDrawingRect();
    // Pixel-perfect: Whole, Partial and unbordered sprites take the
    // record's size with paddings, made even.
    void SnapToPixels();
    void Initialize();
    void PerFrame();
    void FillGeometry(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords,
                      BufferList<Color32>* colors);

private:
    // The record's name, or "" without one.
    static ScriptString* RecordName(PelkSpriteData* record);
};

}  // namespace Pelk
