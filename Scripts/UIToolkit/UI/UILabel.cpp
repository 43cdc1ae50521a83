/*
 * Lays out a text with a bitmap or engine font, turns it into vertices for the panel, and answers
 * caret, hit, word and link queries on the result. Setters flag the layout as stale or run
 * Relayout at once; Relayout wraps the text with the PelkText printer and stores layoutText,
 * measuredSize and, for growing labels, the widget size. FillGeometry and the query methods then
 * print that stored text. PelkText is static state shared by all labels, so an operation loads it
 * with ApplyToPrinter before use and clears its fonts afterwards. liveLabels and fontUsers connect
 * the labels to the font texture rebuild callback.
 */
#include "Scripts/UIToolkit/UI/UILabel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/QualitySettings.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Controls/Localization.h"
#include "Scripts/UIToolkit/Controls/PelkProgressBar.h"
#include "Scripts/UIToolkit/Controls/UIPopupList.h"
#include "Scripts/UIToolkit/Internal/PelkTextLiterals.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/UIFont.h"

namespace Pelk {

using OrvaneEngine::Mathf;

// Labels between Initialize and OnDisable; null until the first one is initialised.
// OnFontTextureRebuilt walks this list.
BufferList<UILabel*>* UILabel::liveLabels = nullptr;
// How many labels track each font. An entry exists as long as the rebuild callback is registered,
// so the first user registers it and the last one removes it.
std::unordered_map<OrvaneEngine::Font*, int32_t> UILabel::fontUsers;
// Scratch lists shared by all hit tests: filled by BuildHitGeometry, emptied by ClearHitGeometry.
// Entry i of hitIndices is the character that entry i of hitVerts belongs to.
BufferList<OrvaneEngine::Vector3>* UILabel::hitVerts = nullptr;
BufferList<int32_t>* UILabel::hitIndices = nullptr;

namespace {

// Stands for "no limit" in the printer's box sizes: for directions in which the label grows, and
// for old size limits of 0.
constexpr int32_t kUnbounded = 1000000;
// As many sizes as there are from the largest font size down: a size read
// from the scale of old data (or a huge font) never tries millions.
constexpr int32_t kMaxShrinkTries = UILabel::kMaxFontSize / 2;

float RoundHalfEven(float v) { return static_cast<float>(Mathf::RoundAsInt(v)); }
// The clamp keeps the result between a and b even when t lies outside 0 to 1.
float Lerp(float a, float b, float t) { return a + (b - a) * Mathf::ClampBetween(t, 0.0f, 1.0f); }
// 77 becomes 78 and 78 stays. An even size has a whole-number half, so a centred pivot needs no
// fractional offset.
int32_t EvenUp(int32_t v) { return (v & 1) != 0 ? v + 1 : v; }

// The printer's scale of a bitmap font of that default size at the label's
// font size and shrink; the shrink alone for a size of none.
float BitmapPrinterScale(float shrinkScale, int32_t fontSize, int32_t defaultSize)
{
    // A font of default size 16 shown at font size 32 with a shrink of 0.5 gives 0.5 * 32 / 16 =
    // 1. Testing for a size above 0 also avoids a division by zero.
    return defaultSize > 0 ? shrinkScale * static_cast<float>(fontSize) / static_cast<float>(defaultSize) : shrinkScale;
}


// Stores value in field when it differs (colours compared as the lists
// compare them); whether it did.
template <class T>
bool Changes(T& field, T value)
{
    if (BufferListEquality<T>::Equal(field, value))
        return false;
    field = value;
    return true;
}

bool IsEmpty(ScriptString* s) { return s == nullptr || s->Length() == 0; }

ScriptString* EmptyText() { return ScriptString::NewUtf16(u"", 0); }

ScriptString* TextOf(std::u16string_view units)
{
    return ScriptString::NewUtf16(units.data(), static_cast<int32_t>(units.size()));
}

ScriptString* TextOf(const std::string& utf8) { return ScriptString::NewUtf8(utf8.c_str()); }

template <class T>
BufferList<T>* Ensure(BufferList<T>*& list)
{
    // The static lists start as null and are made at their first use.
    if (list == nullptr)
        list = BufferList<T>::New();
    return list;
}

}  // namespace

// The text starts as "" and set_text stores "" for null, so these two paths leave no null text
// behind.
UILabel::UILabel() : text(EmptyText()) {}

// ---- Derived properties ----

int32_t UILabel::get_baseFontSize()
{
    // A bitmap font reports its own default size, because fontSize then acts through the printer's
    // scale; 16 is the fallback for a label without a font.
    if (get_vectorFont() != nullptr)
        return fontSize;
    return bitmapFont != nullptr ? bitmapFont->get_defaultSize() : 16;
}

// A crisp label shrinks by asking for a smaller font size; other labels keep the size and scale
// the glyphs down (see ShrinkToFit).
bool UILabel::get_staysCrisp() { return get_vectorFont() != nullptr && crispWhenShrunk == CrispMode::Always; }

bool UILabel::get_hasFont() { return bitmapFont != nullptr || vectorFont != nullptr; }

OrvaneEngine::Font* UILabel::get_vectorFont()
{
    // A bitmap font can wrap a dynamic font. Such a label counts as dynamic throughout, although
    // vectorFont itself is null.
    if (vectorFont != nullptr)
        return vectorFont;
    return bitmapFont != nullptr ? bitmapFont->get_dynamicFont() : nullptr;
}

void UILabel::set_vectorFont(Font* value)
{
    if (vectorFont == value)
        return;
    TrackFont(nullptr);
    // Unless a material is set on the label, get_material takes it from the font, so the label
    // leaves its panel while the old font is still in place.
    DetachFromPanel();
    vectorFont = value;
    // A label holds one font at a time: this setter clears bitmapFont, and set_bitmapFont clears
    // vectorFont.
    bitmapFont = nullptr;
    FlagLayout();
    TrackFont(value);
    RelayoutIfFont();
    // The base version is called directly. UILabel::MarkChanged would flag the layout that was
    // just computed as stale again.
    if (trackedFont != nullptr)
        PelkWidget::MarkChanged();
}

void UILabel::set_bitmapFont(UIFont* value)
{
    if (bitmapFont == value)
        return;
    DetachFromPanel();
    vectorFont = nullptr;
    bitmapFont = value;
    MarkChanged();
}

ScriptObject* UILabel::get_anyFont()
{
    if (bitmapFont != nullptr)
        return bitmapFont;
    return vectorFont;
}

void UILabel::set_anyFont(ScriptObject* value)
{
    if (value == nullptr)
    {
        // Both calls are needed, as each returns early when its own field is already null: the
        // first does the work for a bitmap font, the second for a vector font.
        set_bitmapFont(nullptr);
        set_vectorFont(nullptr);
        return;
    }
    // An object that is neither kind of font is ignored and the current font stays.
    if (UIFont* font = ScriptCasts::TestCast<UIFont>(value))
        set_bitmapFont(font);
    else if (Font* engineFont = ScriptCasts::TestCast<Font>(value))
        set_vectorFont(engineFont);
}

// ---- Settings ----

void UILabel::FlagLayout()
{
    changed = true;
    // Relayout clears this flag. Until then the next reader of the layout text, the measured size
    // or the corners runs the layout first.
    needsLayout = true;
}

void UILabel::set_text(ScriptString* value)
{
    if (!PelkTools::SameText(text, value))
    {
        const bool clears = IsEmpty(value);
        // Null and "" are the same text here: going from one to the other stores nothing and
        // triggers no layout.
        if (!clears || !IsEmpty(text))
        {
            text = clears ? EmptyText() : value;
            MarkChanged();
            RelayoutIfFont();
        }
    }
    // Runs for an unchanged text too, so setting the same text again still refits the collider.
    if (keepColliderSized)
        FitCollider();
}

void UILabel::set_fontSize(int32_t value)
{
    // Held within 0 to kMaxFontSize before the comparison, so an out-of-range value that clamps to
    // the current size changes nothing.
    value = value < 0 ? 0 : (value > kMaxFontSize ? kMaxFontSize : value);
    if (!Changes(fontSize, value))
        return;
    FlagLayout();
    RelayoutIfFont();
}

void UILabel::set_fontStyle(FontStyle value)
{
    if (!Changes(fontStyle, value))
        return;
    FlagLayout();
    RelayoutIfFont();
}

void UILabel::set_alignment(PelkText::Alignment value)
{
    if (!Changes(alignment, value))
        return;
    FlagLayout();
    RelayoutIfFont();
}

void UILabel::set_markupOn(bool value)
{
    // Flags without a layout, unlike the font size, style and alignment setters. Several such
    // settings in a row then cost one layout, run by the next reader.
    if (Changes(markupOn, value))
        FlagLayout();
}

void UILabel::set_symbolMode(PelkText::SymbolMode value)
{
    if (Changes(symbolMode, value))
        FlagLayout();
}

void UILabel::set_overflowMethod(Overflow value)
{
    if (Changes(overflowMethod, value))
        FlagLayout();
}

void UILabel::set_fractionalSpacing(bool value)
{
    if (Changes(fractionalSpacing, value))
        FlagLayout();
}

void UILabel::set_manyLines(bool value)
{
    if (get_manyLines() == value)
        return;
    // There is no separate flag for this: the choice is stored as a line limit, 0 for many lines
    // and 1 for a single one.
    lineLimit = value ? 0 : 1;
    FlagLayout();
}

void UILabel::set_effect(Effect value)
{
    if (Changes(effect, value))
        FlagLayout();
}

void UILabel::set_effectOffset(Vector2 value)
{
    if (Changes(effectOffset, value))
        FlagLayout();
}

void UILabel::set_lineLimit(int32_t value)
{
    value = value < 0 ? 0 : value;
    if (!Changes(lineLimit, value))
        return;
    FlagLayout();
    // A different line limit changes how much room the text needs. SnapToPixels measures that room
    // anew and can enlarge the box, but never makes it smaller.
    if (overflowMethod == Overflow::ShrinkContent)
        CallSnapToPixels(this);
}

void UILabel::set_effectColor(Color value)
{
    // Changes comes first in the condition so that the colour is stored even without an effect;
    // only the flagging is skipped then. The gradient colours follow the same pattern.
    if (Changes(effectColor, value) && effect != Effect::None)
        FlagLayout();
}

void UILabel::set_gradientOn(bool value)
{
    if (Changes(gradientOn, value))
        MarkChanged();
}

void UILabel::set_gradientTop(Color value)
{
    if (Changes(gradientTop, value) && gradientOn)
        MarkChanged();
}

void UILabel::set_gradientBottom(Color value)
{
    if (Changes(gradientBottom, value) && gradientOn)
        MarkChanged();
}

void UILabel::set_spacingX(int32_t value)
{
    if (Changes(spacingX, value))
        MarkChanged();
}

void UILabel::set_spacingY(int32_t value)
{
    if (Changes(spacingY, value))
        MarkChanged();
}

void UILabel::set_fractionalSpacingX(float value)
{
    // Compared with a tolerance, unlike the whole-number spacings; a difference NearlyEqual
    // accepts is dropped and the old value stays.
    if (!Mathf::NearlyEqual(fractionalSpacingX, value))
    {
        fractionalSpacingX = value;
        MarkChanged();
    }
}

void UILabel::set_fractionalSpacingY(float value)
{
    if (!Mathf::NearlyEqual(fractionalSpacingY, value))
    {
        fractionalSpacingY = value;
        MarkChanged();
    }
}

void UILabel::set_legacyShrinkAlias(bool value)
{
    // Setting false does nothing, since it does not tell which other overflow method to take.
    if (value && overflowMethod != Overflow::ShrinkContent)
    {
        overflowMethod = Overflow::ShrinkContent;
        FlagLayout();
    }
}

// ---- Fonts and shaders ----

bool UILabel::UsesPackedShader()
{
    // A reference can be non-null while its font is already destroyed, so both tests are needed
    // before the font is asked anything.
    return bitmapFont != nullptr && IsAlive(bitmapFont) && bitmapFont->get_usesPackedShader();
}

bool UILabel::UsesPremultipliedShader()
{
    return bitmapFont != nullptr && IsAlive(bitmapFont) && bitmapFont->get_premultipliedAlphaShader();
}

bool UILabel::FontsAlive()
{
    // A label without a font passes as alive, so callers test get_hasFont separately.
    bool alive = true;
    if (bitmapFont != nullptr)
    {
        // A bitmap font can refer to another one; the end of that chain holds what is drawn with.
        // That is either a dynamic font, which must be alive, or an atlas, which may be null but
        // not destroyed.
        UIFont* end = IsAlive(bitmapFont) ? bitmapFont->ChainEnd() : nullptr;
        alive = end != nullptr && IsAlive(end);
        if (alive && end->get_dynamicFont() == nullptr)
            alive = end->atlas == nullptr || IsAlive(end->atlas);
        if (alive && end->get_dynamicFont() != nullptr)
            alive = IsAlive(end->get_dynamicFont());
    }
    else if (vectorFont != nullptr)
        alive = IsAlive(vectorFont);
    return alive || ReportNothingToDraw();
}

bool UILabel::CanDraw()
{
    if (!FontsAlive())
        return false;
    // Asked through the virtual slot, so a subclass that supplies its own material is taken into
    // account.
    Material* m = CallGetMaterial(this);
    // A dynamic font may draw with the draw call's own material; a bitmap font
    // needs its texture.
    const bool needsMaterial = bitmapFont != nullptr && get_vectorFont() == nullptr;
    // A material set on the label must be alive for every kind of font. The resolved one is
    // required only for a true bitmap font.
    if ((material != nullptr && !IsAlive(material)) || (needsMaterial && !IsAlive(m)))
        return ReportNothingToDraw();
    return true;
}

bool UILabel::ReportNothingToDraw()
{
    // Logs once per label, since drawing and layout would otherwise repeat the message. Returns
    // false so that callers can pass the result straight on.
    if (!reportedNothingToDraw)
    {
        reportedNothingToDraw = true;
        OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(kNothingToDrawWith), this);
    }
    return false;
}

