#pragma once

#include <cstdint>
#include <string>

#include "ScriptRuntime/ScriptCoroutine.h"
#include "Scripts/EngineApi/CanvasUI/controls/Selectable.h"
#include "Scripts/EngineApi/CanvasUI/graphics/ICanvasRebuildable.h"
#include "Scripts/EngineApi/GUI/TouchScreenKeyboardType.h"
#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/EngineApi/ScriptEvent.h"
#include "Scripts/EngineApi/UIVertex.h"

namespace OrvaneEngine {
class CanvasRenderer;
class Coroutine;
class Event;
class TextGenerator;
class TouchScreenKeyboard;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

class Text;

// What a field holds; each kind but Individual imposes its line mode, text
// kind, keyboard and character rule.
enum class InputContentKind : int32_t {
    FreeText = 0,
    CorrectedText = 1,
    WholeNumber = 2,
    FractionalNumber = 3,
    LettersAndDigits = 4,
    PersonName = 5,
    MailAddress = 6,
    MaskedText = 7,
    MaskedDigits = 8,
    Individual = 9,
};
// One line; several lines where a typed line break ends editing; several
// lines where return inserts a line break.
enum class InputLineMode : int32_t { OneLine = 0, ManyLinesSubmit = 1, ManyLinesNewline = 2 };
// Plain, corrected by the on-screen keyboard, or shown masked (and typed on
// a secure keyboard).
enum class InputTextKind : int32_t { Plain = 0, AutoCorrect = 1, Masked = 2 };
// The rule a typed character passes.
enum class InputCharacterRule : int32_t {
    AnyCharacter = 0,
    IntegerChars = 1,
    DecimalChars = 2,
    LettersDigits = 3,
    NameChars = 4,
    MailChars = 5,
};
// What handling one key leaves the edit in.
enum class KeyOutcome : int32_t { ContinueEditing = 0, FinishEditing = 1 };

// Told the text so far, the index a character would go to and the character;
// answers the character to use, or 0 to refuse it. Set from code (it is not
// stored with the field).
class InputCharacterValidator : public ScriptObject {
public:
    using Handler = char16_t (*)(ScriptString* text, int32_t index, char16_t character);
    static InputCharacterValidator* New(Handler handler);
    char16_t Invoke(ScriptString* text, int32_t index, char16_t character) { return m_Handler(text, index, character); }

private:
    Handler m_Handler = nullptr;
};

// The text entry control ("UI/Input Field"). It shows its text through a
// Text the designer assigns, cut to the window of characters that fits and
// scrolled to keep the selection's focus end in view, and draws its caret
// and selection highlight on a caret object of its own beside that text.
// On this platform text arrives from the on-screen keyboard, read every late
// update while editing; queued GUI key events move the caret, delete, copy,
// cut and end the edit. A press or a select starts editing at the next late
// update; deselecting, the keyboard finishing, return or escape end it.
//
// Indices: anchorIndex (the caret) and focusIndex are the selection's ends
// in the stored text, kept within it; the effective ones add the length of
// a pending input-method composition.
class InputField : public Selectable, public ICanvasRebuildable {
public:
    class EditEndedEvent : public ScriptEvent<ScriptString*> {};
    class TextChangedEvent : public ScriptEvent<ScriptString*> {};
    using VertexList = System::Collections::Generic::List<UIVertex>;

    InputField();

    // ---- Configuration (each stores only a changed value) ----
    Text* get_textComponent() const { return m_TextComponent; }
    void set_textComponent(Text* value);
    CanvasGraphic* get_placeholder() const { return m_Placeholder; }
    void set_placeholder(CanvasGraphic* value);
    InputContentKind get_contentKind() const { return m_ContentKind; }
    // Imposes the kind's settings.
    void set_contentKind(InputContentKind value);
    InputLineMode get_lineMode() const { return m_LineMode; }
    // A kind other than free, corrected or individual becomes individual.
    void set_lineMode(InputLineMode value);
    InputTextKind get_inputType() const { return m_InputType; }
    void set_inputType(InputTextKind value);
    TouchScreenKeyboardType get_keyboardType() const { return m_KeyboardType; }
    void set_keyboardType(TouchScreenKeyboardType value);
    InputCharacterRule get_validation() const { return m_Validation; }
    // These three make any kind but individual individual.
    void set_validation(InputCharacterRule value);
    char16_t get_asteriskChar() const { return m_AsteriskChar; }
    void set_asteriskChar(char16_t value);
    // 0 or less: no limit.
    int32_t get_characterLimit() const { return m_CharacterLimit; }
    void set_characterLimit(int32_t value);
    bool get_hideMobileInput() const { return m_HideMobileInput; }
    void set_hideMobileInput(bool value);
    // The stored flag on the platforms that show a keyboard input line,
    // else true.
    bool get_mobileInputHidden() const;
    void set_mobileInputHidden(bool value) { set_hideMobileInput(value); }
    Color get_selectionColor() const { return m_SelectionColor; }
    void set_selectionColor(Color value);
    float get_blinkRate() const { return m_BlinkRate; }
    // Restarts blinking while editing.
    void set_blinkRate(float value);
    EditEndedEvent* get_onEditingEnded() const { return m_OnEditingEnded; }
    void set_onEditingEnded(EditEndedEvent* value);
    TextChangedEvent* get_onValueChange() const { return m_OnValueChange; }
    void set_onValueChange(TextChangedEvent* value);
    InputCharacterValidator* get_onValidateInput() const { return m_OnValidateInput; }
    void set_onValidateInput(InputCharacterValidator* value);

