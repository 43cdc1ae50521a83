/*
 * Keeps a bounded history of paragraphs and shows a window of their wrapped lines in a label. Add
 * and a changed label size lead to Rewrap, which splits every paragraph into lines, counts them in
 * totalLines, sizes the scroll bar and ends in ShowWindow. ShowWindow turns scrollPosition into a
 * number of lines to skip and joins the lines that fit. Scrolling goes through set_scrollPosition;
 * with a bar set, the position travels to the bar and comes back through OnScrollBarChanged. The
 * line count must be current before the window is shown or hidden rows are asked for.
 */
#include "Scripts/UIToolkit/UI/PelkTextList.h"

#include <cmath>
#include <string>
#include <string_view>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/UIToolkit/Controls/PelkProgressBar.h"
#include "Scripts/UIToolkit/Controls/PelkScrollBar.h"
#include "Scripts/UIToolkit/Internal/PelkText.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

ScriptString* NewListText(std::u16string_view text)
{
    return ScriptString::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}

// Without a separator array nothing matches, and a wrapped text stays one single line.
bool IsLineSeparator(Array<char16_t>* separators, char16_t ch)
{
    for (int32_t i = 0; separators != nullptr && i < separators->Count(); ++i)
        if ((*separators)[static_cast<uintptr_t>(i)] == ch)
            return true;
    return false;
}

}  // namespace

PelkTextList::PelkTextList()
    : lineSeparators(Array<char16_t>::New(1)), paragraphs(BufferList<Paragraph*>::New())
{
    (*lineSeparators)[0] = u'\n';
}

bool PelkTextList::get_ready() { return IsAlive(targetLabel) && targetLabel->get_anyFont() != nullptr; }

int32_t PelkTextList::get_rowHeight()
{
    if (!IsAlive(targetLabel))
        return kDefaultRowHeight;
    return targetLabel->get_fontSize() + targetLabel->get_spacingY();
}

bool PelkTextList::IsValid() { return get_ready() && get_rowHeight() >= 1; }

// Callers must first make sure that there is a label and that the row height is at least 1. A
// label 100 high with rows of 18 holds 5 lines; a partly fitting row does not count.
int32_t PelkTextList::VisibleRows()
{
    return static_cast<int32_t>(std::floor(static_cast<float>(targetLabel->get_height()) /
                                           static_cast<float>(get_rowHeight())));
}

int32_t PelkTextList::get_hiddenRows()
{
    if (!IsValid())
        return 0;
    // With 12 lines and 5 visible, 7 are hidden. When everything fits, the difference is zero or
    // negative and counts as 0.
    const int32_t hidden = totalLines - VisibleRows();
    return hidden > 0 ? hidden : 0;
}

void PelkTextList::Add(ScriptString* text)
{
    Paragraph* paragraph = nullptr;
    // At the limit the oldest paragraph is taken off the front and reused for the new text. The
    // test for an empty list covers a limit of 0 or less, where there is nothing to reuse;
    // together with the loop below, the newest paragraph is then still kept.
    if (paragraphs->size < maxParagraphs || paragraphs->size == 0) {
        paragraph = NewScriptObject<Paragraph>();
    } else {
        paragraph = (*paragraphs)[0];
        paragraphs->RemoveAt(0);
    }
    paragraph->sourceText = text;
    paragraphs->Add(paragraph);
    // A smaller limit set since drops the oldest beyond it.
    while (paragraphs->size > 1 && paragraphs->size > maxParagraphs)
        paragraphs->RemoveAt(0);
    Rewrap();
}

void PelkTextList::Clear()
{
    paragraphs->Clear();
    // ShowWindow empties the label because of this zero, so it has to be set first. The scroll
    // position is kept.
    totalLines = 0;
    ShowWindow();
}