float UILabel::PrinterFontScale()
{
    // A dynamic font gets its glyphs at the wanted size, so only the shrink scales them; a bitmap
    // font has one fixed size and needs the ratio as well.
    if (get_vectorFont() != nullptr || bitmapFont == nullptr)
        return shrinkScale;
    return BitmapPrinterScale(shrinkScale, fontSize, bitmapFont->get_defaultSize());
}

// ---- Processing ----

ScriptString* UILabel::get_layoutText()
{
    // The size can change without passing through a setter here, so it is compared with the size
    // of the last read. When a layout itself grows the box, the next read sees the new size and
    // lays out once more.
    if (lastWidth != width || lastHeight != height)
    {
        lastWidth = width;
        lastHeight = height;
        needsLayout = true;
    }
    if (needsLayout)
        Relayout(false, true);
    return layoutText;
}

OrvaneEngine::Vector2 UILabel::get_measuredSize()
{
    if (needsLayout)
        Relayout(false, true);
    return measuredSize;
}

void UILabel::RelayoutIfFont()
{
    if (get_hasFont())
        Relayout(false, true);
}

void UILabel::RelayoutWhenStale()
{
    if (needsLayout)
        Relayout(false, true);
}

// Sets the printer's box from the label's size and overflow method, then lets ShrinkToFit wrap the
// text. legacyMode takes the limits from the legacy fields and the font size from the transform's
// scale. With full false the caller has already loaded the printer; ApplyToPrinter uses this, as a
// full pass would call back into it.
void UILabel::Relayout(bool legacyMode, bool full)
{
    // Returns with needsLayout still set, so a later reader tries again once there is a live font.
    if (!get_hasFont() || !FontsAlive())
        return;
    changed = true;
    // Cleared before the work starts, so a layout reader reached from below does not begin another
    // pass.
    needsLayout = false;
    const float regionX = drawRegion.z - drawRegion.x;
    const float regionY = drawRegion.w - drawRegion.y;

    // A legacy limit of 0 means unlimited.
    int32_t boxW = legacyMode ? (legacyMaxLineWidth != 0 ? legacyMaxLineWidth : kUnbounded) : width;
    int32_t boxH = legacyMode ? (legacyMaxLineHeight != 0 ? legacyMaxLineHeight : kUnbounded) : height;
    PelkText::boxWidth = boxW;
    PelkText::boxHeight = boxH;
    // The text fills only the drawRegion part of the box: a width of 200 with a region from 0 to
    // 0.5 wraps at 100.
    PelkText::wrapWidth = regionX != 1.0f ? Mathf::RoundAsInt(static_cast<float>(boxW) * regionX) : boxW;
    PelkText::wrapHeight = regionY != 1.0f ? Mathf::RoundAsInt(static_cast<float>(boxH) * regionY) : boxH;

    // In old data the transform's x scale holds the font size, so a scale of 24 means size 24. The
    // absolute value covers mirrored transforms with a negative scale.
    layoutFontSize = std::abs(legacyMode ? Mathf::RoundAsInt(GetTransformCached()->get_localScale().x)
                                         : get_baseFontSize());
    shrinkScale = 1.0f;
    // No room for text: the layout text becomes "" and measuredSize keeps its earlier value. A
    // height of exactly 0 still goes on to the wrap.
    if (PelkText::wrapWidth < 1 || PelkText::wrapHeight < 0)
    {
        layoutText = EmptyText();
        return;
    }
    const bool dynamic = get_vectorFont() != nullptr;
    // Set before ApplyToPrinter, which compares it with the current density and runs a nested
    // layout on a difference.
    density = dynamic && get_staysCrisp() ? RootPixelDensity() : 1.0f;
    if (full)
        ApplyToPrinter();
    // Has to follow ApplyToPrinter, which resets the box to the widget's size. The directions in
    // which the label grows are then wrapped without a limit.
    if (overflowMethod == Overflow::GrowBoth)
    {
        PelkText::boxWidth = PelkText::wrapWidth = kUnbounded;
        PelkText::boxHeight = PelkText::wrapHeight = kUnbounded;
    }
    else if (overflowMethod == Overflow::GrowHeight)
        PelkText::boxHeight = PelkText::wrapHeight = kUnbounded;

    if (layoutFontSize > 0)
        ShrinkToFit(legacyMode, dynamic, regionX, regionY);
    // Reached with a base size of 0, as shrinking stops at 1 or 2. Nothing can be printed, so the
    // text is emptied and the scales go back to 1.
    if (layoutFontSize < 1)
    {
        GetTransformCached()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        layoutText = EmptyText();
        shrinkScale = 1.0f;
    }
    // A pass that is not full leaves the fonts in place, since its caller is still using the
    // printer.
    if (full)
        ClearPrinterFonts();
}