    // The keyboard's text while it drives this selected field, else the
    // stored text.
    ScriptString* get_text();
    // Stores a different text (not validated, not cut to the limit), clamps
    // both indices, sends the value-changed event and refreshes the label.
    void set_text(ScriptString* value);

    bool get_isEditing() const { return editing; }
    bool get_editCancelled() const { return cancelled; }
    bool get_isMultiLine() const { return m_LineMode != InputLineMode::OneLine; }
    bool get_hasSelection();
    // The effective focus; writing moves both ends.
    int32_t get_caretIndex();
    void set_caretIndex(int32_t value);
    // The effective ends; writes are ignored while a composition is pending.
    int32_t get_selectionAnchor();
    void set_selectionAnchor(int32_t value);
    int32_t get_selectionFocus();
    void set_selectionFocus(int32_t value);
    int32_t get_visibleStart() const { return visibleStart; }
    int32_t get_visibleEnd() const { return visibleEnd; }

    // The system copy buffer.
    static ScriptString* get_pasteboardText();
    static void set_pasteboardText(ScriptString* value);
    static TouchScreenKeyboard* get_sharedKeyboard() { return s_SharedKeyboard; }

    // ---- Editing ----
    // Starts editing at the next late update (with a text component and
    // font, active and interactable).
    void BeginEditing();
    void EndEditing();
    void SelectAllText();
    void MoveToTextStart(bool extend);
    void MoveToTextEnd(bool extend);
    // One key press as the selected tick handles it, without the label
    // refresh or the end of editing its outcome may ask for.
    KeyOutcome HandleKeyEvent(Event* keyEvent);
    // Typed or pasted input at the caret: nothing where the on-screen
    // keyboard is supported.
    void AppendText(ScriptString* input);
    void AppendCharacter(char16_t character);
    // The character rule of `validation` for a character going to the index
    // of the text: the character to use, or 0.
    char16_t ValidateCharacter(ScriptString* text, int32_t index, char16_t character);
    bool IsTypeableCharacter(char16_t character);
    // The edit primitives the keys use. Inserting replaces the selection
    // first, then stops at the limit; the deletions send the value-changed
    // event and refresh the label unless there was nothing to delete.
    void InsertCharacter(char16_t character);
    void Backspace();
    void DeleteForward();
    void DeleteSelection();
    ScriptString* SelectedText();
    // Caret moves: with `extend` only the focus moves; by word to the next
    // or previous word start, up and down by line (to the edge on the first
    // or last line).
    void MoveLeft(bool extend, bool byWord);
    void MoveRight(bool extend, bool byWord);
    void MoveUp(bool extend, bool toEdge);
    void MoveDown(bool extend, bool toEdge);

    // ---- The label ----
    // What the text component shows: the text with the composition merged
    // in, masked, cut to the visible window.
    void RefreshLabel();
    // A screen point in the text component's local space.
    Vector2 ScreenToTextLocal(Vector2 screenPoint);
    // The index, relative to the visible window, nearest to a local point.
    int32_t CharacterIndexAtLocalPoint(Vector2 localPoint);

    // ---- The caret ----
    void MarkCaretGeometryDirty();
    void RebuildCaretGeometry();
    void ShowCaret();
    bool get_caretVisible() const { return caretVisible; }
    CanvasRenderer* get_caretRenderer() const { return caretRenderer; }

    // ---- Events ----
    void OnPointerClick(PointerEventInfo* eventData);
    void OnSubmit(UIEventData* eventData);
    void OnSelectedTick(UIEventData* eventData);
    void OnDragStart(PointerEventInfo* eventData);
    void OnDragMove(PointerEventInfo* eventData);
    void OnDragEnd(PointerEventInfo* eventData);

    // The rebuildable's face: the caret geometry in the late stage.
    void Rebuild(CanvasRebuildStage stage);
    Transform* GetTransform() { return get_transform(); }
    bool IsDestroyed() { return CanvasBehaviour::IsDestroyed(); }

