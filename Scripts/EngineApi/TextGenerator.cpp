#include "Scripts/EngineApi/TextGenerator.h"

#include <algorithm>

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"

namespace OrvaneEngine {

namespace {

constexpr int32_t kDefaultCharacterCapacity = 50;
constexpr int32_t kLineCapacity = 20;

constexpr const char* kFontSizeWarning =
    "The font is not dynamic: a font size or style cannot be set for it, the font's own are used.";
constexpr const char* kBestFitWarning = "The font is not dynamic: best fit is not available for it, it is turned off.";

bool SameText(const ScriptString* a, const ScriptString* b)
{
    if (a == b)
        return true;
    return a != nullptr && b != nullptr && a->View() == b->View();
}

template <class E>
System::Collections::Generic::List<E>* NewListWithCapacity(int32_t capacity)
{
    auto* list = NewScriptObject<System::Collections::Generic::List<E>>();
    list->_items = Array<E>::New(capacity);
    return list;
}

}  // namespace

TextGenerator::TextGenerator()
{
    CreateResultLists(kDefaultCharacterCapacity);
    Init();
}

TextGenerator* TextGenerator::New() { return New(kDefaultCharacterCapacity); }

TextGenerator* TextGenerator::New(int32_t initialCapacity)
{
    TextGenerator* generator = NewScriptObject<TextGenerator>();
    generator->CreateResultLists(initialCapacity);
    generator->Init();
    return generator;
}

void TextGenerator::CreateResultLists(int32_t initialCapacity)
{
    m_Verts = NewListWithCapacity<UIVertex>((initialCapacity + 1) * 4);
    m_Characters = NewListWithCapacity<UICharInfo>(initialCapacity + 1);
    m_Lines = NewListWithCapacity<UILineInfo>(kLineCapacity);
}

void TextGenerator::Finalize()
{
    // Nothing may leave a finalizer: it runs inside a collection.
    try
    {
        Dispose();
    }
    catch (const ScriptException&)
    {
    }
}

void TextGenerator::Dispose() { Dispose_cpp(); }

void TextGenerator::ForgetLastResult() { m_HasGenerated = false; }

bool TextGenerator::Generate(ScriptString* text, TextLayoutSettings settings)
{
    // The out-of-bounds flag is no part of the settings' equality, yet it
    // changes the layout: a request differing only there is laid out again.
    if (m_HasGenerated && SameText(text, m_LastString) && settings.Equals(m_LastSettings) &&
        settings.allowOutOfBounds == m_LastSettings.allowOutOfBounds)
        return m_LastValid;
    return GenerateAlways(text, settings);
}

bool TextGenerator::GenerateAlways(ScriptString* text, TextLayoutSettings settings)
{
    m_LastString = text;
    m_HasGenerated = true;
    m_CachedVerts = m_CachedCharacters = m_CachedLines = false;
    m_LastSettings = settings;
    const TextLayoutSettings s = SanitizeSettings(settings);
    m_LastValid = Populate_Internal(text, s.font, s.color, s.fontSize, s.scaleFactor, s.lineSpacing, s.fontStyle,
                                    s.richText, s.bestFit, s.bestFitMinSize, s.bestFitMaxSize, s.verticalWrap,
                                    s.horizontalWrap, s.updateBounds, s.anchor, s.extents, s.pivot,
                                    s.allowOutOfBounds);
    return m_LastValid;
}

TextLayoutSettings TextGenerator::SanitizeSettings(TextLayoutSettings settings)
{
    if (IsDynamicFont(settings.font))
        return settings;
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        Debug::LogWarningMessage(ScriptString::NewUtf8(kFontSizeWarning));
        settings.fontSize = 0;
        settings.fontStyle = FontStyle::Normal;
    }
    if (settings.bestFit)
    {
        Debug::LogWarningMessage(ScriptString::NewUtf8(kBestFitWarning));
        settings.bestFit = false;
    }
    return settings;
}