// Wraps the text at the start size and, for ShrinkContent, again at sizes 2 smaller until it fits.
// From 20, a text that first fits at 14 is tried at 20, 18, 16 and 14: a crisp label ends with
// layoutFontSize 14, another keeps 20 with a shrinkScale of 0.7.
void UILabel::ShrinkToFit(bool legacyMode, bool dynamic, float regionX, float regionY)
{
    const bool crisp = get_staysCrisp();
    const int32_t startSize = layoutFontSize;
    // A bitmap font's size is read once for all tries: nothing a wrap does
    // changes the font.
    const bool bitmapScaled = !dynamic && bitmapFont != nullptr;
    const int32_t bitmapSize = bitmapScaled ? bitmapFont->get_defaultSize() : 0;
    for (int32_t ps = startSize, tries = 1;; ++tries)
    {
        if (crisp)
        {
            layoutFontSize = ps;
            PelkText::fontSize = ps;
        }
        else
        {
            shrinkScale = static_cast<float>(ps) / static_cast<float>(startSize);
            PelkText::fontScale = bitmapScaled ? BitmapPrinterScale(shrinkScale, fontSize, bitmapSize) : shrinkScale;
        }
        // The printer keeps values derived from size and scale, so they are refreshed in each
        // round before the wrap uses them.
        PelkText::RefreshDerived();
        ScriptString* wrapped = nullptr;
        const bool fits = PelkText::WrapToRegion(text, wrapped);
        layoutText = wrapped;
        if (overflowMethod == Overflow::ShrinkContent && !fits)
        {
            // Gives up at the smallest size or after the allowed tries: the last wrapped text
            // stays as the layout text and is not measured.
            if (ps < 3 || tries >= kMaxShrinkTries)
                return;
            ps -= 2;
            continue;
        }
        measuredSize = PelkText::MeasureText(layoutText);
        GrowToMeasured(regionX, regionY);
        if (legacyMode)
        {
            // The measured text becomes the widget's size and the scale returns to 1, as the font
            // size is no longer carried by the scale.
            set_width(Mathf::RoundAsInt(measuredSize.x));
            set_height(Mathf::RoundAsInt(measuredSize.y));
            GetTransformCached()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        }
        return;
    }
}

