// The input field's caret and selection highlight, drawn on a caret object
// beside the text, and the caret's blink.
#include <algorithm>
#include <cmath>

#include "Scripts/EngineApi/CanvasRenderer.h"
#include "Scripts/EngineApi/CanvasUI/LayoutElement.h"
#include "Scripts/EngineApi/CanvasUI/controls/InputField.h"
#include "Scripts/EngineApi/CanvasUI/controls/InputFieldSupport.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/TextGenerator.h"
#include "Scripts/EngineApi/Time.h"

namespace OrvaneEngine::CanvasUI {

using namespace InputFieldSupport;

namespace {

// The suffix of the caret object's name.
constexpr char16_t kCaretObjectSuffix[] = u" Input Caret";

// Reads the caret position the generator lists for an index counted from the start of the visible
// window. An index below zero or past the list gives (0, 0).
Vector2 CaretPositionAt(TextGenerator* generator, int32_t index)
{
    auto* characters = generator->get_characters();
    if (index < 0 || index >= characters->get_Count())
        return Vector2(0.0f, 0.0f);
    return (*characters)[index].cursorPos;
}

// Copies the model, so colour and texture coordinates carry over, and sets the position to the
// corner plus the rounding offset.
UIVertex HighlightVertex(const UIVertex& model, float x, float y, Vector2 offset)
{
    UIVertex vertex = model;
    vertex.position = Vector3(x + offset.x, y + offset.y, 0.0f);
    return vertex;
}

}  // namespace

void InputField::Rebuild(CanvasRebuildStage stage)
{
    if (stage == CanvasRebuildStage::LateBeforeRender)
        RebuildCaretGeometry();
}

// Queues the field, and the registry comes back through Rebuild. Blink skips this queue and calls
// RebuildCaretGeometry directly.
void InputField::MarkCaretGeometryDirty() { CanvasRebuildRegistry::RegisterForGraphicRebuild(this); }

// Collects quads in vertexScratch, hands the renderer an array of exactly that size and empties
// the list. FillCaretVertices only appends, so without the final Clear the old quads would be
// drawn again together with the new ones.
void InputField::RebuildCaretGeometry()
{
    if (!get_mobileInputHidden())
        return;
    // Made on the first build that finds a text component, because the caret's parent, material
    // and placement all come from it.
    if (!Object::op_Implicit(caretRenderer) && Object::op_Implicit(m_TextComponent))
        CreateCaretObject();
    if (!Object::op_Implicit(caretRenderer))
        return;
    FillCaretVertices(vertexScratch);
    const int32_t count = vertexScratch->get_Count();
    // An empty list is a normal result, for instance in the hidden half of a blink or after
    // editing ends. The renderer then gets zero vertices, which takes the earlier quads away.
    if (count > 0)
    {
        auto* copy = Array<UIVertex>::New(count);
        for (int32_t i = 0; i < count; ++i)
            (*copy)[static_cast<uintptr_t>(i)] = (*vertexScratch)[i];
        caretRenderer->SetVertices(copy, count);
    }
    else
        caretRenderer->SetVertices(static_cast<Array<UIVertex>*>(nullptr), 0);
    vertexScratch->Clear();
}

// The caret becomes a sibling of the text, not its child. With the same parent, local placement
// values can be copied from one to the other unchanged.
void InputField::CreateCaretObject()
{
    std::u16string name(get_gameObject()->get_name()->View());
    name.append(kCaretObjectSuffix);
    GameObject* caret = GameObject::New(ScriptString::NewUtf16(name.data(), static_cast<int32_t>(name.size())));
    caret->set_hideFlags(4);
    caret->get_transform()->SetParent(m_TextComponent->get_transform()->get_parent(), true);
    // Puts the caret ahead of the text in sibling order, so a canvas that draws in that order
    // paints the letters over the highlight.
    caret->get_transform()->SetAsFirstSibling();
    caret->set_layer(get_gameObject()->get_layer());
    caretTransform = caret->AddComponent<RectTransform>();
    caretRenderer = caret->AddComponent<CanvasRenderer>();
    caretRenderer->SetMaterial(m_TextComponent->get_defaultMaterial(), nullptr);
    caret->AddComponent<LayoutElement>()->set_optOut(true);
    CopyTextPlacementToCaret();
}

void InputField::CopyTextPlacementToCaret()
{
    if (!Object::op_Implicit(m_TextComponent) || !Object::op_Implicit(caretTransform))
        return;
    RectTransform* text = m_TextComponent->get_rectTransform();
    RectTransform* caret = caretTransform;
    // Comparing first spares the caret's transform any writes while the text stays put; a single
    // difference has all eight values copied.
    const bool differs = text->get_localPosition() != caret->get_localPosition() ||
                         text->get_localRotation() != caret->get_localRotation() ||
                         text->get_localScale() != caret->get_localScale() ||
                         text->get_anchorMin() != caret->get_anchorMin() ||
                         text->get_anchorMax() != caret->get_anchorMax() ||
                         text->get_anchoredPosition() != caret->get_anchoredPosition() ||
                         text->get_sizeDelta() != caret->get_sizeDelta() || text->get_pivot() != caret->get_pivot();
    if (!differs)
        return;
    caret->set_localPosition(text->get_localPosition());
    caret->set_localRotation(text->get_localRotation());
    caret->set_localScale(text->get_localScale());
    caret->set_anchorMin(text->get_anchorMin());
    caret->set_anchorMax(text->get_anchorMax());
    caret->set_anchoredPosition(text->get_anchoredPosition());
    caret->set_sizeDelta(text->get_sizeDelta());
    caret->set_pivot(text->get_pivot());
}

void InputField::FillCaretVertices(VertexList* vertices)
{
    // A caret object outlives a text component taken away since.
    if (!editing || !Object::op_Implicit(m_TextComponent))
        return;
    const Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    const Vector2 extents(rect.get_width(), rect.get_height());
    // The reference is the point of the rectangle that the alignment hangs on. A pivot of (0.5, 1)
    // gives the middle in x and the upper bound in y.
    const Vector2 pivot = Text::AlignmentPivot(m_TextComponent->get_alignment());
    const Vector2 reference(Mathf::Interpolate(rect.get_x(), rect.get_x() + rect.get_width(), pivot.x),
                            Mathf::Interpolate(rect.get_y(), rect.get_y() + rect.get_height(), pivot.y));
    const Vector2 rounded = m_TextComponent->SnapPointToPixel(reference);
    Vector2 offset(rounded.x - reference.x + extents.x * pivot.x, rounded.y - reference.y + extents.y * pivot.y);
    // Takes off the nearest whole number and leaves a fraction from -0.5 up to, but not including,
    // 0.5: 3.7 becomes 3.7 - floor(4.2) = -0.3, and 3.2 becomes 0.2.
    offset.x -= std::floor(offset.x + 0.5f);
    offset.y -= std::floor(offset.y + 0.5f);
    // A selection replaces the caret: the highlight is drawn whatever the blink state is.
    if (get_hasSelection())
        BuildSelectionQuads(vertices, offset);
    else
        BuildCaretQuad(vertices, offset);
}

float InputField::CaretHeight()
{
    if (m_TextComponent->get_bestFit())
        return static_cast<float>(m_TextComponent->get_drawGenerator()->get_fontSizeUsedForBestFit()) /
               PixelsPerUnit();
    return static_cast<float>(m_TextComponent->get_fontSize());
}

void InputField::BuildCaretQuad(VertexList* vertices, Vector2 offset)
{
    if (!caretVisible)
        return;
    if (caretVertices == nullptr)
        CreateCaretVertices();
    const float height = CaretHeight();
    // The generator holds the visible window, so the index is made relative to it: caret 12 with
    // visibleStart 10 is character 2. A caret before the window counts as 0.
    const int32_t k = std::max(0, Caret() - visibleStart);
    TextGenerator* generator = m_TextComponent->get_drawGenerator();
    if (generator == nullptr)
        return;
    // A caret past the laid-out characters sits at (0, 0); one at their end
    // reads the end position the generator lists after the last character.
    Vector2 start(0.0f, 0.0f);
    if (k == 0 || k <= generator->get_visibleCharCount())
        start = CaretPositionAt(generator, k);
    start.x /= PixelsPerUnit();
    const Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    start.x = std::min(start.x, rect.get_x() + rect.get_width());
    // One unit wide and reaching down from the caret position by the height, in the order lower
    // left, lower right, upper right, upper left.
    const float corners[4][2] = {{start.x, start.y - height},
                                 {start.x + 1.0f, start.y - height},
                                 {start.x + 1.0f, start.y},
                                 {start.x, start.y}};
    for (int i = 0; i < 4; ++i)
    {
        UIVertex& stored = (*caretVertices)[static_cast<uintptr_t>(i)];
        // The stored vertex keeps the bare corner; the rounding offset goes into the appended
        // copy.
        stored.position = Vector3(corners[i][0], corners[i][1], 0.0f);
        vertices->Add(HighlightVertex(stored, corners[i][0], corners[i][1], offset));
    }
    Input::set_compositionCursorPos(Vector2(start.x, static_cast<float>(Screen::get_height()) - start.y));
}

void InputField::CreateCaretVertices()
{
    caretVertices = Array<UIVertex>::New(4);
    for (int i = 0; i < 4; ++i)
    {
        UIVertex vertex = UIVertex::defaultVertex;
        vertex.color = Color32::op_Implicit(m_TextComponent->get_color());
        vertex.uv0 = Vector2(0.0f, 0.0f);
        (*caretVertices)[static_cast<uintptr_t>(i)] = vertex;
    }
}

void InputField::BuildSelectionQuads(VertexList* vertices, Vector2 offset)
{
    // The caret may be the higher or the lower end, depending on which way the selection was made,
    // so both are made relative to the window and then ordered.
    const int32_t a = std::max(0, Caret() - visibleStart);
    const int32_t b = std::max(0, Focus() - visibleStart);
    const int32_t low = std::min(a, b);
    const int32_t high = std::max(a, b);
    TextGenerator* generator = m_TextComponent->get_drawGenerator();
    int32_t line = LineOfCharacter(low, generator);
    // The height has three sources, each overriding the one before: the caret height, the label
    // generator's first line and, with best fit, the font size it chose.
    float height = CaretHeight();
    TextGenerator* label = LabelGenerator();
    if (label->get_lines()->get_Count() > 0)
        height = static_cast<float>((*label->get_lines())[0].height);
    if (m_TextComponent->get_bestFit())
        height = static_cast<float>(label->get_fontSizeUsedForBestFit());
    int32_t lineEnd = LineEnd(generator, line);
    UIVertex model = UIVertex::defaultVertex;
    model.uv0 = Vector2(0.0f, 0.0f);
    model.color = Color32::op_Implicit(m_SelectionColor);
    const float pixelsPerUnit = PixelsPerUnit();
    const Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    const int32_t visible = generator->get_visibleCharCount();
    int32_t startChar = low;
    for (int32_t c = low; c < high && c < visible; ++c)
    {
        // A quad closes where the selection or the line ends. With low 2, high 9 and a line end of
        // 5, c = 4 closes characters 2 to 4 and startChar becomes 5; if the next line ends at 12,
        // c = 8 closes 5 to 8.
        if (c + 1 != high && c + 1 != lineEnd)
            continue;
        const UICharInfo s = CharacterAt(generator, startChar);
        const UICharInfo e = CharacterAt(generator, c);
        const Vector2 startPos(s.cursorPos.x / pixelsPerUnit, s.cursorPos.y);
        Vector2 endPos((e.cursorPos.x + e.charWidth) / pixelsPerUnit, startPos.y - height / pixelsPerUnit);
        // An end position outside the rectangle, on either side, is put at its right edge.
        if (endPos.x > rect.get_x() + rect.get_width() || endPos.x < rect.get_x())
            endPos.x = rect.get_x() + rect.get_width();
        vertices->Add(HighlightVertex(model, startPos.x, endPos.y, offset));
        vertices->Add(HighlightVertex(model, endPos.x, endPos.y, offset));
        vertices->Add(HighlightVertex(model, endPos.x, startPos.y, offset));
        vertices->Add(HighlightVertex(model, startPos.x, startPos.y, offset));
        startChar = c + 1;
        ++line;
        lineEnd = LineEnd(generator, line);
    }
}

// ---- Blinking ----

void InputField::ShowCaret()
{
    if (!editing)
        return;
    caretVisible = true;
    // Restarting the phase places the caret at the beginning of its visible half, so it stays lit
    // just after the call.
    blinkStartTime = Time::get_unscaledTime();
    StartCaretBlink();
}

void InputField::StartCaretBlink()
{
    if (!editing)
        return;
    if (m_BlinkRate > 0.0f)
    {
        // One routine at a time is enough: a running one reads m_BlinkRate again on every pass and
        // so picks up a changed rate.
        if (blinkRoutine == nullptr)
            blinkRoutine = StartCoroutine(Blink());
    }
    else
        caretVisible = true;
}

IEnumerator InputField::Blink()
{
    caretVisible = true;
    // This yield keeps the clearing of blinkRoutine at the end from running in the same step that
    // starts the routine, ahead of the assignment in StartCaretBlink.
    co_yield nullptr;
    while (editing && m_BlinkRate > 0.0f)
    {
        const float period = 1.0f / m_BlinkRate;
        // Lit in the first half of a period: a rate of 1.7 gives about 0.588 s, so 0.294 s shown
        // and as long hidden. Unscaled time keeps the blink going when game time is paused.
        const bool visible = std::fmod(Time::get_unscaledTime() - blinkStartTime, period) < period * 0.5f;
        if (visible != caretVisible)
        {
            caretVisible = visible;
            RebuildCaretGeometry();
        }
        co_yield nullptr;
    }
    // With the handle cleared, StartCaretBlink can start a new routine later.
    blinkRoutine = nullptr;
}

}  // namespace OrvaneEngine::CanvasUI