float TextGenerator::MeasureWidth(ScriptString* text, TextLayoutSettings settings)
{
    settings.horizontalWrap = 1;
    settings.verticalWrap = 1;
    settings.updateBounds = true;
    Generate(text, settings);
    return get_rectExtents().width;
}

float TextGenerator::MeasureHeight(ScriptString* text, TextLayoutSettings settings)
{
    settings.verticalWrap = 1;
    settings.updateBounds = true;
    Generate(text, settings);
    return get_rectExtents().height;
}

TextGenerator::VertexList* TextGenerator::get_vertices()
{
    if (!m_CachedVerts)
    {
        GetVerticesInternal(m_Verts);
        m_CachedVerts = true;
    }
    return m_Verts;
}

TextGenerator::CharacterList* TextGenerator::get_characters()
{
    if (!m_CachedCharacters)
    {
        GetCharactersInternal(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

TextGenerator::LineList* TextGenerator::get_lines()
{
    if (!m_CachedLines)
    {
        GetLinesInternal(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

void TextGenerator::CopyVerticesTo(VertexList* vertices) { GetVerticesInternal(vertices); }
void TextGenerator::CopyCharactersTo(CharacterList* characters) { GetCharactersInternal(characters); }
void TextGenerator::CopyLinesTo(LineList* lines) { GetLinesInternal(lines); }

int32_t TextGenerator::get_visibleCharCount()
{
    if (m_LastString == nullptr || m_LastString->Length() == 0)
        return 0;
    return std::min(m_LastString->Length(), std::max(0, (get_vertexCount() - 4) / 4));
}

// ---- Engine calls ----

// A null or destroyed font counts as not dynamic.
bool TextGenerator::IsDynamicFont(Object* font)
{
    static ScriptCallable<int32_t(Object*)> call("OrvaneEngine.Font::get_dynamic()");
    return Object::op_Implicit(font) && call(font) != 0;
}

void TextGenerator::Init()
{
    static ScriptCallable<void(TextGenerator*)> call("OrvaneEngine.TextGenerator::Init()");
    call(this);
}

void TextGenerator::Dispose_cpp()
{
    static ScriptCallable<void(TextGenerator*)> call("OrvaneEngine.TextGenerator::Dispose_cpp()");
    call(this);
}

bool TextGenerator::Populate_Internal(ScriptString* text, Object* font, Color color, int32_t fontSize,
                                      float scaleFactor, float lineSpacing, FontStyle style, bool richText,
                                      bool bestFit, int32_t minSize, int32_t maxSize, int32_t verticalWrap,
                                      int32_t horizontalWrap, bool updateBounds, TextAnchor anchor, Vector2 extents,
                                      Vector2 pivot, bool allowOutOfBounds)
{
    static ScriptCallable<int32_t(TextGenerator*, ScriptString*, Object*, Color*, int32_t, float, float, int32_t,
                                  int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float,
                                  float, float, float, int32_t)>
        call("OrvaneEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(OrvaneEngine.TextGenerator,"
             "System.String,OrvaneEngine.Font,OrvaneEngine.Color&,System.Int32,System.Single,System.Single,"
             "OrvaneEngine.FontStyle,System.Boolean,System.Boolean,System.Int32,System.Int32,System.Int32,"
             "System.Int32,System.Boolean,OrvaneEngine.TextAnchor,System.Single,System.Single,System.Single,"
             "System.Single,System.Boolean)");
    return call(this, text, font, &color, fontSize, scaleFactor, lineSpacing, static_cast<int32_t>(style), richText,
                bestFit, minSize, maxSize, verticalWrap, horizontalWrap, updateBounds, static_cast<int32_t>(anchor),
                extents.x, extents.y, pivot.x, pivot.y, allowOutOfBounds) != 0;
}

Rect TextGenerator::get_rectExtents()
{
    static ScriptCallable<void(TextGenerator*, Rect*)> call(
        "OrvaneEngine.TextGenerator::INTERNAL_get_rectExtents(OrvaneEngine.Rect&)");
    Rect extents;
    call(this, &extents);
    return extents;
}

void TextGenerator::GetVerticesInternal(ScriptObject* vertices)
{
    static ScriptCallable<void(TextGenerator*, ScriptObject*)> call(
        "OrvaneEngine.TextGenerator::GetVerticesInternal(System.Object)");
    call(this, vertices);
}

void TextGenerator::GetCharactersInternal(ScriptObject* characters)
{
    static ScriptCallable<void(TextGenerator*, ScriptObject*)> call(
        "OrvaneEngine.TextGenerator::GetCharactersInternal(System.Object)");
    call(this, characters);
}

void TextGenerator::GetLinesInternal(ScriptObject* lines)
{
    static ScriptCallable<void(TextGenerator*, ScriptObject*)> call(
        "OrvaneEngine.TextGenerator::GetLinesInternal(System.Object)");
    call(this, lines);
}

int32_t TextGenerator::get_vertexCount()
{
    static ScriptCallable<int32_t(TextGenerator*)> call("OrvaneEngine.TextGenerator::get_vertexCount()");
    return call(this);
}

int32_t TextGenerator::get_characterCount()
{
    static ScriptCallable<int32_t(TextGenerator*)> call("OrvaneEngine.TextGenerator::get_characterCount()");
    return call(this);
}

int32_t TextGenerator::get_lineCount()
{
    static ScriptCallable<int32_t(TextGenerator*)> call("OrvaneEngine.TextGenerator::get_lineCount()");
    return call(this);
}

Array<UIVertex>* TextGenerator::GetVerticesArray()
{
    static ScriptCallable<Array<UIVertex>*(TextGenerator*)> call("OrvaneEngine.TextGenerator::GetVerticesArray()");
    return call(this);
}

Array<UICharInfo>* TextGenerator::GetCharactersArray()
{
    static ScriptCallable<Array<UICharInfo>*(TextGenerator*)> call(
        "OrvaneEngine.TextGenerator::GetCharactersArray()");
    return call(this);
}

Array<UILineInfo>* TextGenerator::GetLinesArray()
{
    static ScriptCallable<Array<UILineInfo>*(TextGenerator*)> call("OrvaneEngine.TextGenerator::GetLinesArray()");
    return call(this);
}

int32_t TextGenerator::get_fontSizeUsedForBestFit()
{
    static ScriptCallable<int32_t(TextGenerator*)> call("OrvaneEngine.TextGenerator::get_fontSizeUsedForBestFit()");
    return call(this);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::TextGenerator, System::Object, IMPLEMENTS(System::IDisposable),
                    PRIVATE_FIELD(m_Ptr), PRIVATE_FIELD(m_LastString), PRIVATE_FIELD(m_LastSettings),
                    PRIVATE_FIELD(m_HasGenerated), PRIVATE_FIELD(m_LastValid), PRIVATE_FIELD(m_Verts),
                    PRIVATE_FIELD(m_Characters), PRIVATE_FIELD(m_Lines), PRIVATE_FIELD(m_CachedVerts),
                    PRIVATE_FIELD(m_CachedCharacters), PRIVATE_FIELD(m_CachedLines), VIRTUAL_METHOD(Dispose),
                    METHOD(ForgetLastResult), METHOD(Generate), METHOD(MeasureWidth), METHOD(MeasureHeight),
                    METHOD(get_rectExtents), METHOD(get_vertices), METHOD(get_characters), METHOD(get_lines),
                    METHOD(CopyVerticesTo), METHOD(CopyCharactersTo), METHOD(CopyLinesTo),
                    METHOD(get_vertexCount), METHOD(get_characterCount), METHOD(get_lineCount),
                    METHOD(GetVerticesArray), METHOD(GetCharactersArray), METHOD(GetLinesArray),
                    METHOD(get_visibleCharCount), METHOD(get_fontSizeUsedForBestFit));
