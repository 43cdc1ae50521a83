#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/GUI/TouchScreenKeyboard.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace Pelk {

class PelkTexture;
class UILabel;

// The toolkit's text input field: turns a UILabel into an editable line or
// box. The event camera's selection starts editing (OnSelect true); from the
// next frame's Update the field opens the on-screen keyboard (on the
// keyboard platforms) or switches text composition on, takes typed text
// through the character filter and maxChars, shows a blinking caret and a
// selection highlight (two texture widgets it adds under the label), keeps
// a clamped one-line label scrolled to the caret (drawOffset), and on
// submit runs submitCallbacks and stores the text under prefsKey. Without
// text and not being edited the label shows the placeholder (the label's
// own text at initialisation) in placeholderColor.
//
// Every stored text went through FilterText or InsertText: the filter and
// maxChars hold whatever the keyboard, the composition or a caller hands
// over. Change and submit callbacks never re-enter: while one runs
// (`submitting` set) a change notifies nothing and a submit runs no
// callbacks. A Secret field is never loaded from or stored to the
// preferences; an empty text deletes the key instead of storing "".
//
// A missing label makes initialisation, refresh and pointer handling do
// nothing. Main thread only: focused, submitting, keyboard and drawOffset
// are process-wide and assume one field edited at a time.
class UIInput : public OrvaneEngine::ScriptBehaviour {
public:
    using Color = OrvaneEngine::Color;
    using GameObject = OrvaneEngine::GameObject;
    using Vector2 = OrvaneEngine::Vector2;

    enum class ContentKind : int32_t { PlainText = 0, Autocorrected = 1, Secret = 2 };
    enum class ReturnAction : int32_t { ReturnAuto = 0, AlwaysSubmit = 1, AlwaysNewLine = 2 };
    enum class CharFilter : int32_t {
        AnyChar = 0, IntegerChars = 1, DecimalChars = 2, LettersAndDigits = 3, LowerCaseId = 4, PersonName = 5
    };

    // One character offered to a character callback: the text built so far,
    // the insertion index and the character. Each callee writes its answer
    // (the character to insert, 0 to drop it); callees run in subscription
    // order, so the last one's answer counts. The answer starts at 0.
    class CharQuery : public ScriptObject {
    public:
        ScriptString* text = nullptr;
        int32_t index = 0;
        char16_t added = 0;
        char16_t answer = 0;
    };
    class CharCallback : public DelegateType<CharCallback, CharQuery*> {};

    static constexpr const char* kComponentMenu = "Pelk/UI/Input Field";
    // Logged (with the field's object name) when a justified label is made left-aligned.
    static constexpr const char* kJustifiedWarning = "Pelk input field: a justified label cannot be edited, aligned left: ";
    // Stored texts write line breaks as this escape; a new line inserts kLineBreak.
    static constexpr const char* kLineBreakEscape = "\\n";
    static constexpr const char* kLineBreak = "\n";
    // On platform kReplacingPlatform a new text has kPlatformSequence replaced by kPlatformReplacement.
    static constexpr int32_t kReplacingPlatform = 22;
    static constexpr const char* kPlatformSequence = "\r\n";
    static constexpr const char* kPlatformReplacement = "\n";
    // The keyboard text of a hidden system field between keystrokes.
    static constexpr const char* kHiddenFieldMarker = "|";
    static constexpr char16_t kMask = u'*';
    // Shown for a Secret field whose bitmap font has no kMask glyph.
    static constexpr char16_t kFallbackMask = u'x';
    static constexpr const char* kCaretName = "Input Caret";
    static constexpr const char* kHighlightName = "Input Highlight";
    static constexpr char16_t kMinus = u'-';
    static constexpr char16_t kDecimalPoint = u'.';
    static constexpr char16_t kApostrophe = u'\'';
    static constexpr float kBlinkSeconds = 0.5f;

    // ---- Settings, in scene-data order ----
    UILabel* textLabel = nullptr;
    ContentKind contentKind = ContentKind::PlainText;
    ReturnAction returnKeyAction = ReturnAction::ReturnAuto;
    // The engine's on-screen keyboard type, passed through unchanged.
    int32_t keyboardLayout = 0;
    bool hideSystemField = false;
    bool selectAllOnFocus = true;
    CharFilter charFilter = CharFilter::AnyChar;
    // 0 or below: no limit.
    int32_t maxChars = 0;
    // Empty: the text is not stored.
    ScriptString* prefsKey;
    // Handed to a key-navigation component at Start (its down target).
    GameObject* tabTarget = nullptr;
    Color typingColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color caretTint{1.0f, 1.0f, 1.0f, 0.8f};
    Color selectionTint{1.0f, 223.0f / 255.0f, 141.0f / 255.0f, 0.5f};
    EventDelegate::List* submitCallbacks;
    EventDelegate::List* changeCallbacks;
    // When set, replaces the built-in character rules.
    CharCallback* charCallback = nullptr;
    // The field's text.
    ScriptString* storedText;