void UILabel::GrowToMeasured(float regionX, float regionY)
{
    auto grown = [](int32_t minimum, float measured, float region) {
        // The text never takes the label below its minimum size. As it fills only the region, the
        // whole box is larger by that factor: a measured 101 in a region of 0.5 gives 202.
        int32_t size = std::max(minimum, Mathf::RoundAsInt(measured));
        if (region != 1.0f)
            size = Mathf::RoundAsInt(static_cast<float>(size) / region);
        return EvenUp(size);
    };
    if (overflowMethod == Overflow::GrowBoth)
        width = grown(CallGetMinWidth(this), measuredSize.x, regionX);
    if (overflowMethod == Overflow::GrowBoth || overflowMethod == Overflow::GrowHeight)
        height = grown(CallGetMinHeight(this), measuredSize.y, regionY);
}

float UILabel::RootPixelDensity()
{
    PelkRoot* root = GetRoot();
    // Without a live root one unit counts as one pixel.
    return IsAlive(root) ? root->GetPixelSizeFactor() : 1.0f;
}

void UILabel::ClearPrinterFonts()
{
    // The printer is static and would otherwise keep references to the fonts after the label is
    // done with it.
    PelkText::bitmapFont = nullptr;
    PelkText::dynamicFont = nullptr;
}

void UILabel::ApplyPrinterBox()
{
    const float regionX = drawRegion.z - drawRegion.x;
    const float regionY = drawRegion.w - drawRegion.y;
    PelkText::boxWidth = width;
    PelkText::boxHeight = height;
    PelkText::wrapWidth = Mathf::RoundAsInt(static_cast<float>(width) * regionX);
    PelkText::wrapHeight = Mathf::RoundAsInt(static_cast<float>(height) * regionY);
}

PelkText::Alignment UILabel::PrintedAlignment()
{
    // Automatic follows the pivot's column; pivots in the middle column, top and bottom included,
    // centre the text.
    if (alignment != PelkText::Alignment::Automatic)
        return alignment;
    switch (pivot)
    {
    case PivotPoint::TopLeft:
    case PivotPoint::Left:
    case PivotPoint::BottomLeft:
        return PelkText::Alignment::Left;
    case PivotPoint::TopRight:
    case PivotPoint::Right:
    case PivotPoint::BottomRight:
        return PelkText::Alignment::Right;
    default:
        return PelkText::Alignment::Center;
    }
}

// Copies the label's settings into the shared printer. Any layout has to be brought up to date
// before this call, because a full Relayout ends by clearing the printer's fonts.
void UILabel::ApplyToPrinter()
{
    const bool dynamic = get_vectorFont() != nullptr;
    PelkText::fontSize = layoutFontSize;
    PelkText::fontStyle = fontStyle;
    ApplyPrinterBox();
    // Labels with a packed shader print without a gradient, just as FillGeometry gives them no
    // effect.
    PelkText::gradientOn = gradientOn && !UsesPackedShader();
    PelkText::gradientTop = gradientTop;
    PelkText::gradientBottom = gradientBottom;
    PelkText::markupOn = markupOn;
    PelkText::symbolMode = symbolMode;
    PelkText::premultiplyTags = premultiplyColors;
    PelkText::lineLimit = lineLimit;
    PelkText::spacingX = get_effectiveSpacingX();
    PelkText::spacingY = get_effectiveSpacingY();
    PelkText::fontScale = dynamic ? shrinkScale : PrinterFontScale();
    if (bitmapFont != nullptr)
    {
        UIFont* end = bitmapFont->ChainEnd();
        // Exactly one of the printer's two fonts is set from a live chain: the wrapped dynamic
        // font if there is one, otherwise the bitmap font at the end.
        Font* wrapped = end != nullptr ? end->get_dynamicFont() : nullptr;
        PelkText::dynamicFont = wrapped;
        PelkText::bitmapFont = wrapped != nullptr ? nullptr : end;
    }
    else
    {
        PelkText::dynamicFont = vectorFont;
        PelkText::bitmapFont = nullptr;
    }
    const float pixelDensity = dynamic && get_staysCrisp() ? RootPixelDensity() : 1.0f;
    PelkText::pixelDensity = pixelDensity;
    // The root's pixel density has changed since the last layout, so the text is wrapped again.
    // That pass stores the new density, which ends the recursion.
    if (density != pixelDensity)
    {
        Relayout(false, false);
        // The nested layout may have set the box to unlimited for a growing label, so the label's
        // own box is put back.
        ApplyPrinterBox();
    }
    PelkText::alignment = PrintedAlignment();
    // Comes last, since the derived values depend on the settings loaded above.
    PelkText::RefreshDerived();
}

void UILabel::FitToText()
{
    if (!get_hasFont())
        return;
    // A box far larger than normal text, so that the measured size is not limited by the current
    // one. The label then takes that size, rounded up to even numbers.
    width = height = 100000;
    Relayout(false, true);
    width = EvenUp(Mathf::RoundAsInt(measuredSize.x));
    height = EvenUp(Mathf::RoundAsInt(measuredSize.y));
    MarkChanged();
}

bool UILabel::WrapWithLabel(ScriptString* value, ScriptString*& finalText, int32_t regionHeight)
{
    if (!get_hasFont() || !FontsAlive())
    {
        // Without a live font the text is handed back unwrapped and reported as not fitting.
        finalText = value;
        return false;
    }
    ApplyToPrinter();
    // Set after ApplyToPrinter, which fills in the label's own height.
    PelkText::boxHeight = regionHeight;
    PelkText::wrapHeight = regionHeight;
    const bool fits = PelkText::WrapToRegion(value, finalText);
    ClearPrinterFonts();
    return fits;
}

int32_t UILabel::FitTailStart(ScriptString* value)
{
    if (!get_hasFont() || !FontsAlive())
        return 0;
    ApplyToPrinter();
    // Tags and symbols are switched off so that every character of the value counts as itself and
    // the result is a plain index into it. The derived values are then refreshed for the changed
    // settings.
    PelkText::markupOn = false;
    PelkText::symbolMode = PelkText::SymbolMode::None;
    PelkText::RefreshDerived();
    const int32_t start = PelkText::FitTailStart(value);
    ClearPrinterFonts();
    return start;
}

// ---- Geometry ----

OrvaneEngine::Vector2 UILabel::OffsetToPivot(BufferList<Vector3>* positions, int32_t start)
{
    const Vector2 po = GetPivotOffset();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Moves printed text to where the pivot puts it. With a box of 100 by 40, a text height of 20
    // and a pivot offset of (0.5, 0.5), x moves by -50 and y by 20 - 10 = 10. Both are rounded so
    // that glyphs stay on whole units.
    const float fx = RoundHalfEven(Lerp(0.0f, -w, po.x));
    const float fy = RoundHalfEven(Lerp(h, 0.0f, po.y) + Lerp(measuredSize.y - h, 0.0f, po.y));
    Vector3* items = positions->size > 0 ? positions->Items() : nullptr;
    // Vertices before start were in the list before this text was added and must not move.
    for (int32_t i = start; i < positions->size; ++i)
    {
        items[i].x += fx;
        items[i].y += fy;
    }
    return Vector2(fx, fy);
}

namespace {

OrvaneEngine::Color Premultiplied(OrvaneEngine::Color c)
{
    return OrvaneEngine::Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
}

}  // namespace