void PelkTextList::SplitLines(Paragraph* paragraph, ScriptString* wrapped)
{
    const std::u16string_view text = wrapped != nullptr ? wrapped->View() : std::u16string_view();
    // One pass counts, the second cuts. Separators end pieces, so there is one line more than
    // separators: "a", two line feeds and "b" give "a", an empty line and "b". A null or empty
    // text gives one empty line.
    int32_t count = 1;
    for (char16_t ch : text)
        if (IsLineSeparator(lineSeparators, ch))
            ++count;
    Array<ScriptString*>* lines = Array<ScriptString*>::New(count);
    size_t start = 0;
    int32_t line = 0;
    // Runs one step past the last character to store the final piece; the end test comes first, so
    // text is not read out of range.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || IsLineSeparator(lineSeparators, text[i])) {
            (*lines)[static_cast<uintptr_t>(line++)] = NewListText(text.substr(start, i - start));
            start = i + 1;
        }
    }
    paragraph->wrappedLines = lines;
}

void PelkTextList::Rewrap()
{
    if (!IsValid())
        return;
    // Loads the label's settings into the shared printer state. The height limits are raised after
    // it, so that the label's own height does not cut the wrapping short.
    targetLabel->ApplyToPrinter();
    PelkText::boxHeight = kUnlimitedHeight;
    PelkText::wrapHeight = kUnlimitedHeight;
    totalLines = 0;
    for (int32_t i = 0; i < paragraphs->size; ++i) {
        Paragraph* paragraph = (*paragraphs)[i];
        ScriptString* wrapped = nullptr;
        PelkText::WrapToRegion(paragraph->sourceText, wrapped);
        SplitLines(paragraph, wrapped);
        totalLines += paragraph->wrappedLines->Count();
    }
    // A plain progress bar has no bar size and is passed over. With 7 of 12 lines hidden the bar
    // size is 5/12, about 0.42; an empty list gives a full bar. get_hiddenRows reads totalLines,
    // so this must follow the loop.
    if (auto* bar = ScriptCasts::TestCast<PelkScrollBar>(scrollControl); IsAlive(bar)) {
        const float shown = totalLines == 0 ? 1.0f
                                            : 1.0f - static_cast<float>(get_hiddenRows()) /
                                                         static_cast<float>(totalLines);
        bar->set_barSize(shown);
    }
    ShowWindow();
}

void PelkTextList::ShowWindow()
{
    if (!get_ready())
        return;
    // Rows under a pixel high would divide by zero or turn negative: nothing shows.
    if (totalLines == 0 || get_rowHeight() < 1) {
        targetLabel->set_text(NewListText(u""));
        return;
    }
    const int32_t visible = VisibleRows();
    const int32_t offset = totalLines - visible > 0 ? totalLines - visible : 0;
    int32_t skip = Mathf::RoundAsInt(scrollPosition * static_cast<float>(offset));
    if (skip < 0)
        skip = 0;
    std::u16string shown;
    int32_t passed = 0;
    int32_t taken = 0;
    for (int32_t p = 0; p < paragraphs->size && taken < visible; ++p) {
        // Null for a paragraph that has not been wrapped yet; it adds nothing to the window.
        Array<ScriptString*>* lines = (*paragraphs)[p]->wrappedLines;
        for (int32_t i = 0; lines != nullptr && i < lines->Count() && taken < visible; ++i) {
            if (passed < skip) {
                ++passed;
                continue;
            }
            // Tests the number of lines taken, not the text so far, so leading empty lines keep
            // their breaks.
            if (taken > 0)
                shown += kLineBreak;
            ScriptString* line = (*lines)[static_cast<uintptr_t>(i)];
            if (line != nullptr)
                shown += line->View();
            ++taken;
        }
    }
    targetLabel->set_text(NewListText(shown));
}

void PelkTextList::set_scrollPosition(float value)
{
    // Written so that NaN fails both comparisons and becomes 0.
    const float v = value >= 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f);
    if (!IsValid() || v == scrollPosition)
        return;
    // The field is left alone here: the bar's change notification, hooked up in Start, brings the
    // value back and redraws the window.
    if (IsAlive(scrollControl)) {
        scrollControl->set_value(v);
        return;
    }
    scrollPosition = v;
    ShowWindow();
}

