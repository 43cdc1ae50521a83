/*
 * Turns a text and the current PelkText settings into geometry for editing: caret and selection
 * quads, caret stops, glyph boxes, and the tail of a text that fits the wrap width. The walks keep
 * a pen position that grows to the right and down, and emit vertices with y negated. Their widths
 * come from PelkText::UnitAdvance, so the derived settings must be current and the glyphs
 * requested before a walk starts. Vertices are appended first and then shifted line by line
 * through AlignLine. Stops and boxes pair a vertex list with an index list, which the two lookups
 * at the end turn back into a character index.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/UIToolkit/Internal/PelkText.h"
#include "Scripts/UIToolkit/Internal/PelkTextLiterals.h"
#include "Scripts/UIToolkit/UI/BitmapSymbol.h"

namespace Pelk {

using OrvaneEngine::Mathf;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;

// Created on first use and shared by later calls of FitTailStart, which empties it before and
// after use, so nothing may be kept in it between calls.
BufferList<float>* PelkText::widthScratch = nullptr;

namespace {

ScriptString* LaidOutText(ScriptString* text)
{
    // A walk over no characters would give no stop or box, so a null or empty text is replaced; a
    // text with content comes back as the same object.
    if (text != nullptr && text->Length() > 0)
        return text;
    const std::u16string_view standIn = PelkTextLiterals::kEmptyTextStandIn;
    return ScriptString::NewUtf16(standIn.data(), static_cast<int32_t>(standIn.size()));
}

void AlignUnlessLeft(BufferList<Vector3>* verts, int32_t& indexOffset, float x)
{
    if (verts == nullptr)
        return;
    // x is the pen after the last unit and still holds that unit's trailing charGap, which is no
    // part of the printed width. AlignLine shifts from indexOffset to the end of the list, so this
    // must run before vertices of the next line are added. The offset moves up even for
    // left-aligned text.
    if (PelkText::alignment != PelkText::Alignment::Left && indexOffset < verts->size)
        PelkText::AlignLine(verts, indexOffset, x - PelkText::charGap);
    indexOffset = verts->size;
}

void AddQuad(BufferList<Vector3>* verts, float x0, float y0, float x1, float y1)
{
    // Corner order is lower left, upper left, upper right, lower right; CloseRun and the justified
    // case of AlignLine count on it.
    verts->Add(Vector3(x0, y0, 0.0f));
    verts->Add(Vector3(x0, y1, 0.0f));
    verts->Add(Vector3(x1, y1, 0.0f));
    verts->Add(Vector3(x1, y0, 0.0f));
}

// The caret and highlight quads of one walk over the text.
class SelectionWalk {
public:
    // start and end may come in either order: the highlight uses the sorted pair, while the caret
    // stays at end as passed. With start 7 and end 3, characters 3 to 6 are highlighted and the
    // caret stands before character 3. Either list may be null, and the offsets remember where
    // this walk's own vertices begin in lists that already hold some.
    SelectionWalk(int32_t start, int32_t end, BufferList<Vector3>* caret, BufferList<Vector3>* highlight)
        : m_Start(std::min(start, end)), m_End(std::max(start, end)), m_CaretAt(end), m_Caret(caret),
          m_Highlight(highlight), m_CaretOffset(caret != nullptr ? caret->size : 0),
          m_HighlightOffset(highlight != nullptr ? highlight->size : 0),
          m_FullSize(static_cast<float>(PelkText::fontSize) * PelkText::fontScale)
    {
    }

    void Walk(ScriptString* text)
    {
        const std::u16string_view view = text->View();
        const int32_t length = static_cast<int32_t>(view.size());
        int32_t prev = 0, index = 0;
        for (; index < length; ++index) {
            // The caret is placed before the character is judged, so an index at a line feed or a
            // tag still gets its position. An index inside a tag or symbol is jumped over, and the
            // caret then lands at the next index visited or at the end of the text.
            PlaceCaret(index);
            const int32_t ch = view[static_cast<size_t>(index)];
            if (ch == '\n') {
                EndLine(index);
                m_X = 0.0f;
                m_Y += PelkText::lineStep;
                prev = 0;
                continue;
            }
            if (ch < ' ') {
                prev = 0;
                continue;
            }
            if (PelkText::SkipTagAt(view, index))
                continue;
            int32_t symbolLength = 0;
            const float w = PelkText::UnitAdvance(text, index, prev, symbolLength);
            if (w == 0.0f && symbolLength == 0)
                continue;
            if (!Glyph(index, w))
                return;
            prev = ch;
            if (symbolLength > 0) {
                // The loop adds the last 1: a symbol of length 3 at index 4 continues at index 7.
                // Kerning does not reach across a symbol, so prev is cleared.
                index += symbolLength - 1;
                prev = 0;
            }
        }
        Finish(length);
    }

private:
    // Half-open: the character at m_End is not selected, and equal ends select nothing.
    bool Selected(int32_t index) const { return m_Start <= index && m_End > index; }

    void PlaceCaret(int32_t index)
    {
        if (m_Caret == nullptr || m_CaretPlaced || m_CaretAt > index)
            return;
        m_CaretPlaced = true;
        AddQuad(m_Caret, m_X - 1.0f, -m_Y - m_FullSize, m_X + 1.0f, -m_Y);
    }

    void CloseRun()
    {
        // Adds the right edge, upper corner first, to the left edge that Glyph added when the run
        // began, which completes one quad. Needs an open run and a highlight list.
        m_Running = false;
        m_Highlight->Add(m_Last1);
        m_Highlight->Add(m_Last0);
    }

    // A line ends at index (a line feed or a wrap).
    void EndLine(int32_t index)
    {
        // Only the line that holds the caret may shift it. Once aligned, the pointer is dropped so
        // that later lines and Finish leave the quad alone.
        if (m_Caret != nullptr && m_CaretPlaced) {
            AlignUnlessLeft(m_Caret, m_CaretOffset, m_X);
            m_Caret = nullptr;
        }
        if (m_Highlight == nullptr)
            return;
        // An open run ends with its line, since one quad cannot span two lines. Without a run, a
        // selected line feed on an empty line still shows as a mark 2 units wide.
        if (m_Running)
            CloseRun();
        else if (Selected(index))
            AddQuad(m_Highlight, m_X, -m_Y - m_FullSize, m_X + 2.0f, -m_Y);
        AlignUnlessLeft(m_Highlight, m_HighlightOffset, m_X);
    }

    // False when the glyph alone is wider than the wrap width.
    bool Glyph(int32_t index, float w)
    {
        float x0 = m_X, x1 = m_X + w, y0 = -m_Y - m_FullSize, y1 = -m_Y;
        // The corners were computed for the old line, so a wrap moves them: with m_X at 95, a
        // glyph from 95 to 105 becomes 0 to 10, one lineStep lower. EndLine must come before m_X
        // and m_Y change, because it closes and aligns the old line with them.
        if (PelkText::PastWrapWidth(x1 + PelkText::charGap)) {
            if (m_X == 0.0f)
                return false;
            EndLine(index);
            x0 -= m_X;
            x1 -= m_X;
            y0 -= PelkText::lineStep;
            y1 -= PelkText::lineStep;
            m_X = 0.0f;
            m_Y += PelkText::lineStep;
        }
        m_X += w + PelkText::charGap;
        if (m_Highlight != nullptr) {
            if (!Selected(index)) {
                // Closes at m_Last1 and m_Last0, which still describe the glyph before this one;
                // they are updated only further down.
                if (m_Running)
                    CloseRun();
            } else if (!m_Running) {
                m_Running = true;
                m_Highlight->Add(Vector3(x0, y0, 0.0f));
                m_Highlight->Add(Vector3(x0, y1, 0.0f));
            }
        }
        m_Last0 = Vector3(x1, y0, 0.0f);
        m_Last1 = Vector3(x1, y1, 0.0f);
        return true;
    }

    void Finish(int32_t length)
    {
        if (m_Caret != nullptr) {
            if (!m_CaretPlaced)
                AddQuad(m_Caret, m_X - 1.0f, -m_Y - m_FullSize, m_X + 1.0f, -m_Y);
            AlignUnlessLeft(m_Caret, m_CaretOffset, m_X);
        }
        if (m_Highlight == nullptr)
            return;
        // The second case serves a selection that reaches the end with no run open: an "a" and a
        // line feed, selected from 0 to 2, give a quad on the first line and a narrow mark on the
        // empty second one.
        if (m_Running)
            CloseRun();
        else if (m_Start < length && m_End == length)
            AddQuad(m_Highlight, m_X, -m_Y - m_FullSize, m_X + 2.0f, -m_Y);
        AlignUnlessLeft(m_Highlight, m_HighlightOffset, m_X);
    }

    int32_t m_Start, m_End, m_CaretAt;
    BufferList<Vector3>* m_Caret;
    BufferList<Vector3>* m_Highlight;
    int32_t m_CaretOffset, m_HighlightOffset;
    float m_FullSize;
    float m_X = 0.0f, m_Y = 0.0f;
    bool m_CaretPlaced = false, m_Running = false;
    Vector3 m_Last0, m_Last1;
};

}  // namespace

int32_t PelkText::FitTailStart(ScriptString* text)
{
    if (text == nullptr || text->Length() == 0 || wrapWidth <= 0)
        return 0;
    RequestGlyphs(text);
    if (widthScratch == nullptr)
        widthScratch = BufferList<float>::New();
    BufferList<float>& widths = *widthScratch;
    widths.Clear();
    const std::u16string_view view = text->View();
    const int32_t length = static_cast<int32_t>(view.size());
    int32_t prev = 0;
    for (int32_t i = 0; i < length; ++i) {
        int32_t symbolLength = 0;
        const float w = PelkText::UnitAdvance(text, i, prev, symbolLength);
        if (symbolLength > 0) {
            widths.Add(w + charGap);
            // The whole width of a symbol sits on its first entry; its other characters add
            // nothing.
            for (int32_t k = 1; k < symbolLength; ++k)
                widths.Add(0.0f);
            i += symbolLength - 1;
            prev = 0;
            continue;
        }
        if (w != 0.0f)
            widths.Add(w + charGap);
        prev = view[static_cast<size_t>(i)];
    }
    // Widths are taken from the end until the wrap width is used up. The entry that drives
    // remaining below zero does not fit, so the result is the one after it: with wrapWidth 10 and
    // three widths of 4, remaining goes 6, 2, -2 and the result is 1. With wrapWidth 8 it stops at
    // exactly 0, and the result is 1 again.
    float remaining = static_cast<float>(wrapWidth);
    int32_t at = widths.size;
    while (at > 0 && remaining > 0.0f)
        remaining -= widths[--at];
    widths.Clear();
    return remaining < 0.0f ? at + 1 : at;
}

ScriptString* PelkText::FitTail(ScriptString* text)
{
    const int32_t from = FitTailStart(text);
    if (from <= 0)
        return text;
    // The start is capped at the text length because substr throws for a position past the end.
    const std::u16string_view tail = text->View().substr(static_cast<size_t>(std::min(from, text->Length())));
    return ScriptString::NewUtf16(tail.data(), static_cast<int32_t>(tail.size()));
}

namespace {

// The walk of caret stops (two a glyph: before and after it, at mid-line)
// or of glyph boxes (a box a glyph: its index and two corners; a glyph that
// does not fit is laid out again on the next line).
void LayOutPositions(ScriptString* text, BufferList<Vector3>* verts, BufferList<int32_t>* indices, bool boxes)
{
    if (verts == nullptr || indices == nullptr)
        return;
    text = LaidOutText(text);
    PelkText::RequestGlyphs(text);
    const std::u16string_view view = text->View();
    const int32_t length = static_cast<int32_t>(view.size());
    const float fullSize = static_cast<float>(PelkText::fontSize) * PelkText::fontScale;
    const float half = fullSize * 0.5f;
    float x = 0.0f, y = 0.0f;
    int32_t prev = 0, indexOffset = verts->size;
    for (int32_t i = 0; i < length; ++i) {
        if (!boxes) {
            // The stop before character i is added before a wrap is decided. For a glyph that
            // wraps it therefore stays at the end of the old line, while the stop after it, with
            // index i + 1, goes on the new one.
            verts->Add(Vector3(x, -y - half, 0.0f));
            indices->Add(i);
        }
        const int32_t ch = view[static_cast<size_t>(i)];
        if (ch == '\n') {
            AlignUnlessLeft(verts, indexOffset, x);
            x = 0.0f;
            y += PelkText::lineStep;
            prev = 0;
            continue;
        }
        if (ch < ' ') {
            prev = 0;
            continue;
        }
        if (PelkText::SkipTagAt(view, i))
            continue;
        int32_t symbolLength = 0;
        const float glyphWidth = PelkText::UnitAdvance(text, i, prev, symbolLength);
        if (glyphWidth == 0.0f && symbolLength == 0)
            continue;
        const float w = glyphWidth + PelkText::charGap;
        if (PelkText::PastWrapWidth(x + w)) {
            // A glyph too wide even for an empty line ends the walk. Without this the boxes walk,
            // which steps back with --i, would retry the same glyph for ever.
            if (x == 0.0f)
                return;
            AlignUnlessLeft(verts, indexOffset, x);
            y += PelkText::lineStep;
            if (boxes) {
                x = 0.0f;
                prev = 0;
                --i;
                continue;
            }
            x = w;
        } else if (!boxes) {
            x += w;
        }
        if (boxes) {
            indices->Add(i);
            verts->Add(Vector3(x, -y - fullSize, 0.0f));
            verts->Add(Vector3(x + w, -y, 0.0f));
            x += w;
        } else {
            verts->Add(Vector3(x, -y - half, 0.0f));
            indices->Add(i + 1);
        }
        prev = ch;
        if (symbolLength > 0) {
            i += symbolLength - 1;
            prev = 0;
        }
    }
    AlignUnlessLeft(verts, indexOffset, x);
}

}  // namespace

void PelkText::BuildCaretStops(ScriptString* text, BufferList<Vector3>* verts, BufferList<int32_t>* indices)
{
    LayOutPositions(text, verts, indices, false);
}

void PelkText::BuildGlyphBoxes(ScriptString* text, BufferList<Vector3>* verts, BufferList<int32_t>* indices)
{
    LayOutPositions(text, verts, indices, true);
}

void PelkText::BuildCaretAndSelection(ScriptString* text, int32_t start, int32_t end, BufferList<Vector3>* caret,
                                      BufferList<Vector3>* highlight)
{
    text = LaidOutText(text);
    RequestGlyphs(text);
    SelectionWalk(start, end, caret, highlight).Walk(text);
}

int32_t PelkText::HitTestExact(BufferList<Vector3>* verts, BufferList<int32_t>* indices, Vector2 pos)
{
    if (verts == nullptr || indices == nullptr)
        return 0;
    // Reads the lists as BuildGlyphBoxes fills them, two corners to an index. Edges count as
    // inside and the first match wins, so a point on an edge shared by two boxes belongs to the
    // earlier one. A miss gives 0, the same as a hit on character 0.
    for (int32_t k = 0; k < indices->size && 2 * k + 1 < verts->size; ++k) {
        const Vector3 a = (*verts)[2 * k];
        const Vector3 b = (*verts)[2 * k + 1];
        if (a.x <= pos.x && pos.x <= b.x && a.y <= pos.y && pos.y <= b.y)
            return (*indices)[k];
    }
    return 0;
}

int32_t PelkText::NearestCaretStop(BufferList<Vector3>* verts, BufferList<int32_t>* indices, Vector2 pos)
{
    if (indices == nullptr || indices->size == 0)
        return 0;
    float nearestX = std::numeric_limits<float>::max(), nearestY = std::numeric_limits<float>::max();
    int32_t nearest = 0;
    // Without vertices the loop is skipped and the first index is returned.
    const int32_t count = verts == nullptr ? 0 : std::min(verts->size, indices->size);
    for (int32_t i = 0; i < count; ++i) {
        const Vector3 v = (*verts)[i];
        const float dy = std::fabs(pos.y - v.y);
        if (dy > nearestY)
            continue;
        const float dx = std::fabs(pos.x - v.x);
        // The line is chosen first and x decides only within it. For stops at y -8 and -24 and a
        // point at y -10, the distance 2 beats 14, however near in x a stop on the second line is.
        // Equal distances keep the earlier stop.
        if (dy < nearestY || dx < nearestX) {
            nearestY = dy;
            nearestX = dx;
            nearest = i;
        }
    }
    return (*indices)[nearest];
}

}  // namespace Pelk