// Appends an unchanged copy of the block from start to end, then shifts and recolours the
// original. The copy comes later in the lists, so the text is drawn over its effect.
void UILabel::AddEffectCopy(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords,
                            BufferList<Color32>* colors, int32_t start, int32_t end, float x, float y)
{
    const bool premultiply = UsesPremultipliedShader();
    Color c = effectColor;
    c.a *= effectiveAlpha;
    if (premultiply && c.a != 1.0f)
        c = Premultiplied(c);
    const Color32 plain = Color32::op_Implicit(c);
    for (int32_t i = start; i < end; ++i)
    {
        positions->Add((*positions)[i]);
        texCoords->Add((*texCoords)[i]);
        colors->Add((*colors)[i]);
        // The references are taken after the Add calls, which may move the lists' storage.
        Vector3& v = (*positions)[i];
        v.x += x;
        v.y += y;
        Color32& vc = (*colors)[i];
        // Opaque vertices share the colour computed once above. A translucent one fades its effect
        // too: effect alpha 0.8, label alpha 0.5 and vertex alpha 128 give about 0.2.
        if (vc.a == 255)
            vc = plain;
        else
        {
            // Starts from effectColor again because c may already be premultiplied, and
            // multiplying twice would darken it.
            Color faded = effectColor;
            faded.a = c.a * (static_cast<float>(vc.a) / 255.0f);
            vc = Color32::op_Implicit(premultiply ? Premultiplied(faded) : faded);
        }
    }
}

OrvaneEngine::Color UILabel::PrintedTint()
{
    Color col = color;
    // effectiveAlpha replaces the colour's own alpha.
    col.a = effectiveAlpha;
    if (UsesPremultipliedShader() && col.a != 1.0f)
        col = Premultiplied(col);
    // In linear colour space the vertex colours are converted with the usual 2.2 approximation:
    // 0.5 becomes about 0.22. Alpha is not converted.
    if (OrvaneEngine::QualitySettings::get_activeColorSpace() == OrvaneEngine::ColorSpace::Linear)
    {
        col.r = std::pow(col.r, 2.2f);
        col.g = std::pow(col.g, 2.2f);
        col.b = std::pow(col.b, 2.2f);
    }
    return col;
}

void UILabel::FillGeometry(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords,
                           BufferList<Color32>* colors)
{
    if (!get_hasFont() || !CanDraw())
        return;
    // The lists may already hold vertices; this label's own begin here.
    const int32_t offset = positions->size;
    const Color tint = PrintedTint();
    // Read before ApplyToPrinter: a stale layout is recomputed here, and that pass clears the
    // printer's fonts.
    ScriptString* printed = get_layoutText();
    ApplyToPrinter();
    PelkText::tint = tint;
    PelkText::BuildQuads(printed, positions, texCoords, colors);
    ClearPrinterFonts();
    OffsetToPivot(positions, offset);
    // Leaves before the effects and before afterFill, so neither applies to packed shaders.
    if (UsesPackedShader())
        return;
    int32_t lastBlock = offset;
    if (effect != Effect::None)
    {
        const float dx = effectOffset.x, dy = effectOffset.y;
        int32_t end = positions->size;
        // A positive y offset moves the effect down.
        AddEffectCopy(positions, texCoords, colors, offset, end, dx, -dy);
        if (effect == Effect::OutlineFour || effect == Effect::OutlineEight)
        {
            // With the copy above, the first three offsets complete the four diagonal corners; the
            // other four add the sides. A glyph of 4 vertices ends up with 8 for a shadow, 20 for
            // OutlineFour and 36 for OutlineEight.
            const float more[7][2] = {{-dx, dy}, {dx, dy}, {-dx, -dy}, {-dx, 0.0f}, {dx, 0.0f}, {0.0f, dy}, {0.0f, -dy}};
            const int copies = effect == Effect::OutlineEight ? 7 : 3;
            for (int k = 0; k < copies; ++k)
            {
                lastBlock = end;
                const int32_t blockEnd = positions->size;
                // Works on the newest block, which still sits at the text's own place, so the
                // offsets do not add up from copy to copy.
                AddEffectCopy(positions, texCoords, colors, end, blockEnd, more[k][0], more[k][1]);
                end = blockEnd;
            }
        }
    }
    if (afterFill != nullptr)
        afterFill->Invoke(this, lastBlock, positions, texCoords, colors);
}

// ---- Widget overrides ----

bool UILabel::IsAnchoredX() { return overflowMethod == Overflow::GrowBoth || PelkWidget::IsAnchoredX(); }

bool UILabel::IsAnchoredY()
{
    // In a direction in which the label grows, the text decides the size, so that direction counts
    // as anchored.
    return overflowMethod == Overflow::GrowBoth || overflowMethod == Overflow::GrowHeight || PelkWidget::IsAnchoredY();
}

OrvaneEngine::Material* UILabel::get_material()
{
    // A material set on the label wins over the font's. The result is null when the font it would
    // come from is destroyed.
    if (material != nullptr)
        return material;
    if (bitmapFont != nullptr)
        return IsAlive(bitmapFont) ? bitmapFont->get_material() : nullptr;
    return vectorFont != nullptr && IsAlive(vectorFont) ? vectorFont->get_material() : nullptr;
}

void UILabel::set_material(Material* value)
{
    if (material == value)
        return;
    DetachFromPanel();
    material = value;
    MarkChanged();
}

PelkRect::Points* UILabel::GetLocalCorners()
{
    // A layout can change the width and height of a growing label, so it has to run before the
    // base class reads them. The four methods below do the same.
    RelayoutWhenStale();
    return PelkWidget::GetLocalCorners();
}

PelkRect::Points* UILabel::GetWorldCorners()
{
    RelayoutWhenStale();
    return PelkWidget::GetWorldCorners();
}

OrvaneEngine::Vector4 UILabel::GetDrawingRect()
{
    RelayoutWhenStale();
    return PelkWidget::GetDrawingRect();
}

OrvaneEngine::Vector3 UILabel::GetLocalSize()
{
    RelayoutWhenStale();
    return PelkWidget::GetLocalSize();
}

PelkRect::Points* UILabel::GetSidePoints(Transform* relativeTo)
{
    RelayoutWhenStale();
    return PelkWidget::GetSidePoints(relativeTo);
}

void UILabel::Initialize()
{
    PelkWidget::Initialize();
    // OnDisable takes the label out again.
    Ensure(liveLabels)->Add(this);
    TrackFont(get_vectorFont());
}

void UILabel::OnDisable()
{
    TrackFont(nullptr);
    // The list can still be null here if no label has been initialised yet.
    if (liveLabels != nullptr)
        liveLabels->Remove(this);
    DetachFromPanel();
    PelkWidget::OnDisable();
}