void PelkTextList::OnScrollBarChanged()
{
    // The bar now sending a notification goes before the list's own.
    PelkProgressBar* bar = IsAlive(PelkProgressBar::current) ? PelkProgressBar::current : scrollControl;
    if (!IsAlive(bar))
        return;
    scrollPosition = bar->get_value();
    ShowWindow();
}

void PelkTextList::OnScroll(float delta)
{
    // A nonzero count also means the list is valid, so both divisions here and in OnDrag have a
    // positive divisor. With rows of 18 and 7 hidden, a delta of 0.1 moves the position by about
    // 0.26 towards the first lines.
    const int32_t hidden = get_hiddenRows();
    if (hidden != 0)
        set_scrollPosition(scrollPosition -
                           static_cast<float>(get_rowHeight()) * delta / static_cast<float>(hidden));
}

void PelkTextList::OnDrag(Vector2 delta)
{
    const int32_t hidden = get_hiddenRows();
    // Dragging by one row height moves the window by one line: 18 pixels at 18 per row with 7
    // hidden change the position by 1/7. Positive y moves towards the last lines.
    if (hidden != 0)
        set_scrollPosition(scrollPosition +
                           delta.y / static_cast<float>(get_rowHeight()) / static_cast<float>(hidden));
}

void PelkTextList::Start()
{
    if (!IsAlive(targetLabel))
        targetLabel = get_gameObject()->GetComponentInSubtree<UILabel>();
    if (IsAlive(scrollControl)) {
        // The method is looked up by its name as text, so this string, the method and its METHOD
        // entry at the end must change together.
        ScriptMethod* method = GetClass()->FindMethod("OnScrollBarChanged", 0, kSearchInstanceOnly);
        EventDelegate::Add(scrollControl->onChange, EventDelegate::Handler::New(this, method));
    }
    if (!IsAlive(targetLabel))
        return;
    targetLabel->set_overflowMethod(UILabel::Overflow::ClipContent);
    // BottomUp starts at the newest lines and anchors the label at its bottom, TopDown at the
    // oldest and at the top. The position is set without drawing; the first valid Update wraps and
    // shows.
    if (listStyle == ListStyle::BottomUp) {
        targetLabel->set_pivot(PivotPoint::BottomLeft);
        scrollPosition = 1.0f;
    } else {
        targetLabel->set_pivot(PivotPoint::TopLeft);
        scrollPosition = 0.0f;
    }
}

void PelkTextList::Update()
{
    if (!IsValid())
        return;
    const int32_t w = targetLabel->get_width();
    const int32_t h = targetLabel->get_height();
    // The remembered size is only updated while the list is valid, so a label that gets its font
    // later is still wrapped at that moment.
    if (w == lastWidth && h == lastHeight)
        return;
    lastWidth = w;
    lastHeight = h;
    Rewrap();
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkTextList::ListStyle);
ORVANE_SCRIPT_CLASS(Pelk::PelkTextList::Paragraph, ScriptObject, FIELD(sourceText), FIELD(wrappedLines));
ORVANE_SCRIPT_CLASS(Pelk::PelkTextList, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkTextList::kComponentMenu),
                    FIELD(targetLabel), FIELD(scrollControl), FIELD(listStyle), FIELD(maxParagraphs),
                    FIELD(lineSeparators), PRIVATE_FIELD(paragraphs, System::NonSerializedAttribute),
                    PRIVATE_FIELD(scrollPosition, System::NonSerializedAttribute),
                    PRIVATE_FIELD(totalLines, System::NonSerializedAttribute),
                    PRIVATE_FIELD(lastWidth, System::NonSerializedAttribute),
                    PRIVATE_FIELD(lastHeight, System::NonSerializedAttribute), METHOD(Add), METHOD(Clear),
                    METHOD(get_scrollPosition), METHOD(set_scrollPosition), METHOD(get_ready),
                    METHOD(get_rowHeight), METHOD(get_hiddenRows), METHOD(Rewrap), METHOD(ShowWindow),
                    METHOD(OnScrollBarChanged), METHOD(Start), METHOD(Update), METHOD(OnScroll), METHOD(OnDrag));
