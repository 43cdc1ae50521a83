// The input field's label: what its text component shows, the window of
// characters that fits, and the hit testing that turns points into indices.
// Every read of a generator's character and line lists is checked: an index
// past a list reads as position (0, 0), line 0.
#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/CanvasUI/controls/InputField.h"
#include "Scripts/EngineApi/CanvasUI/controls/InputFieldSupport.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Plane.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/TextGenerator.h"

namespace OrvaneEngine::CanvasUI {

using namespace InputFieldSupport;

namespace {

// The shown text is built here; its capacity is kept between refreshes.
std::u16string& ShownScratch()
{
    // One buffer serves every input field, so its text holds only until the next refresh that
    // builds a shown text.
    static std::u16string shown;
    return shown;
}

}  // namespace

// Made on first use and then kept. It lays out the full text, while the text component's own
// generator holds only the window cut from it, so indices from the two differ once the window
// starts past 0.
TextGenerator* InputField::LabelGenerator()
{
    if (labelGenerator == nullptr)
        labelGenerator = TextGenerator::New();
    return labelGenerator;
}

// Falls back to 1 without a text component, so sizes divided by it stay unchanged.
float InputField::PixelsPerUnit()
{
    return Object::op_Implicit(m_TextComponent) ? m_TextComponent->get_generatorPixelsPerUnit() : 1.0f;
}

// Builds the full display text, lays it out, lets KeepCaretInView move the window, then hands the
// cut-out part to the text component. A refresh that arrives while Generate runs returns at once,
// because suppressLabelRefresh is set around that call.
void InputField::RefreshLabel()
{
    if (!Object::op_Implicit(m_TextComponent) || !Object::op_Implicit(m_TextComponent->get_font()) ||
        suppressLabelRefresh)
        return;
    ScriptString* read = get_text();
    const std::u16string_view stored = ViewOf(read);
    const std::u16string_view composition = ViewOf(Input::get_compositionString());
    // An open composition counts as content, so the placeholder hides before anything is stored.
    const bool empty = stored.empty() && composition.empty();
    if (Object::op_Implicit(m_Placeholder))
        m_Placeholder->set_enabled(empty);
    // Outside editing the window goes back to the start of the text; KeepCaretInView below then
    // narrows it to what fits.
    if (!editing)
    {
        visibleStart = 0;
        visibleEnd = static_cast<int32_t>(ViewOf(m_Text).size());
    }
    // The displayed text is the text itself unless a composition is merged
    // in or the field is masked; only then is a text of its own made (or the
    // generator's last one reused when it reads the same).
    ScriptString* full = read;
    if (!composition.empty() || m_InputType == InputTextKind::Masked)
    {
        std::u16string& shown = ShownScratch();
        // The composition goes in at the anchor, clamped because substr throws on a start past the
        // end. With "hello", anchor 2 and composition "XY" the result is "heXYllo".
        const size_t at = static_cast<size_t>(std::clamp(anchorIndex, 0, static_cast<int32_t>(stored.size())));
        shown.assign(stored.substr(0, at));
        shown.append(composition);
        shown.append(stored.substr(at));
        // Masking comes after the merge, so the composition is masked too: "heXYllo" becomes seven
        // mask characters.
        if (m_InputType == InputTextKind::Masked)
            shown.assign(shown.size(), m_AsteriskChar);
        ScriptString* last = LabelGenerator()->m_LastString;
        full = last != nullptr && ViewOf(last) == std::u16string_view(shown)
                   ? last
                   : ScriptString::NewUtf16(shown.data(), static_cast<int32_t>(shown.size()));
    }
    std::u16string_view window = ViewOf(full);
    if (!empty)
    {
        const Rect area = m_TextComponent->get_rectTransform()->get_rect();
        TextLayoutSettings settings =
            m_TextComponent->GetGenerationSettings(Vector2(area.get_width(), area.get_height()));
        settings.allowOutOfBounds = true;
        suppressLabelRefresh = true;
        LabelGenerator()->Generate(full, settings);
        suppressLabelRefresh = false;
        // The layout includes the composition, so the caret's index moves on by its length: focus
        // 2 with two composed characters gives 4.
        const int32_t focus = focusIndex + static_cast<int32_t>(composition.size());
        KeepCaretInView(LabelGenerator(), focus, visibleStart, visibleEnd);
        const int32_t length = static_cast<int32_t>(window.size());
        // The window can lie past a text that has shrunk. With length 3, start 5 and end 8, both
        // become 3 and the view is empty. Start is clamped first because it is the lower bound for
        // end.
        const int32_t start = std::clamp(visibleStart, 0, length);
        const int32_t end = std::clamp(std::min(visibleEnd, length), start, length);
        window = window.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        ShowCaret();
    }
    // The text component gets a new text only when what it shows changes.
    if (ViewOf(m_TextComponent->get_text()) != window)
        m_TextComponent->set_text(NewText(window));
    // Runs even when the shown text stayed the same, since the caret may have moved within it.
    MarkCaretGeometryDirty();
}

// Moves [start, end) so that it holds the position, using the sizes in the generator's last
// layout; Generate must therefore run first. Sizes are compared in the generator's own units,
// without dividing by pixels per unit.
void InputField::KeepCaretInView(TextGenerator* generator, int32_t position, int32_t& start, int32_t& end)
{
    const Rect extents = generator->get_rectExtents();
    const int32_t visible = generator->get_visibleCharCount();
    if (!get_isMultiLine())
    {
        float width = extents.get_width();
        if (position >= end)
        {
            // The caret has reached or passed the end, so the window ends at it and is filled
            // backwards. With width 30, characters 10 wide and position 8, characters 7, 6 and 5
            // use up the width and 4 overflows, giving [5, 8).
            end = std::min(position, visible);
            start = 0;
            for (int32_t i = end - 1; i >= 0; --i)
            {
                width -= CharacterAt(generator, i).charWidth;
                if (width < 0.0f)
                {
                    start = i + 1;
                    break;
                }
            }
        }
        else
        {
            if (position < start)
                start = position;
            // The start is settled, so the window is filled forwards. With width 30, characters 10
            // wide and start 2, character 5 overflows and the window is [2, 5).
            end = visible;
            for (int32_t i = start; i < visible; ++i)
            {
                width -= CharacterAt(generator, i).charWidth;
                if (width < 0.0f)
                {
                    end = i;
                    break;
                }
            }
        }
        return;
    }
    int32_t height = static_cast<int32_t>(extents.get_height());
    const int32_t lineCount = generator->get_lines()->get_Count();
    const int32_t caretLine = LineOfCharacter(position, generator);
    if (position >= end)
    {
        // The caret's line becomes the last one shown, and lines above it are added while their
        // height fits.
        end = LineEnd(generator, caretLine);
        for (int32_t i = caretLine; i >= 0 && i < lineCount; --i)
        {
            height -= LineAt(generator, i).height;
            if (height < 0)
                break;
            start = LineStart(generator, i);
        }
        return;
    }
    if (position < start)
        start = LineStart(generator, caretLine);
    int32_t firstLine = LineOfCharacter(start, generator);
    int32_t lastLine = firstLine;
    end = LineEnd(generator, lastLine);
    height -= LineAt(generator, lastLine).height;
    for (;;)
    {
        if (lastLine < lineCount - 1)
        {
            const int32_t below = LineAt(generator, lastLine + 1).height;
            if (height < below)
                break;
            ++lastLine;
            end = LineEnd(generator, lastLine);
            height -= below;
        }
        else if (firstLine > 0)
        {
            const int32_t above = LineAt(generator, firstLine - 1).height;
            if (height < above)
                break;
            --firstLine;
            start = LineStart(generator, firstLine);
            height -= above;
        }
        else
            break;
    }
}

int32_t InputField::LineOfCharacter(int32_t index, TextGenerator* generator)
{
    if (!get_isMultiLine())
        return 0;
    const int32_t lineCount = generator->get_lines()->get_Count();
    for (int32_t i = 0; i < lineCount - 1; ++i)
        if (LineAt(generator, i + 1).startCharIdx > index)
            return i;
    return std::max(lineCount - 1, 0);
}

int32_t InputField::LineStart(TextGenerator* generator, int32_t line)
{
    const int32_t lineCount = generator->get_lines()->get_Count();
    return LineAt(generator, std::clamp(line, 0, std::max(lineCount - 1, 0))).startCharIdx;
}

int32_t InputField::LineEnd(TextGenerator* generator, int32_t line)
{
    line = std::max(line, 0);
    if (line + 1 < generator->get_lines()->get_Count())
        return LineAt(generator, line + 1).startCharIdx;
    return generator->get_visibleCharCount();
}

// Needs a text component. Without a canvas the point comes back unchanged, and without a camera,
// where one is needed, the result is (0, 0).
Vector2 InputField::ScreenToTextLocal(Vector2 screenPoint)
{
    Canvas* canvas = m_TextComponent->get_canvas();
    if (!Object::op_Implicit(canvas))
        return screenPoint;
    Transform* textTransform = m_TextComponent->get_transform();
    if (canvas->get_renderMode() == 0)
    {
        const Vector3 local = textTransform->InverseTransformPoint(Vector3(screenPoint.x, screenPoint.y, 0.0f));
        return Vector2(local.x, local.y);
    }
    Camera* camera = canvas->get_worldCamera();
    if (!Object::op_Implicit(camera))
        return Vector2(0.0f, 0.0f);
    const Ray ray = camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    // The text lies in the plane through its position with its forward direction as normal; the
    // ray's point on that plane is what becomes local.
    const Plane plane(textTransform->get_forwardDirection(), textTransform->get_position());
    float distance = 0.0f;
    plane.Raycast(ray, distance);
    const Vector3 local = textTransform->InverseTransformPoint(ray.GetPoint(distance));
    return Vector2(local.x, local.y);
}

// Gives -1 above the rect and the line count below the last line, so callers can tell both from a
// real line.
int32_t InputField::LineAtLocalY(Vector2 localPoint, TextGenerator* generator)
{
    if (!get_isMultiLine())
        return 0;
    const Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    float top = rect.get_y() + rect.get_height();
    if (localPoint.y > top)
        return -1;
    const float pixelsPerUnit = PixelsPerUnit();
    const int32_t lineCount = generator->get_lines()->get_Count();
    for (int32_t i = 0; i < lineCount; ++i)
    {
        const float height = static_cast<float>(LineAt(generator, i).height) / pixelsPerUnit;
        if (localPoint.y <= top && localPoint.y > top - height)
            return i;
        top -= height;
    }
    return lineCount;
}

// The index counts within the text drawn by the component, not within the full text. Points above
// the text give 0, points below it the visible count.
int32_t InputField::CharacterIndexAtLocalPoint(Vector2 localPoint)
{
    TextGenerator* generator = m_TextComponent->get_drawGenerator();
    const int32_t lineCount = generator->get_lines()->get_Count();
    if (lineCount == 0)
        return 0;
    const int32_t line = LineAtLocalY(localPoint, generator);
    if (line < 0)
        return 0;
    const int32_t visible = generator->get_visibleCharCount();
    if (line >= lineCount)
        return visible;
    const float pixelsPerUnit = PixelsPerUnit();
    const int32_t lineEnd = LineEnd(generator, line);
    for (int32_t i = LineAt(generator, line).startCharIdx; i < lineEnd && i < visible; ++i)
    {
        const UICharInfo character = CharacterAt(generator, i);
        const float x = character.cursorPos.x / pixelsPerUnit;
        const float toStart = localPoint.x - x;
        const float toEnd = x + character.charWidth / pixelsPerUnit - localPoint.x;
        // The nearer edge decides, and a tie goes to the far side. For a character at x 10 with
        // width 8, a point at 13 gives its index, while 14 moves on to the next.
        if (toStart < toEnd)
            return i;
    }
    return lineEnd;
}

}  // namespace OrvaneEngine::CanvasUI