    void OnEnable();
    void OnDisable();
    void LateUpdate();

    // Persisted.
    Text* m_TextComponent = nullptr;
    CanvasGraphic* m_Placeholder = nullptr;
    InputContentKind m_ContentKind = InputContentKind::FreeText;
    InputTextKind m_InputType = InputTextKind::Plain;
    char16_t m_AsteriskChar = u'*';
    TouchScreenKeyboardType m_KeyboardType = TouchScreenKeyboardType::Default;
    InputLineMode m_LineMode = InputLineMode::OneLine;
    bool m_HideMobileInput = false;
    InputCharacterRule m_Validation = InputCharacterRule::AnyCharacter;
    int32_t m_CharacterLimit = 0;
    EditEndedEvent* m_OnEditingEnded;
    TextChangedEvent* m_OnValueChange;
    InputCharacterValidator* m_OnValidateInput = nullptr;
    Color m_SelectionColor;
    ScriptString* m_Text;
    float m_BlinkRate = 1.7f;

private:
    ORVANE_SCRIPT_ACCESS;
    static const Selectable::Operations kOperations;
    static const ICanvasRebuildable::Operations kRebuildOperations;

    // Selectable overrides.
    static void Selected(Selectable* self, UIEventData* eventData);
    static void Deselected(Selectable* self, UIEventData* eventData);
    static void PointerPress(Selectable* self, PointerEventInfo* eventData);
    static void VisualState(Selectable* self, SelectionState state, bool instant);

    // Life cycle.
    bool KeyboardSupported() const;
    void ApplyContentKind();
    void StartEditing();
    void ReadKeyboard();
    void SendValueChanged();
    void SendEditingEnded();

    // Indices.
    int32_t CompositionLength() const;
    int32_t TextLength();
    int32_t Clamped(int32_t index);
    int32_t Caret() { return anchorIndex + CompositionLength(); }
    int32_t Focus() { return focusIndex + CompositionLength(); }
    void SetCaret(int32_t index) { anchorIndex = Clamped(index); }
    void SetFocus(int32_t index) { focusIndex = Clamped(index); }
    void ClampIndices();

    // Editing primitives.
    void StoreText(const std::u16string& text);
    int32_t NextWordStart();
    int32_t PreviousWordStart();
    int32_t LineUpFrom(int32_t position, bool toFirst);
    int32_t LineDownFrom(int32_t position, bool toLast);
    char16_t ApplyRule(std::u16string_view text, int32_t index, char16_t character);
    bool PointerUsable(PointerEventInfo* eventData);
    IEnumerator DragOutside(PointerEventInfo* eventData);

    // The label and its window.
    TextGenerator* LabelGenerator();
    float PixelsPerUnit();
    void KeepCaretInView(TextGenerator* generator, int32_t position, int32_t& start, int32_t& end);
    int32_t LineOfCharacter(int32_t index, TextGenerator* generator);
    static int32_t LineStart(TextGenerator* generator, int32_t line);
    static int32_t LineEnd(TextGenerator* generator, int32_t line);
    int32_t LineAtLocalY(Vector2 localPoint, TextGenerator* generator);

    // The caret and the highlight.
    void CreateCaretObject();
    void CopyTextPlacementToCaret();
    void FillCaretVertices(VertexList* vertices);
    void BuildCaretQuad(VertexList* vertices, Vector2 offset);
    void BuildSelectionQuads(VertexList* vertices, Vector2 offset);
    void CreateCaretVertices();
    float CaretHeight();
    void StartCaretBlink();
    IEnumerator Blink();
    void OnTextVerticesDirty();
    void OnTextLabelDirty();

    int32_t anchorIndex = 0;
    int32_t focusIndex = 0;
    RectTransform* caretTransform = nullptr;
    CanvasRenderer* caretRenderer = nullptr;
    Array<UIVertex>* caretVertices = nullptr;
    VertexList* vertexScratch;
    TextGenerator* labelGenerator = nullptr;
    bool suppressLabelRefresh = false;
    bool editing = false;
    bool activateNextUpdate = false;
    bool dragActive = false;
    bool dragOutside = false;
    bool caretVisible = false;
    Coroutine* blinkRoutine = nullptr;
    Coroutine* dragRoutine = nullptr;
    float blinkStartTime = 0.0f;
    int32_t visibleStart = 0;
    int32_t visibleEnd = 0;
    ScriptString* textBeforeEdit;
    bool cancelled = false;
    bool focusTransitionDone = false;
    Event* keyEvent;
    // The two handlers registered with the text component while enabled.
    EventAction<>* caretDirtyHandler = nullptr;
    EventAction<>* labelDirtyHandler = nullptr;

    static TouchScreenKeyboard* s_SharedKeyboard;
};

}  // namespace OrvaneEngine::CanvasUI
