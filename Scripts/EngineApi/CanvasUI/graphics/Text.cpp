/*
 * Lays out a string with a font and turns the result into canvas vertices and layout sizes.
 * Drawing, width and height each have their own TextGenerator, and all take their settings from
 * SettingsAt, scaled by get_generatorPixelsPerUnit; results are divided by that scale to return to
 * rect units. Widths and heights are remembered with the inputs they were measured from and
 * measured again when one differs. While enabled, the text is registered with FontRebuildTracker,
 * and HandleFontTextureRebuilt discards what a rebuilt font texture makes stale.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/CanvasUI/graphics/FontRebuildTracker.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/ISerializationCallbackReceiver.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/PropertyUpdate.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/TextGenerator.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace OrvaneEngine::CanvasUI {

namespace {

const LayoutOperations::Registration kTextSizeSource{&ScriptClassOf<Text*>, LayoutOperations::SizeSourceOf<Text>()};

// Null is never live: the layout size questions ask this of a missing font
// several times a pass.
bool TextLive(Object* object) { return object != nullptr && Object::op_Implicit(object); }

bool IsEmptyText(ScriptString* text) { return text == nullptr || text->Length() == 0; }

// Null and empty count as the same text, which also keeps View from being called on null.
bool SameText(ScriptString* a, ScriptString* b)
{
    if (IsEmptyText(a) || IsEmptyText(b))
        return IsEmptyText(a) && IsEmptyText(b);
    return a->View() == b->View();
}

void FillText(CanvasGraphic* self, CanvasGraphic::VertexList* vertices)
{
    static_cast<Text*>(self)->FillVertices(vertices);
}

Texture* TextTexture(CanvasGraphic* self) { return static_cast<Text*>(self)->get_mainTexture(); }

void RebuildText(CanvasGraphic* self) { static_cast<Text*>(self)->RebuildVertices(); }

// Decides whether a stored measurement may be reused, so a new font setting that affects size must
// be compared here too, or changing it would leave the old size in use.
bool SameFontSettings(const FontSettings& a, const FontSettings& b)
{
    return a.m_Font == b.m_Font && a.m_FontSize == b.m_FontSize && a.m_FontStyle == b.m_FontStyle &&
           a.m_AutoSize == b.m_AutoSize && a.m_MinAutoSize == b.m_MinAutoSize && a.m_MaxAutoSize == b.m_MaxAutoSize &&
           a.m_Alignment == b.m_Alignment && a.m_RichText == b.m_RichText &&
           a.m_HorizontalOverflowMode == b.m_HorizontalOverflowMode &&
           a.m_VerticalOverflowMode == b.m_VerticalOverflowMode && a.m_LineSpacingScale == b.m_LineSpacingScale;
}

// The size was measured from exactly these (colour and pivot change no size).
bool Holds(const TextMeasurement& size, ScriptString* text, const FontSettings& from, float pixelsPerUnit,
           float rectWidth)
{
    // The string is compared by reference, not by content. This is enough because set_text keeps
    // the old object when the content is equal and stores another one when it differs.
    return size.measured && size.text == text && size.pixelsPerUnit == pixelsPerUnit && size.rectWidth == rectWidth &&
           SameFontSettings(size.settings, from);
}

}  // namespace


Material* Text::s_DefaultTextMaterial = nullptr;

// rebuildVertices is overridden as well as fillVertices, so that a text without a live font can
// skip the whole rebuild. WithStencil then adds the mask-aware material entries.
const CanvasGraphic::Operations Text::kTextOperations = [] {
    Operations operations;
    operations.defaultMaterial = &DefaultTextMaterial;
    operations.mainTexture = &TextTexture;
    operations.rebuildVertices = &RebuildText;
    operations.fillVertices = &FillText;
    return WithStencil(operations);
}();

Text::Text() : StencilAwareGraphic(kTextOperations) { m_String = ScriptString::NewUtf8(""); }

Material* Text::DefaultTextMaterial(CanvasGraphic*)
{
    // Fetched on first need and then shared by all texts through the static pointer.
    if (s_DefaultTextMaterial == nullptr)
        s_DefaultTextMaterial = Canvas::GetDefaultCanvasTextMaterial();
    return s_DefaultTextMaterial;
}

// ---- Properties ----

void Text::set_font(Font* value)
{
    if (Object::op_Equality(get_font(), value))
        return;
    // RemoveText receives only the text, so it is called while get_font still returns the old
    // font. A disabled text is not added back here; OnEnable registers it later.
    FontRebuildTracker::RemoveText(this);
    m_FontSettings.set_font(value);
    if (IsEnabledInHierarchy())
        FontRebuildTracker::AddText(this);
    MarkAllDirty();
}

void Text::set_text(ScriptString* value)
{
    if (IsEmptyText(value))
    {
        if (IsEmptyText(m_String))
            return;
        // Null is stored as an empty string, so m_String stays non-null through this setter, as it
        // does after construction.
        m_String = ScriptString::NewUtf8("");
        MarkVerticesDirty();
        return;
    }
    if (SameText(m_String, value))
        return;
    m_String = value;
    MarkVerticesDirty();
    MarkLayoutDirty();
}

// Shared tail of the layout setters. The new value is already stored when this runs, because
// SetValue is evaluated as its argument. The remembered sizes need no clearing, since Holds
// compares the settings themselves.
void Text::MarkLaidOutIf(bool changed)
{
    if (!changed)
        return;
    MarkVerticesDirty();
    MarkLayoutDirty();
}

void Text::set_richText(bool value) { MarkLaidOutIf(PropertyUpdate::SetValue(m_FontSettings.m_RichText, value)); }
void Text::set_bestFit(bool value) { MarkLaidOutIf(PropertyUpdate::SetValue(m_FontSettings.m_AutoSize, value)); }
void Text::set_bestFitMinSize(int32_t value)
{
    MarkLaidOutIf(PropertyUpdate::SetValue(m_FontSettings.m_MinAutoSize, value));
}
void Text::set_bestFitMaxSize(int32_t value)
{
    MarkLaidOutIf(PropertyUpdate::SetValue(m_FontSettings.m_MaxAutoSize, value));
}
void Text::set_alignment(TextAnchor value)
{
    MarkLaidOutIf(PropertyUpdate::SetValue(m_FontSettings.m_Alignment, static_cast<int32_t>(value)));
}
void Text::set_fontSize(int32_t value) { MarkLaidOutIf(PropertyUpdate::SetValue(m_FontSettings.m_FontSize, value)); }
void Text::set_horizontalWrap(int32_t value)
{
    MarkLaidOutIf(PropertyUpdate::SetValue(m_FontSettings.m_HorizontalOverflowMode, value));
}
void Text::set_verticalClip(int32_t value)
{
    MarkLaidOutIf(PropertyUpdate::SetValue(m_FontSettings.m_VerticalOverflowMode, value));
}
void Text::set_lineGap(float value)
{
    MarkLaidOutIf(PropertyUpdate::SetValue(m_FontSettings.m_LineSpacingScale, value));
}
void Text::set_fontStyle(FontStyle value)
{
    MarkLaidOutIf(PropertyUpdate::SetValue(m_FontSettings.m_FontStyle, static_cast<int32_t>(value)));
}

// ---- Generation ----

TextGenerator* Text::get_drawGenerator()
{
    // Made on first use, with the current text's length as its starting size. Later texts use the
    // same generator whatever their length.
    if (m_DrawGenerator == nullptr)
        m_DrawGenerator = IsEmptyText(m_String) ? TextGenerator::New() : TextGenerator::New(m_String->Length());
    return m_DrawGenerator;
}

TextGenerator* Text::get_measureGenerator()
{
    // Kept apart from the draw generator so that measuring does not replace the result the
    // vertices are drawn from.
    if (m_MeasureGenerator == nullptr)
        m_MeasureGenerator = TextGenerator::New();
    return m_MeasureGenerator;
}

float Text::get_generatorPixelsPerUnit()
{
    // The canvas found before, when it lives (get_canvas would ask that
    // again before handing it out), else the one get_canvas finds.
    Canvas* drawnOn = cachedCanvas;
    if (!TextLive(drawnOn))
    {
        drawnOn = get_canvas();
        if (!TextLive(drawnOn))
            return 1.0f;
    }
    Font* font = get_font();
    // A dynamic font is generated at the canvas scale. Any other font has one fixed size, so the
    // ratio is used: font size 32 shown at text size 16 gives 2, and FillVertices then halves the
    // vertices. Sizes of zero or below give 1, which avoids dividing by zero here and a zero scale
    // in the callers.
    if (!TextLive(font) || font->get_dynamic())
        return drawnOn->get_scaleFactor();
    const int32_t textSize = m_FontSettings.get_fontSize();
    const int32_t fontSize = font->get_fontSize();
    if (textSize <= 0 || fontSize <= 0)
        return 1.0f;
    return static_cast<float>(fontSize) / static_cast<float>(textSize);
}

// x runs from 0 at the left to 1 at the right, y from 0 at the bottom to 1 at the top. A value
// outside the enum falls through to the lower left.
Vector2 Text::AlignmentPivot(TextAnchor anchor)
{
    switch (anchor)
    {
    case TextAnchor::UpperLeft: return {0.0f, 1.0f};
    case TextAnchor::UpperCenter: return {0.5f, 1.0f};
    case TextAnchor::UpperRight: return {1.0f, 1.0f};
    case TextAnchor::MiddleLeft: return {0.0f, 0.5f};
    case TextAnchor::MiddleCenter: return {0.5f, 0.5f};
    case TextAnchor::MiddleRight: return {1.0f, 0.5f};
    case TextAnchor::LowerLeft: return {0.0f, 0.0f};
    case TextAnchor::LowerCenter: return {0.5f, 0.0f};
    case TextAnchor::LowerRight: return {1.0f, 0.0f};
    }
    return {0.0f, 0.0f};
}

TextLayoutSettings Text::GetGenerationSettings(Vector2 extents)
{
    return SettingsAt(extents, get_generatorPixelsPerUnit());
}

// Takes the scale as a parameter so that callers which also divide by it use the very same number
// and look up the canvas once.
TextLayoutSettings Text::SettingsAt(Vector2 extents, float pixelsPerUnit)
{
    TextLayoutSettings settings;
    Font* font = get_font();
    settings.font = font;
    settings.color = color;
    // Sizes apply to dynamic fonts only; for others the fields keep the defaults of
    // TextLayoutSettings.
    if (TextLive(font) && font->get_dynamic())
    {
        settings.fontSize = m_FontSettings.get_fontSize();
        settings.bestFitMinSize = m_FontSettings.get_minAutoSize();
        settings.bestFitMaxSize = m_FontSettings.get_maxAutoSize();
    }
    settings.lineSpacing = m_FontSettings.get_lineSpacingScale();
    settings.richText = m_FontSettings.get_richText();
    settings.scaleFactor = pixelsPerUnit;
    settings.fontStyle = get_fontStyle();
    settings.anchor = get_alignment();
    settings.bestFit = m_FontSettings.get_autoSize();
    settings.updateBounds = false;
    settings.verticalWrap = m_FontSettings.get_verticalOverflowMode();
    settings.horizontalWrap = m_FontSettings.get_horizontalOverflowMode();
    settings.extents = extents;
    settings.pivot = get_rectTransform()->get_pivot();
    return settings;
}

Texture* Text::get_mainTexture()
{
    Font* font = get_font();
    if (TextLive(font))
    {
        // The font's own texture comes first because it holds the glyphs that the generated uvs
        // point into. The assigned material's texture and then the white one are fallbacks.
        Material* fontMaterial = font->get_material();
        if (TextLive(fontMaterial) && TextLive(fontMaterial->get_mainTex()))
            return fontMaterial->get_mainTex();
    }
    if (TextLive(assignedMaterial))
        return assignedMaterial->get_mainTex();
    return Texture2D::get_whiteTexture();
}

void Text::RebuildVertices()
{
    if (TextLive(get_font()))
        BaseRebuildVertices(this);
}

void Text::FillVertices(VertexList* vertices)
{
    if (!TextLive(get_font()))
        return;
    // Generating can add glyphs and so rebuild the font texture, which calls
    // HandleFontTextureRebuilt on this text. The flag makes that call return, so the result being
    // read is not forgotten and no nested rebuild starts. It must be cleared on every way out
    // after this point.
    m_SelfGenerating = true;
    const Rect area = get_rectTransform()->get_rect();
    TextGenerator* generator = get_drawGenerator();
    const float pixelsPerUnit = get_generatorPixelsPerUnit();
    generator->Generate(m_String, SettingsAt(Vector2(area.width, area.height), pixelsPerUnit));

    const Vector2 pivot = AlignmentPivot(get_alignment());
    // Picks a corner of the rect: the right edge only for right alignment, the bottom only for
    // lower alignment, otherwise left and top. For a rect from (-50, -20) sized 100 by 40,
    // MiddleCenter gives (-50, 20) and LowerRight gives (50, -20). The exact comparisons hold
    // because AlignmentPivot returns constants.
    const Vector2 anchorPoint(pivot.x == 1.0f ? area.x + area.width : area.x,
                              pivot.y == 0.0f ? area.y : area.y + area.height);
    const Vector2 snapped = SnapPointToPixel(anchorPoint);
    // One shift is applied to all vertices, which moves the text onto the pixel grid without
    // changing the spacing between glyphs.
    const Vector2 snapShift(snapped.x - anchorPoint.x, snapped.y - anchorPoint.y);
    const bool shifted = snapShift.x != 0.0f || snapShift.y != 0.0f;
    const float pixelScale = 1.0f / pixelsPerUnit;

    VertexList* generated = generator->get_vertices();
    for (int32_t i = 0; i < generated->get_Count(); ++i)
    {
        // Works on a copy, so the generator's own list stays unscaled and can be read again.
        // Scaling comes before the shift because the shift is already in rect units: at 2 pixels
        // per unit, x = 30 becomes 15 and is then moved.
        UIVertex vertex = (*generated)[i];
        vertex.position.x *= pixelScale;
        vertex.position.y *= pixelScale;
        vertex.position.z *= pixelScale;
        if (shifted)
        {
            vertex.position.x += snapShift.x;
            vertex.position.y += snapShift.y;
        }
        vertices->Add(vertex);
    }
    m_SelfGenerating = false;
}

void Text::HandleFontTextureRebuilt()
{
    // A destroyed text can still be registered; it takes itself off the tracker here and touches
    // nothing else.
    if (IsDestroyed())
    {
        FontRebuildTracker::RemoveText(this);
        return;
    }
    if (m_SelfGenerating)
        return;
    // Text and settings may be unchanged, but the glyphs can have moved in the rebuilt texture, so
    // the old result must not be reused. This happens before the enabled check, so a disabled text
    // forgets it too.
    get_drawGenerator()->ForgetLastResult();
    m_WidthMeasurement.measured = false;
    m_HeightMeasurement.measured = false;
    if (!IsEnabledInHierarchy())
        return;
    // Inside a running rebuild the vertices are made again at once instead of being queued through
    // dirty marks.
    if (CanvasRebuildRegistry::InGraphicRebuild() || CanvasRebuildRegistry::InLayoutRebuild())
        RebuildVertices();
    else
        MarkAllDirty();
}

// ---- Layout sizes ----

float Text::get_desiredWidth()
{
    // The preferred width ignores the rect, hence the zero extents and the zero rect width in the
    // key. A measured 120 at 2 pixels per unit is stored as 60 units.
    const float pixelsPerUnit = get_generatorPixelsPerUnit();
    if (!Holds(m_WidthMeasurement, m_String, m_FontSettings, pixelsPerUnit, 0.0f))
    {
        if (m_WidthGenerator == nullptr)
            m_WidthGenerator = TextGenerator::New();
        // The inputs are copied before measuring, so the record describes what was measured even
        // if a member changes during the call.
        ScriptString* text = m_String;
        const FontSettings from = m_FontSettings;
        const float width = m_WidthGenerator->MeasureWidth(text, SettingsAt(Vector2(0.0f, 0.0f), pixelsPerUnit));
        // The braces fill TextMeasurement by position, so reordering its members changes what this
        // line and its counterpart for the height store.
        m_WidthMeasurement = {text, from, pixelsPerUnit, 0.0f, width / pixelsPerUnit, true};
    }
    return m_WidthMeasurement.size;
}

float Text::get_desiredHeight()
{
    // Height depends on where lines wrap, so the rect's width is part of the key: a height
    // measured at width 200 is not reused at 150.
    const float rectWidth = get_rectTransform()->get_rect().width;
    const float pixelsPerUnit = get_generatorPixelsPerUnit();
    if (!Holds(m_HeightMeasurement, m_String, m_FontSettings, pixelsPerUnit, rectWidth))
    {
        ScriptString* text = m_String;
        const FontSettings from = m_FontSettings;
        const float height =
            get_measureGenerator()->MeasureHeight(text, SettingsAt(Vector2(rectWidth, 0.0f), pixelsPerUnit));
        m_HeightMeasurement = {text, from, pixelsPerUnit, rectWidth, height / pixelsPerUnit, true};
    }
    return m_HeightMeasurement.size;
}

// ---- Notifications ----

void Text::OnEnable()
{
    StencilAwareGraphic::OnEnable();
    // While disabled the text was off the tracker and heard of no font texture rebuild, so its
    // last result may hold outdated glyph positions.
    get_drawGenerator()->ForgetLastResult();
    FontRebuildTracker::AddText(this);
}

void Text::OnDisable()
{
    // Leaves the tracker before the base class disables the graphic, the reverse of the order in
    // OnEnable.
    FontRebuildTracker::RemoveText(this);
    StencilAwareGraphic::OnDisable();
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::Text, OrvaneEngine::CanvasUI::StencilAwareGraphic,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Text"),
                    IMPLEMENTS(OrvaneEngine::ISerializationCallbackReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ILayoutSizeSource), FIELD(m_FontSettings),
                    FIELD(m_String, ATTRIBUTE(OrvaneEngine::TextAreaAttribute, 3, 10)), PRIVATE_FIELD(m_SelfGenerating), PRIVATE_FIELD(m_DrawGenerator),
                    PRIVATE_FIELD(m_MeasureGenerator), PRIVATE_FIELD(m_WidthGenerator), PRIVATE_FIELD(m_WidthMeasurement), PRIVATE_FIELD(m_HeightMeasurement), STATIC_FIELD(s_DefaultTextMaterial), METHOD(get_font),
                    METHOD(set_font), METHOD(get_text), METHOD(set_text), METHOD(HandleFontTextureRebuilt),
                    METHOD(MeasureWidth), METHOD(MeasureHeight), METHOD(get_smallestWidth),
                    METHOD(get_desiredWidth), METHOD(get_stretchWidth), METHOD(get_smallestHeight),
                    METHOD(get_desiredHeight), METHOD(get_stretchHeight), METHOD(get_sizePriority),
                    METHOD(OnEnable), METHOD(OnDisable), METHOD(OnBeforeSerialize), METHOD(OnAfterDeserialize));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::CanvasUI::TextMeasurement, FIELD(text), FIELD(settings), FIELD(pixelsPerUnit),
                     FIELD(rectWidth), FIELD(size), FIELD(measured));
