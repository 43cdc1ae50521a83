#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/TextLayoutSettings.h"
#include "Scripts/EngineApi/UICharInfo.h"
#include "Scripts/EngineApi/UILineInfo.h"
#include "Scripts/EngineApi/UIVertex.h"

namespace OrvaneEngine {

// Lays texts out through an engine text-layout object it owns (m_Ptr), made
// by its constructor and given back by Dispose or the finalizer. A request
// with the same text and settings as the last one (allowOutOfBounds included)
// returns the last result without reaching the engine; each result list is
// copied from the engine at most once a generation, into lists made once and
// reused. Once the engine object is gone every engine call raises
// "System"."NullReferenceException" "GetRef"; a second Dispose does nothing.
class TextGenerator : public ScriptObject {
public:
    using VertexList = System::Collections::Generic::List<UIVertex>;
    using CharacterList = System::Collections::Generic::List<UICharInfo>;
    using LineList = System::Collections::Generic::List<UILineInfo>;

    void* m_Ptr;
    ScriptString* m_LastString;
    TextLayoutSettings m_LastSettings;
    bool m_HasGenerated;
    bool m_LastValid;
    VertexList* m_Verts;
    CharacterList* m_Characters;
    LineList* m_Lines;
    bool m_CachedVerts;
    bool m_CachedCharacters;
    bool m_CachedLines;

    // Room for 50 characters (the constructor the runtime runs, and New()).
    TextGenerator();
    static TextGenerator* New();
    // Room for n characters: 4 (n + 1) vertices, n + 1 characters, 20 lines.
    static TextGenerator* New(int32_t initialCapacity);
    void Finalize();
    void Dispose();

    // The next Generate reaches the engine; the results stay readable.
    void ForgetLastResult();
    // Lays the text out unless it and the settings are the last request's;
    // returns whether the engine's layout succeeded. A font that is not
    // dynamic is laid out without size, style and best fit, each dropped with
    // a warning.
    bool Generate(ScriptString* text, TextLayoutSettings settings);
    // The width (height) of the text laid out without wrapping (vertical
    // wrapping), with bounds; goes through Generate, so the results become
    // that layout's.
    float MeasureWidth(ScriptString* text, TextLayoutSettings settings);
    float MeasureHeight(ScriptString* text, TextLayoutSettings settings);

    // (0, 0, width, height) of the last result.
    Rect get_rectExtents();
    // The generator's own lists, filled from the engine on first read after
    // a generation.
    VertexList* get_vertices();
    CharacterList* get_characters();
    LineList* get_lines();
    // Copies into the caller's list; a null list raises
    // "System"."ArgumentException".
    void CopyVerticesTo(VertexList* vertices);
    void CopyCharactersTo(CharacterList* characters);
    void CopyLinesTo(LineList* lines);
    // 0, and empty arrays, when the last generation failed.
    int32_t get_vertexCount();
    int32_t get_characterCount();
    int32_t get_lineCount();
    Array<UIVertex>* GetVerticesArray();
    Array<UICharInfo>* GetCharactersArray();
    Array<UILineInfo>* GetLinesArray();
    // The characters drawn of the last text: four vertices each beyond the
    // first four, at most the text's length; 0 for a null or empty text.
    int32_t get_visibleCharCount();
    int32_t get_fontSizeUsedForBestFit();

private:
    void CreateResultLists(int32_t initialCapacity);
    bool GenerateAlways(ScriptString* text, TextLayoutSettings settings);
    static TextLayoutSettings SanitizeSettings(TextLayoutSettings settings);
    static bool IsDynamicFont(Object* font);

    // ---- Engine calls ----
    void Init();
    void Dispose_cpp();
    bool Populate_Internal(ScriptString* text, Object* font, Color color, int32_t fontSize, float scaleFactor,
                           float lineSpacing, FontStyle style, bool richText, bool bestFit, int32_t minSize,
                           int32_t maxSize, int32_t verticalWrap, int32_t horizontalWrap, bool updateBounds,
                           TextAnchor anchor, Vector2 extents, Vector2 pivot, bool allowOutOfBounds);
    void GetVerticesInternal(ScriptObject* vertices);
    void GetCharactersInternal(ScriptObject* characters);
    void GetLinesInternal(ScriptObject* lines);

    ORVANE_SCRIPT_ACCESS;
};

}  // namespace OrvaneEngine