void UILabel::AfterStart()
{
    PelkWidget::AfterStart();
    // Old settings are converted once: each is reset to its neutral value afterwards, so a later
    // start finds nothing to convert.
    if (legacyLineWidth > 0.0f)
    {
        legacyMaxLineWidth = Mathf::RoundAsInt(legacyLineWidth);
        legacyLineWidth = 0.0f;
    }
    if (!legacyMultiline)
    {
        lineLimit = 1;
        legacyMultiline = true;
    }
    Material* m = CallGetMaterial(this);
    Shader* shader = IsAlive(m) ? m->get_shader() : nullptr;
    // Whether colour tags are premultiplied is read from the shader's name; ApplyToPrinter passes
    // the answer to the printer.
    premultiplyColors = IsAlive(shader) && ScriptString::ToUtf8(shader->get_name()).find(PelkAtlas::kPremultipliedMarker) !=
                                               std::string::npos;
    RelayoutIfFont();
}

void UILabel::AdoptLegacyScale()
{
    // Runs while the legacy limits and the old scale are still in place, since this layout reads
    // both.
    Relayout(true, true);
    if (legacyShrinkToFit)
    {
        overflowMethod = Overflow::ShrinkContent;
        lineLimit = 0;
    }
    if (legacyMaxLineWidth != 0)
    {
        width = legacyMaxLineWidth;
        // With a width limit, a limited line count leads to a growing height and an unlimited one
        // to shrinking. The old shrink setting falls in the second group, as it has just set
        // lineLimit to 0.
        overflowMethod = lineLimit > 0 ? Overflow::GrowHeight : Overflow::ShrinkContent;
    }
    else
        overflowMethod = Overflow::GrowBoth;
    if (legacyMaxLineHeight != 0)
        height = legacyMaxLineHeight;
    if (bitmapFont != nullptr && IsAlive(bitmapFont))
    {
        const int32_t size = bitmapFont->get_defaultSize();
        // The box holds at least one line of the font. The font size becomes the font's default,
        // so its glyphs are printed at their own scale.
        if (height < size)
            height = size;
        fontSize = size;
    }
    legacyMaxLineWidth = 0;
    legacyMaxLineHeight = 0;
    legacyShrinkToFit = false;
    PelkTools::FitWidgetCollider(GetGameObjectCached(), true);
}

void UILabel::ApplyAnchors()
{
    // Anchors at both ends already fix the size, which a self-sizing label would contradict, so it
    // shrinks its text instead. GrowBoth gives way only when all sides are anchored.
    if (overflowMethod == Overflow::GrowHeight && topSide->target != nullptr && bottomSide->target != nullptr)
        overflowMethod = Overflow::ShrinkContent;
    else if (overflowMethod == Overflow::GrowBoth && HasAllAnchors())
        overflowMethod = Overflow::ShrinkContent;
    PelkWidget::ApplyAnchors();
}

void UILabel::MarkChanged()
{
    FlagLayout();
    PelkWidget::MarkChanged();
}

void UILabel::SnapToPixels()
{
    if (!get_hasFont())
    {
        PelkWidget::SnapToPixels();
        return;
    }
    Transform* t = GetTransformCached();
    const Vector3 p = t->get_localPosition();
    t->set_localPosition(Vector3(RoundHalfEven(p.x), RoundHalfEven(p.y), RoundHalfEven(p.z)));
    t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    if (overflowMethod == Overflow::GrowBoth)
    {
        FitToText();
        return;
    }
    const int32_t w = width, h = height;
    const Overflow kept = overflowMethod;
    // Measures the text in a huge box. GrowHeight keeps its width, because its line breaks depend
    // on it.
    if (kept != Overflow::GrowHeight)
        width = 100000;
    height = 100000;
    // ShrinkContent is set for the measurement alone, as it leaves width and height untouched
    // where the growing methods would overwrite them.
    overflowMethod = Overflow::ShrinkContent;
    Relayout(false, true);
    overflowMethod = kept;
    // The box never gets smaller: a width of 120 stays for a measured 80 and becomes 150 for a
    // measured 150. The minimum is 2.
    width = std::max(w, std::max(Mathf::RoundAsInt(measuredSize.x), 2));
    height = std::max(h, std::max(Mathf::RoundAsInt(measuredSize.y), 2));
    MarkChanged();
}

// ---- Font texture rebuilds ----

void UILabel::TrackFont(Font* font)
{
    // Tracking the same font again must not count this label twice.
    if (trackedFont == font)
        return;
    if (trackedFont != nullptr)
    {
        auto found = fontUsers.find(trackedFont);
        if (found == fontUsers.end())
            trackedFont->set_textureRebuildCallback(nullptr);
        else if (--found->second <= 0)
        {
            // The font may have been destroyed in the meantime; its entry is erased either way.
            if (IsAlive(trackedFont))
                trackedFont->set_textureRebuildCallback(nullptr);
            fontUsers.erase(found);
        }
    }
    trackedFont = font;
    if (font == nullptr)
        return;
    auto found = fontUsers.find(font);
    if (found == fontUsers.end())
    {
        // One registration per font is enough, as the callback is static and serves every live
        // label.
        font->set_textureRebuildCallback(
            Font::TextureRebuildCallback::New(&UILabel::OnFontTextureRebuilt));
        found = fontUsers.emplace(font, 0).first;
    }
    ++found->second;
}

void UILabel::OnFontTextureRebuilt()
{
    if (liveLabels == nullptr)
        return;
    // Asking for characters may rebuild the texture again; every label asks
    // before any rebuilds its geometry.
    for (int32_t i = 0; i < liveLabels->size; ++i)
    {
        UILabel* label = (*liveLabels)[i];
        Font* font = IsAlive(label) ? label->get_vectorFont() : nullptr;
        // Asks at layoutFontSize, the size the last layout settled on, which for a crisp shrunken
        // label is below fontSize.
        if (IsAlive(font) && !IsEmpty(label->text))
            font->RequestCharactersInTexture(label->text, label->layoutFontSize, label->fontStyle);
    }
    for (int32_t i = 0; i < liveLabels->size; ++i)
    {
        UILabel* label = (*liveLabels)[i];
        if (IsAlive(label) && IsAlive(label->get_vectorFont()))
        {
            // The rebuild moves glyphs within the texture, so the old texture coordinates no
            // longer match. Leaving and rejoining the panel has the geometry built again.
            label->DetachFromPanel();
            label->AttachToPanel();
        }
    }
}

// ---- Hit tests and caret ----

OrvaneEngine::Vector2 UILabel::ToLocal(Vector3 worldPosition)
{
    const Vector3 p = GetTransformCached()->InverseTransformPoint(worldPosition);
    return Vector2(p.x, p.y);
}

int32_t UILabel::GetCharacterAtPosition(Vector3 worldPosition, bool precise)
{
    return GetCharacterAtPosition(ToLocal(worldPosition), precise);
}

// Prints the text into the shared hit lists, as glyph boxes when precise and as caret stops
// otherwise. Returns false if nothing was printed.
bool UILabel::BuildHitGeometry(ScriptString* printed, bool precise)
{
    Ensure(hitVerts)->Clear();
    Ensure(hitIndices)->Clear();
    ApplyToPrinter();
    if (precise)
        PelkText::BuildGlyphBoxes(printed, hitVerts, hitIndices);
    else
        PelkText::BuildCaretStops(printed, hitVerts, hitIndices);
    if (hitVerts->size == 0)
        return false;
    // Puts the points into the label's local space, so they can be compared with a local position.
    OffsetToPivot(hitVerts, 0);
    return true;
}

