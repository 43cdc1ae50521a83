#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"
#include "Scripts/UIToolkit/Internal/PelkNameIndex.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"

namespace Pelk {

// Many sprites packed into one texture: the material whose main texture
// holds them and the list of their records. Records are found by name
// through a name-to-index dictionary kept in step with the list (rebuilt
// when the counts differ, and when an index it gives does not fit).
//
// An atlas can forward everything to a replacement atlas; the operations
// marked (chain) act on the last atlas of the replacement chain. A
// replacement whose chain leads back to the atlas is refused with an error,
// and every walk of the chain is bounded: a loop met in stored data is
// reported once, and the atlas then answers for itself.
//
// Old-format records (rectangles and paddings as fractions) are converted
// to pixel records on the first access to the list. Main thread only.
class PelkAtlas : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/UI/Atlas";
    // Found in the names of the shaders of premultiplied textures.
    static constexpr const char* kPremultipliedMarker = "Premultiplied";
    // The longest replacement chain walked.
    static constexpr int32_t kMaxChainLength = 64;

    enum class LegacyUnits : int32_t { InPixels = 0, InUV = 1 };

    // An old-format record, kept only to be converted.
    class LegacySprite : public ScriptObject {
    public:
        static constexpr const char* kDefaultName = "Sprite";

        ScriptString* name = nullptr;
        OrvaneEngine::Rect outer{0.0f, 0.0f, 1.0f, 1.0f};
        OrvaneEngine::Rect inner{0.0f, 0.0f, 1.0f, 1.0f};
        bool rotated = false;
        // Fractions of the outer rectangle's size.
        float paddingLeft = 0.0f;
        float paddingRight = 0.0f;
        float paddingTop = 0.0f;
        float paddingBottom = 0.0f;

        LegacySprite();
        static LegacySprite* New();
        bool get_hasPadding() const;
    };

    using RecordList = System::Collections::Generic::List<PelkSpriteData*>;
    using LegacyList = System::Collections::Generic::List<LegacySprite*>;

    // ---- Fields, in scene-data order ----
    OrvaneEngine::Material* material = nullptr;
    RecordList* sprites = nullptr;
    float pixelSize = 1.0f;
    PelkAtlas* redirect = nullptr;
    LegacyUnits legacyCoordinates = LegacyUnits::InPixels;
    LegacyList* legacySprites = nullptr;
    // -1 unknown, 0 no, 1 yes.
    int32_t premultipliedState = -1;
    PelkNameIndex* nameIndex = nullptr;
    // A loop in the replacement chain has been reported.
    bool chainLoopReported = false;

    PelkAtlas();

    // ---- Material, texture and size (chain) ----
    OrvaneEngine::Material* get_atlasMaterial();
    void set_atlasMaterial(OrvaneEngine::Material* value);
    bool get_usesPremultiply();
    // The material's main texture; none without material.
    OrvaneEngine::Texture* get_texture();
    float GetPixelSize();
    // Clamped to [0.25, 4]; a change refreshes the users.
    void set_pixelSize(float value);

    // ---- Records (chain) ----
    // Converts old records first when the list is empty.
    RecordList* get_records();
    void set_records(RecordList* value);
    // The record of the name; none for an empty name or none found.
    PelkSpriteData* FindRecord(ScriptString* name);
    // The dictionary afresh, in list order; a later duplicate wins.
    void RebuildNameIndex();
    // The prefix itself when it names a record, else one of the names
    // starting with it picked at random; none when none does.
    ScriptString* PickRandomName(ScriptString* prefix);
    // The list by record name, with the culture's comparison.
    void SortByName();
    // The non-empty names in list order.
    BufferList<ScriptString*>* ListNames();
    // The one name equal to the filter ignoring case, else the names
    // containing every space-separated word of it, ignoring case.
    BufferList<ScriptString*>* ListNames(ScriptString* filter);

    // ---- Replacement ----
    PelkAtlas* get_redirect() { return redirect; }
    // Itself means none. A replacement that replaces this atlas drops that
    // link first; one whose chain reaches this atlas further on is refused
    // with an error.
    void set_redirect(PelkAtlas* value);
    // The atlas is this one or on its replacement chain.
    bool RedirectsTo(PelkAtlas* atlas);
    // Both present, and the same or either replaced by the other.
    static bool AreLinked(PelkAtlas* a, PelkAtlas* b);
    // The art or size changed: the replacement first, then every loaded
    // sprite and bitmap font of a linked atlas is given its atlas afresh
    // (set to none and back), so it finds its records again and rebuilds,
    // and every label over such a font its font.
    void RefreshUsers();
    // Old records to pixel records, once; whether it converted.
    bool ConvertLegacy();

    // The last atlas of the replacement chain (this one without a
    // replacement, or when the chain loops).
    PelkAtlas* ChainEnd();

private:
    RecordList* RecordsHere();
    PelkSpriteData* FindRecordHere(ScriptString* name);
    PelkSpriteData* FindBySearch(ScriptString* name);
    void ReportChainLoop();
    void RefreshUsersHere(int32_t depth);
    void RefreshSprites();
    void RefreshFontsAndLabels();
    static PelkSpriteData* Converted(LegacySprite* old, float textureWidth, float textureHeight);
};

}  // namespace Pelk