    // ---- Private state ----
    ScriptString* placeholderText;
    Color placeholderColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool needsInit = true;
    PivotPoint labelPivot = PivotPoint::Left;
    bool loadFromPrefs = true;
    // Selection ends in characters; equal: caret only.
    int32_t selStart = 0;
    int32_t selEnd = 0;
    PelkTexture* highlightWidget = nullptr;
    PelkTexture* caretWidget = nullptr;
    OrvaneEngine::Texture2D* whiteTexture = nullptr;
    float nextBlinkTime = 0.0f;
    float lastLabelAlpha = 1.0f;
    ScriptString* keyboardTextCache;
    // Frame of a pending editing start; -1: none.
    int32_t selectFrame = -1;

    // ---- Process-wide state ----
    // The field whose callbacks are running; null otherwise.
    static UIInput* submitting;
    // The field being edited; null otherwise.
    static UIInput* focused;
    // Leading characters scrolled out of a clamped one-line label.
    static int32_t drawOffset;
    static ScriptString* lastComposition;
    static OrvaneEngine::TouchScreenKeyboard* keyboard;
    static bool waitingForKeyboard;

    UIInput();

    // ---- Properties ----
    // Initialises from the label when needed, then the stored text.
    ScriptString* get_value();
    // Filters and stores the text; the same text again does nothing.
    void set_value(ScriptString* value);
    bool get_isSelected() { return focused == this; }
    // True selects the object through the event camera; false deselects
    // it when this field is the one being edited.
    void set_isSelected(bool value);
    ScriptString* get_placeholderText();
    void set_placeholderText(ScriptString* value);
    // While editing without a keyboard, or with its system field hidden:
    // selEnd; otherwise the text length.
    int32_t get_caretIndex();
    void set_caretIndex(int32_t value);
    int32_t get_selectionStartIndex();
    void set_selectionStartIndex(int32_t value);
    int32_t get_selectionEndIndex() { return get_caretIndex(); }
    void set_selectionEndIndex(int32_t value) { set_caretIndex(value); }
    // Null before the first refresh while editing.
    PelkTexture* get_caretWidget() { return caretWidget; }
    // Older names of value and isSelected.
    ScriptString* get_text() { return get_value(); }
    void set_text(ScriptString* value) { set_value(value); }
    bool get_selected() { return get_isSelected(); }
    void set_selected(bool value) { set_isSelected(value); }

    // ---- Operations ----
    // hideSystemField on a one-line label of a field that is not Secret.
    bool HidesSystemField();
    // Each character through the callback or the rules against the result
    // built so far, then cut to maxChars. Null or empty gives "".
    ScriptString* FilterText(ScriptString* text);
    // The character to insert at the index of the text, or 0 to drop it
    // (the rules of charFilter; unchanged while disabled or for AnyChar).
    char16_t FilterChar(ScriptString* text, int32_t index, char16_t c);
    // Replaces the selection with the text (backspaces delete), filtered
    // and within maxChars; the caret ends after the insert.
    void InsertText(ScriptString* text);
    ScriptString* TextBeforeSelection();
    ScriptString* TextAfterSelection();
    ScriptString* SelectedText();
    // Runs submitCallbacks (unless a callback is running already), then
    // stores the text. Only while the component is active.
    void SubmitText();
    void StoreValue();
    void LoadFromPrefs();
    void Unfocus() { set_isSelected(false); }

    // ---- Engine and event-camera messages ----
    void Start();
    void Update();
    void OnDisable();
    void OnSelect(bool selected);
    void OnPress(bool pressed);
    void OnDrag(Vector2 delta);

private:
    void InitIfNeeded();
    // Takes the placeholder, colour and pivot from the label.
    void Init();
    void NotifyChange();
    // Deletes the selection, else the character before the caret.
    void Backspace();
    void StoreToPrefs(ScriptString* text);
    // Stores an inserted text as it is: label, change notification.
    void StoreInserted(ScriptString* text);
    void BeginEditing();
    void EndEditing();
    // The editing start one frame after the selection.
    void StartEditingNow();
    void OpenKeyboard();
    void StartComposition();
    // Update with a keyboard open; true when editing ended.
    bool ReadKeyboard();
    void ReadComposition();
    void BlinkCaret();
    void HandleReturn();
    bool KeyboardShowsSystemField();
    // One end of the selection (selStart or selEnd) set while editing
    // without a visible system field, then the label refreshed.
    void PlaceSelectionEnd(int32_t& end, int32_t value);

    // ---- Label refresh ----
    void RefreshLabel();
    // drawOffset back to 0, unless another field is being edited.
    void ResetDrawOffset();
    // The mask or the stored text, with the composition at the caret while
    // editing; k receives the caret's place in it.
    ScriptString* ShownText(ScriptString* composition, int32_t& k);
    // Scrolls a clamped one-line label to the caret: drawOffset and the
    // alignment; the shown text less the scrolled-out characters.
    ScriptString* ScrollClamped(ScriptString* shown, int32_t k);
    // The label's pivot on the left (x 0) or right (x 1) at labelPivot's row.
    void AlignLabel(float x);
    void RestoreLabelPivot();
    void ShowCaret();
    void HideCaret();
    void FreeWhiteTexture();
    // The widget made under the label, or the existing one brought up to date.
    PelkTexture* PrepareWidget(PelkTexture* w, const char* name);
    // kMask, or kFallbackMask when the label's bitmap font lacks it.
    char16_t MaskCharacter();
    // The character under the event camera's pointer; 0 without a hit.
    int32_t CharacterUnderPointer();
    // Pointer messages edit the selection.
    bool PointerEditing();
};

}  // namespace Pelk