void UILabel::ClearHitGeometry()
{
    hitVerts->Clear();
    hitIndices->Clear();
    ClearPrinterFonts();
}

int32_t UILabel::GetCharacterAtPosition(Vector2 localPosition, bool precise)
{
    if (!get_hasFont() || !FontsAlive())
        return 0;
    ScriptString* printed = get_layoutText();
    // An empty text gives index 0, the same answer as a hit on the first character.
    if (IsEmpty(printed))
        return 0;
    int32_t index = 0;
    if (BuildHitGeometry(printed, precise))
        index = precise ? PelkText::HitTestExact(hitVerts, hitIndices, localPosition)
                        : PelkText::NearestCaretStop(hitVerts, hitIndices, localPosition);
    ClearHitGeometry();
    return index;
}

// Takes the stop of the current index, shifts that point by the key and picks the nearest stop.
// With a base size of 20 and a spacing of 4, up and down move by 24. Home and End shift far
// sideways at the same height.
int32_t UILabel::MoveCaret(int32_t currentIndex, int32_t key)
{
    if (!get_hasFont() || !FontsAlive())
        return currentIndex;
    ScriptString* printed = get_layoutText();
    const int32_t length = IsEmpty(printed) ? 0 : printed->Length();
    if (length > 0 && BuildHitGeometry(printed, false))
    {
        const float lineStep = static_cast<float>(get_baseFontSize()) + get_effectiveSpacingY();
        for (int32_t i = 0; i < hitIndices->size; ++i)
        {
            if ((*hitIndices)[i] != currentIndex)
                continue;
            Vector2 pos((*hitVerts)[i].x, (*hitVerts)[i].y);
            if (key == kKeyUp)
                pos.y += lineStep;
            else if (key == kKeyDown)
                pos.y -= lineStep;
            else if (key == kKeyHome)
                pos.x -= 1000.0f;
            else if (key == kKeyEnd)
                pos.x += 1000.0f;
            const int32_t moved = PelkText::NearestCaretStop(hitVerts, hitIndices, pos);
            // If the nearest stop is still the current one, the caret cannot move that way within
            // the text, and the code below jumps to the text's start or end.
            if (moved != currentIndex)
            {
                ClearHitGeometry();
                return moved;
            }
            break;
        }
        ClearHitGeometry();
    }
    if (key == kKeyUp || key == kKeyHome)
        return 0;
    if (key == kKeyDown || key == kKeyEnd)
        return length;
    return currentIndex;
}

ScriptString* UILabel::WordAt(Vector3 worldPosition) { return WordAround(GetCharacterAtPosition(worldPosition, true)); }
ScriptString* UILabel::WordAt(Vector2 localPosition) { return WordAround(GetCharacterAtPosition(localPosition, true)); }
ScriptString* UILabel::LinkAt(Vector3 worldPosition) { return LinkAround(GetCharacterAtPosition(worldPosition, true)); }
ScriptString* UILabel::LinkAt(Vector2 localPosition) { return LinkAround(GetCharacterAtPosition(localPosition, true)); }

ScriptString* UILabel::WordAround(int32_t index)
{
    ScriptString* source = text;
    if (index < 0 || IsEmpty(source) || index >= source->Length())
        return nullptr;
    const std::u16string_view s = source->View();
    const size_t at = static_cast<size_t>(index);
    const size_t before = s.find_last_of(u" \n", at);
    // The word starts after the last blank or line break at or before the index: in "see the cat"
    // index 5 finds the blank at 3 and starts at 4.
    const size_t start = before == std::u16string_view::npos ? 0 : before + 1;
    size_t end = s.find_first_of(PelkTextLiterals::kWordEnds, at);
    if (end == std::u16string_view::npos)
        end = s.size();
    // An index on a blank puts the start one past it, so an end found at the blank itself means
    // there is no word.
    if (end <= start)
        return nullptr;
    // Markup inside the word is taken out before it is returned.
    return PelkText::StripSymbols(TextOf(s.substr(start, end - start)));
}

ScriptString* UILabel::LinkAround(int32_t index)
{
    ScriptString* source = text;
    if (index < 0 || IsEmpty(source) || index >= source->Length() - 6)
        return nullptr;
    const std::u16string_view s = source->View();
    const std::u16string_view opener = u"[url=";
    const size_t at = static_cast<size_t>(index);
    // Finds the nearest opener that starts at or before the index. For "go [url=x]here" and index
    // 11 it is at 3, the target starts at 8, the bracket is at 9, and the result is "x".
    size_t open = s.compare(at, opener.size(), opener) == 0 ? at : s.rfind(opener, at);
    if (open == std::u16string_view::npos)
        return nullptr;
    const size_t targetStart = open + opener.size();
    const size_t close = s.find(u']', targetStart);
    if (close == std::u16string_view::npos)
        return nullptr;
    const size_t closing = s.find(PelkTextLiterals::kClosingSixTags[2], close);
    // The link was closed before the index, so the index lies behind it and not inside.
    if (closing != std::u16string_view::npos && closing < at)
        return nullptr;
    return TextOf(s.substr(targetStart, close - targetStart));
}

void UILabel::BuildCaretOverlay(int32_t start, int32_t end, WidgetGeometry* caret, WidgetGeometry* highlight,
                                Color caretColor, Color highlightColor)
{
    // Cleared before the font check, so a label that cannot print leaves no old caret or highlight
    // behind.
    caret->Clear();
    if (highlight != nullptr)
        highlight->Clear();
    if (!get_hasFont() || !FontsAlive())
        return;
    ScriptString* printed = get_layoutText();
    ApplyToPrinter();
    // Equal ends mean a caret alone; the highlight then stays empty.
    const bool selection = start != end && highlight != nullptr;
    if (selection)
        PelkText::BuildCaretAndSelection(printed, start, end, caret->positions, highlight->positions);
    else
        PelkText::BuildCaretAndSelection(printed, start, end, caret->positions, nullptr);
    auto finish = [this](WidgetGeometry* g, Color c) {
        OffsetToPivot(g->positions, 0);
        c.a *= effectiveAlpha;
        const Color32 c32 = Color32::op_Implicit(c);
        for (int32_t i = 0; i < g->positions->size; ++i)
        {
            // All vertices use the centre of the texture, so a plain texture gives one flat
            // colour. The label's effective alpha fades caret and highlight along with the text.
            g->texCoords->Add(Vector2(0.5f, 0.5f));
            g->colors->Add(c32);
        }
    };
    if (selection)
        finish(highlight, highlightColor);
    finish(caret, caretColor);
    ClearPrinterFonts();
}

// ---- Event targets ----

void UILabel::ShowNotifyingProgress()
{
    PelkProgressBar* bar = PelkProgressBar::current;
    // Does nothing without a current bar, so calling it outside a bar's notification leaves the
    // text alone.
    if (!IsAlive(bar))
        return;
    char digits[64];
    // The precision comes from kProgressDecimals through the asterisk; snprintf cuts off a longer
    // result at the end of the buffer.
    std::snprintf(digits, sizeof digits, "%.*f", PelkTextLiterals::kProgressDecimals,
                  static_cast<double>(bar->get_value()));
    set_text(TextOf(std::string(digits)));
}

void UILabel::ShowNotifyingPercent()
{
    PelkProgressBar* bar = PelkProgressBar::current;
    if (!IsAlive(bar))
        return;
    std::u16string percent;
    // A value of 0.256 becomes 26. The digits are plain ASCII, so widening them one by one gives
    // valid UTF-16.
    for (char ch : std::to_string(Mathf::RoundAsInt(bar->get_value() * 100.0f)))
        percent.push_back(static_cast<char16_t>(ch));
    percent += PelkTextLiterals::kPercentSuffix;
    set_text(TextOf(std::u16string_view(percent)));
}

void UILabel::ShowNotifyingSelection()
{
    UIPopupList* list = UIPopupList::current;
    if (!IsAlive(list))
        return;
    ScriptString* value = list->get_value();
    // For a localised list the value is a key, and the label shows its translation.
    set_text(list->isLocalized ? Localization::Get(value) : value);
}

}  // namespace Pelk

// Registers the class with the script runtime under the C++ member names, so renaming a listed
// field or method means changing this list too.
ORVANE_SCRIPT_CLASS(
    Pelk::UILabel, Pelk::PelkWidget, CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::UILabel::kComponentMenu),
    FIELD(crispWhenShrunk), FIELD(vectorFont), FIELD(bitmapFont), FIELD(text), FIELD(fontSize), FIELD(fontStyle),
    FIELD(alignment), FIELD(markupOn), FIELD(lineLimit), FIELD(effect), FIELD(effectColor), FIELD(symbolMode),
    FIELD(effectOffset), FIELD(overflowMethod), FIELD(material), FIELD(gradientOn), FIELD(gradientTop),
    FIELD(gradientBottom), FIELD(spacingX), FIELD(spacingY), FIELD(fractionalSpacing), FIELD(fractionalSpacingX),
    FIELD(fractionalSpacingY), FIELD(legacyShrinkToFit), FIELD(legacyMaxLineWidth), FIELD(legacyMaxLineHeight),
    FIELD(legacyLineWidth), FIELD(legacyMultiline), FIELD(trackedFont), FIELD(density), FIELD(needsLayout),
    FIELD(layoutText), FIELD(premultiplyColors), FIELD(measuredSize), FIELD(shrinkScale), FIELD(layoutFontSize),
    FIELD(lastWidth), FIELD(lastHeight), FIELD(reportedNothingToDraw), STATIC_FIELD(liveLabels),
    STATIC_FIELD(hitVerts), STATIC_FIELD(hitIndices), METHOD(get_baseFontSize), METHOD(get_effectiveSpacingX),
    METHOD(get_effectiveSpacingY), METHOD(get_staysCrisp), METHOD(get_hasFont), METHOD(get_vectorFont),
    METHOD(set_vectorFont), METHOD(get_bitmapFont), METHOD(set_bitmapFont), METHOD(get_anyFont), METHOD(set_anyFont),
    METHOD(get_text), METHOD(set_text), METHOD(get_fontSize), METHOD(set_fontSize), METHOD(get_fontStyle),
    METHOD(set_fontStyle), METHOD(get_alignment), METHOD(set_alignment), METHOD(get_markupOn), METHOD(set_markupOn),
    METHOD(get_symbolMode), METHOD(set_symbolMode), METHOD(get_overflowMethod), METHOD(set_overflowMethod),
    METHOD(get_fractionalSpacing), METHOD(set_fractionalSpacing), METHOD(get_manyLines), METHOD(set_manyLines),
    METHOD(get_effect), METHOD(set_effect), METHOD(get_effectOffset), METHOD(set_effectOffset),
    METHOD(get_lineLimit), METHOD(set_lineLimit), METHOD(get_effectColor), METHOD(set_effectColor),
    METHOD(get_gradientOn), METHOD(set_gradientOn), METHOD(get_gradientTop), METHOD(set_gradientTop),
    METHOD(get_gradientBottom), METHOD(set_gradientBottom), METHOD(get_spacingX), METHOD(set_spacingX),
    METHOD(get_spacingY), METHOD(set_spacingY), METHOD(get_fractionalSpacingX), METHOD(set_fractionalSpacingX),
    METHOD(get_fractionalSpacingY), METHOD(set_fractionalSpacingY), METHOD(get_legacyFontAlias),
    METHOD(set_legacyFontAlias), METHOD(get_legacyWidthAlias), METHOD(set_legacyWidthAlias),
    METHOD(get_legacyHeightAlias), METHOD(set_legacyHeightAlias), METHOD(get_legacyShrinkAlias),
    METHOD(set_legacyShrinkAlias), METHOD(get_layoutText), METHOD(get_measuredSize), METHOD(RelayoutIfFont),
    METHOD(Relayout), METHOD(ApplyToPrinter), METHOD(FitToText), METHOD(FitTailStart), METHOD(MoveCaret),
    METHOD(WordAround), METHOD(LinkAround), METHOD(BuildCaretOverlay), METHOD(ShowNotifyingProgress),
    METHOD(ShowNotifyingPercent), METHOD(ShowNotifyingSelection), METHOD(OnFontTextureRebuilt),
    VIRTUAL_METHOD(IsAnchoredX), VIRTUAL_METHOD(IsAnchoredY), VIRTUAL_METHOD(get_material), VIRTUAL_METHOD(set_material),
    VIRTUAL_METHOD(GetLocalCorners), VIRTUAL_METHOD(GetWorldCorners), VIRTUAL_METHOD(GetDrawingRect),
    VIRTUAL_METHOD(GetLocalSize), VIRTUAL_METHOD(GetSidePoints), VIRTUAL_METHOD(Initialize), VIRTUAL_METHOD(OnDisable),
    VIRTUAL_METHOD(AfterStart), VIRTUAL_METHOD(AdoptLegacyScale), VIRTUAL_METHOD(ApplyAnchors),
    VIRTUAL_METHOD(MarkChanged), VIRTUAL_METHOD(SnapToPixels), VIRTUAL_METHOD(FillGeometry));
PELK_NATIVE_BODY(Pelk::UILabel, IsAnchoredX);
PELK_NATIVE_BODY(Pelk::UILabel, IsAnchoredY);
PELK_NATIVE_BODY(Pelk::UILabel, get_material);
PELK_NATIVE_BODY(Pelk::UILabel, GetDrawingRect);
PELK_NATIVE_BODY(Pelk::UILabel, GetLocalSize);
PELK_NATIVE_BODY(Pelk::UILabel, FillGeometry);
ORVANE_SCRIPT_ENUM(Pelk::UILabel::Effect);
ORVANE_SCRIPT_ENUM(Pelk::UILabel::Overflow);
ORVANE_SCRIPT_ENUM(Pelk::UILabel::CrispMode);
ORVANE_SCRIPT_ENUM(Pelk::PelkText::Alignment);
ORVANE_SCRIPT_ENUM(Pelk::PelkText::SymbolMode);
