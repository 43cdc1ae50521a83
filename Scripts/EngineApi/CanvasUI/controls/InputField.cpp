/*
 * Runs an input field's edit from request to end and keeps its text, selection ends and label in
 * step. BeginEditing and OnSubmit only raise a flag; the next LateUpdate calls StartEditing, which
 * opens the shared touch keyboard on handheld platforms or else turns on IME composition and
 * selects the text. While a handheld edit runs, LateUpdate polls the keyboard and ReadKeyboard
 * filters what was typed. Deselecting or disabling the field leads to EndEditing, which puts the
 * old text back after a cancel and fires the editing-ended event.
 */
#include "Scripts/EngineApi/CanvasUI/controls/InputField.h"

#include <algorithm>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/CanvasRenderer.h"
#include "Scripts/EngineApi/CanvasUI/controls/ConstructedObject.h"
#include "Scripts/EngineApi/CanvasUI/controls/InputFieldSupport.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventReceivers.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/GUI/TouchScreenKeyboard.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/IMECompositionMode.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/PropertyUpdate.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/TextGenerator.h"

namespace OrvaneEngine::CanvasUI {

using namespace InputFieldSupport;

// Selectable reaches this class through function pointers, so each target takes a Selectable* and
// casts it back. Entries not assigned here keep the defaults of Selectable::Operations.
const Selectable::Operations InputField::kOperations = [] {
    Selectable::Operations operations;
    operations.applyVisualState = &InputField::VisualState;
    operations.onPointerPress = &InputField::PointerPress;
    operations.onSelected = &InputField::Selected;
    operations.onDeselected = &InputField::Deselected;
    return operations;
}();

// Filled by position: rebuild, transform, destroyed check. The order must follow the members of
// ICanvasRebuildable::Operations.
const ICanvasRebuildable::Operations InputField::kRebuildOperations = {
    [](ICanvasRebuildable* self, CanvasRebuildStage stage) { static_cast<InputField*>(self)->Rebuild(stage); },
    [](ICanvasRebuildable* self) { return static_cast<InputField*>(self)->GetTransform(); },
    [](ICanvasRebuildable* self) { return static_cast<InputField*>(self)->IsDestroyed(); }};

// One keyboard for all input fields, replaced whenever an edit starts on a handheld platform. Its
// text therefore belongs to the field being edited, not to whichever field asks.
TouchScreenKeyboard* InputField::s_SharedKeyboard = nullptr;

InputCharacterValidator* InputCharacterValidator::New(Handler handler)
{
    auto* validator = NewScriptObject<InputCharacterValidator>();
    validator->m_Handler = handler;
    return validator;
}

InputField::InputField()
    : Selectable(kOperations),
      ICanvasRebuildable(kRebuildOperations, this),
      m_OnEditingEnded(NewConstructedObject<EditEndedEvent>()),
      m_OnValueChange(NewConstructedObject<TextChangedEvent>()),
      m_SelectionColor(168.0f / 255.0f, 206.0f / 255.0f, 255.0f / 255.0f, 192.0f / 255.0f),
      m_Text(NewText(u"")),
      vertexScratch(NewScriptObject<VertexList>()),
      textBeforeEdit(NewText(u"")),
      keyEvent(NewConstructedObject<Event>())
{
}

// ---- Configuration ----

void InputField::set_textComponent(Text* value) { PropertyUpdate::SetReference(m_TextComponent, value); }

void InputField::set_placeholder(CanvasGraphic* value) { PropertyUpdate::SetReference(m_Placeholder, value); }

void InputField::set_contentKind(InputContentKind value)
{
    if (PropertyUpdate::SetValue(m_ContentKind, value))
        ApplyContentKind();
}

void InputField::ApplyContentKind()
{
    using Keyboard = TouchScreenKeyboardType;
    // What a content kind dictates. A false oneLine means that the line mode is left alone, not
    // that several lines are forced.
    struct Imposed {
        bool oneLine;
        InputTextKind inputType;
        Keyboard keyboard;
        InputCharacterRule rule;
    };
    Imposed imposed{};
    switch (m_ContentKind)
    {
    case InputContentKind::FreeText:
        imposed = {false, InputTextKind::Plain, Keyboard::Default, InputCharacterRule::AnyCharacter};
        break;
    case InputContentKind::CorrectedText:
        imposed = {false, InputTextKind::AutoCorrect, Keyboard::Default, InputCharacterRule::AnyCharacter};
        break;
    case InputContentKind::WholeNumber:
        imposed = {true, InputTextKind::Plain, Keyboard::NumberPad, InputCharacterRule::IntegerChars};
        break;
    case InputContentKind::FractionalNumber:
        imposed = {true, InputTextKind::Plain, Keyboard::NumbersAndPunctuation, InputCharacterRule::DecimalChars};
        break;
    case InputContentKind::LettersAndDigits:
        imposed = {true, InputTextKind::Plain, Keyboard::ASCIICapable, InputCharacterRule::LettersDigits};
        break;
    case InputContentKind::PersonName:
        imposed = {true, InputTextKind::Plain, Keyboard::Default, InputCharacterRule::NameChars};
        break;
    case InputContentKind::MailAddress:
        imposed = {true, InputTextKind::Plain, Keyboard::EmailAddress, InputCharacterRule::MailChars};
        break;
    case InputContentKind::MaskedText:
        imposed = {true, InputTextKind::Masked, Keyboard::Default, InputCharacterRule::AnyCharacter};
        break;
    case InputContentKind::MaskedDigits:
        imposed = {true, InputTextKind::Masked, Keyboard::NumberPad, InputCharacterRule::IntegerChars};
        break;
    // An individual kind imposes nothing, so the settings keep the values they were given one by
    // one.
    case InputContentKind::Individual:
    default:
        return;
    }
    // The fields are written directly, because the setters would see a changed value and switch
    // the content kind to Individual. WholeNumber, for example, ends as OneLine, Plain, NumberPad
    // and IntegerChars with its kind intact.
    if (imposed.oneLine)
        m_LineMode = InputLineMode::OneLine;
    m_InputType = imposed.inputType;
    m_KeyboardType = imposed.keyboard;
    m_Validation = imposed.rule;
}

void InputField::set_lineMode(InputLineMode value)
{
    if (!PropertyUpdate::SetValue(m_LineMode, value))
        return;
    // FreeText and CorrectedText do not dictate a line mode, so they survive the change. A
    // MailAddress field given several lines no longer matches its kind and becomes Individual.
    if (m_ContentKind != InputContentKind::FreeText && m_ContentKind != InputContentKind::CorrectedText &&
        m_ContentKind != InputContentKind::Individual)
        set_contentKind(InputContentKind::Individual);
}

void InputField::set_inputType(InputTextKind value)
{
    // Switching to Individual runs ApplyContentKind, which returns early for that kind, so the
    // value just stored stays. The next two setters rely on the same thing.
    if (PropertyUpdate::SetValue(m_InputType, value) && m_ContentKind != InputContentKind::Individual)
        set_contentKind(InputContentKind::Individual);
}

void InputField::set_keyboardType(TouchScreenKeyboardType value)
{
    if (PropertyUpdate::SetValue(m_KeyboardType, value) && m_ContentKind != InputContentKind::Individual)
        set_contentKind(InputContentKind::Individual);
}

void InputField::set_validation(InputCharacterRule value)
{
    if (PropertyUpdate::SetValue(m_Validation, value) && m_ContentKind != InputContentKind::Individual)
        set_contentKind(InputContentKind::Individual);
}

void InputField::set_asteriskChar(char16_t value) { m_AsteriskChar = value; }

void InputField::set_characterLimit(int32_t value) { m_CharacterLimit = value; }

void InputField::set_hideMobileInput(bool value) { m_HideMobileInput = value; }

bool InputField::get_mobileInputHidden() const
{
    const int32_t platform = Application::get_platform();
    // The stored flag counts on these three platforms only; on any other the answer is true
    // whatever the flag holds.
    if (platform == 8 || platform == 11 || platform == 22)
        return m_HideMobileInput;
    return true;
}

void InputField::set_selectionColor(Color value)
{
    // Compared channel by channel, exactly.
    const Color& now = m_SelectionColor;
    if (now.r == value.r && now.g == value.g && now.b == value.b && now.a == value.a)
        return;
    m_SelectionColor = value;
}

void InputField::set_blinkRate(float value)
{
    // Outside an edit the new rate is only stored; during one the blinking is started anew with
    // it.
    if (PropertyUpdate::SetValue(m_BlinkRate, value) && editing)
        StartCaretBlink();
}

void InputField::set_onEditingEnded(EditEndedEvent* value) { PropertyUpdate::SetReference(m_OnEditingEnded, value); }

void InputField::set_onValueChange(TextChangedEvent* value) { PropertyUpdate::SetReference(m_OnValueChange, value); }

void InputField::set_onValidateInput(InputCharacterValidator* value)
{
    PropertyUpdate::SetReference(m_OnValidateInput, value);
}

// ---- Text and indices ----

bool InputField::KeyboardSupported() const { return Application::get_isHandheldPlatform(); }

ScriptString* InputField::get_text()
{
    // While the keyboard is up, its text can be ahead of m_Text until ReadKeyboard copies it, so
    // the selected field answers with the keyboard's text. The selection check keeps other fields
    // from returning what is typed into this one.
    if (s_SharedKeyboard != nullptr && s_SharedKeyboard->get_active() && KeyboardSupported())
    {
        EventSystem* system = EventSystem::get_activeSystem();
        if (Object::op_Implicit(system) && Object::op_Equality(system->get_selection(), get_gameObject()))
            return s_SharedKeyboard->get_text();
    }
    return m_Text == nullptr ? NewText(u"") : m_Text;
}

void InputField::set_text(ScriptString* value)
{
    // The comparison goes through get_text, so during a keyboard edit it is made against the text
    // on the keyboard. Setting an equal text sends no event.
    if (SameText(get_text(), value))
        return;
    m_Text = value == nullptr ? NewText(u"") : value;
    if (s_SharedKeyboard != nullptr)
        s_SharedKeyboard->set_text(m_Text);
    // Both ends are kept inside the new text, whichever end lay past it.
    anchorIndex = std::clamp(anchorIndex, 0, m_Text->Length());
    // With ends at 2 and 9, a new text of length 5 leaves them at 2 and 5.
    focusIndex = std::clamp(focusIndex, 0, m_Text->Length());
    // Sent once text and indices agree, so a listener sees a consistent field. The label is
    // refreshed last and thus also shows a text that a listener set.
    SendValueChanged();
    RefreshLabel();
}

int32_t InputField::CompositionLength() const
{
    ScriptString* composition = Input::get_compositionString();
    return composition == nullptr ? 0 : composition->Length();
}

int32_t InputField::TextLength() { return get_text()->Length(); }

// An index stands between characters, so the length itself is valid: "abc" allows 0 to 3.
int32_t InputField::Clamped(int32_t index) { return std::clamp(index, 0, TextLength()); }

void InputField::ClampIndices()
{
    anchorIndex = Clamped(anchorIndex);
    focusIndex = Clamped(focusIndex);
}

bool InputField::get_hasSelection() { return Caret() != Focus(); }

int32_t InputField::get_caretIndex() { return Focus(); }

void InputField::set_caretIndex(int32_t value)
{
    // Moving both ends to one place drops the selection. During an IME composition both setters
    // ignore the call, so the caret stays where it is.
    set_selectionAnchor(value);
    set_selectionFocus(value);
}

int32_t InputField::get_selectionAnchor() { return Caret(); }

void InputField::set_selectionAnchor(int32_t value)
{
    if (CompositionLength() == 0)
        SetCaret(value);
}

int32_t InputField::get_selectionFocus() { return Focus(); }

void InputField::set_selectionFocus(int32_t value)
{
    if (CompositionLength() == 0)
        SetFocus(value);
}

void InputField::SelectAllText()
{
    // The selection runs backwards: for "abcd" the anchor goes to 4 and the focus to 0.
    SetCaret(TextLength());
    SetFocus(0);
}

// ---- Events ----

void InputField::SendValueChanged()
{
    if (m_OnValueChange != nullptr)
        m_OnValueChange->Invoke(get_text());
}

void InputField::SendEditingEnded()
{
    if (m_OnEditingEnded != nullptr)
        m_OnEditingEnded->Invoke(m_Text);
}

// ---- The edit's life cycle ----

void InputField::BeginEditing()
{
    // Without a live text component that has a font, or while inactive or not interactable, the
    // request is dropped rather than kept for later.
    if (!Object::op_Implicit(m_TextComponent) || !Object::op_Implicit(m_TextComponent->get_font()) ||
        !IsEnabledInHierarchy() || !CanInteract())
        return;
    // An edit whose keyboard has gone inactive gets it back with the stored text, instead of
    // starting over.
    if (editing && s_SharedKeyboard != nullptr && !s_SharedKeyboard->get_active())
    {
        s_SharedKeyboard->set_active(true);
        s_SharedKeyboard->set_text(m_Text);
    }
    // If an edit is already running, LateUpdate just clears this flag.
    activateNextUpdate = true;
}

void InputField::StartEditing()
{
    EventSystem* system = EventSystem::get_activeSystem();
    // The field has to be the selected object before the edit starts, since get_text reads the
    // keyboard only for the selected object.
    if (Object::op_Implicit(system) && !Object::op_Equality(system->get_selection(), get_gameObject()))
        system->SelectObject(get_gameObject(), system->get_sharedEventData());
    if (KeyboardSupported())
    {
        if (Input::get_touchAvailable())
            TouchScreenKeyboard::set_hideInput(get_mobileInputHidden());
        // Masked text is never auto-corrected: the third argument, which carries the AutoCorrect
        // choice in the other branch, is fixed to false.
        if (m_InputType == InputTextKind::Masked)
            s_SharedKeyboard = TouchScreenKeyboard::Show(m_Text, m_KeyboardType, false, get_isMultiLine(), true);
        else
            s_SharedKeyboard = TouchScreenKeyboard::Show(m_Text, m_KeyboardType,
                                                         m_InputType == InputTextKind::AutoCorrect, get_isMultiLine());
    }
    else
    {
        Input::set_imeCompositionMode(IMECompositionMode::On);
        SelectAllText();
    }
    editing = true;
    // Kept so that EndEditing can put it back if the edit is cancelled.
    textBeforeEdit = get_text();
    cancelled = false;
    ShowCaret();
    RefreshLabel();
}

void InputField::EndEditing()
{
    // Deselecting and disabling can both end the same edit; this check lets the event fire once
    // per edit. The flag is cleared before any listener runs, so a listener that ends the edit
    // again returns here.
    if (!editing)
        return;
    focusTransitionDone = false;
    editing = false;
    if (Object::op_Implicit(m_TextComponent) && CanInteract())
    {
        // If the text differs, set_text sends a value-changed event, so listeners hear of the
        // restored text before the editing-ended event.
        if (cancelled)
            set_text(textBeforeEdit);
        if (s_SharedKeyboard != nullptr)
        {
            s_SharedKeyboard->set_active(false);
            s_SharedKeyboard = nullptr;
        }
        anchorIndex = 0;
        focusIndex = 0;
        SendEditingEnded();
        Input::set_imeCompositionMode(IMECompositionMode::Auto);
    }
    MarkCaretGeometryDirty();
}

void InputField::LateUpdate()
{
    if (activateNextUpdate)
    {
        // Cleared before StartEditing, so a request raised while the edit starts is kept for the
        // next update.
        activateNextUpdate = false;
        if (!editing)
        {
            StartEditing();
            return;
        }
    }
    if (!KeyboardSupported() || !editing)
        return;
    CopyTextPlacementToCaret();
    // A keyboard that is gone or inactive ends the edit without a last read: m_Text keeps what the
    // previous ReadKeyboard stored. The cancel flag must be set before OnDeselected, because
    // EndEditing reads it.
    if (s_SharedKeyboard == nullptr || !s_SharedKeyboard->get_active())
    {
        if (s_SharedKeyboard != nullptr && s_SharedKeyboard->get_wasCanceled())
            cancelled = true;
        OnDeselected(nullptr);
        return;
    }
    ReadKeyboard();
    // ReadKeyboard can end the edit itself when a line break submits, and EndEditing may then have
    // cleared the keyboard pointer, so both are checked again.
    if (editing && s_SharedKeyboard != nullptr && s_SharedKeyboard->get_done())
    {
        if (s_SharedKeyboard->get_wasCanceled())
            cancelled = true;
        OnDeselected(nullptr);
    }
}

void InputField::ReadKeyboard()
{
    ScriptString* typed = s_SharedKeyboard->get_text();
    // Nothing new was typed, so a quiet update sends no event and leaves the selection alone.
    if (SameText(typed, m_Text))
        return;
    std::u16string stored;
    // The whole text is filtered again from its first character, each one judged against those
    // accepted so far, so edits in the middle are covered too.
    for (char16_t c : ViewOf(typed))
    {
        // Carriage return (13) and end of text (3) become a line feed, leaving one code to test
        // for below.
        if (c == 13 || c == 3)
            c = 10;
        const std::u16string_view sofar(stored);
        // A custom validator takes the place of the built-in rule; the two are never combined.
        // Either may replace the character, or return 0 to drop it.
        if (m_OnValidateInput != nullptr)
            c = m_OnValidateInput->Invoke(NewText(sofar), static_cast<int32_t>(sofar.size()), c);
        else if (m_Validation != InputCharacterRule::AnyCharacter)
            c = ApplyRule(sofar, static_cast<int32_t>(sofar.size()), c);
        // Tested after validation, so a validator can suppress the submit by changing or dropping
        // the line feed. Typing "ab", a line feed and "cd" stores "ab" and discards the rest.
        if (c == 10 && m_LineMode == InputLineMode::ManyLinesSubmit)
        {
            m_Text = NewText(stored);
            s_SharedKeyboard->set_text(m_Text);
            OnDeselected(nullptr);
            return;
        }
        if (c != 0)
            stored.push_back(c);
    }
    // A limit of 0 or less means no limit. The cut comes after filtering, so dropped characters do
    // not count: with a limit of 5, "abcdefg" becomes "abcde".
    if (m_CharacterLimit > 0 && static_cast<int32_t>(stored.size()) > m_CharacterLimit)
        stored.resize(static_cast<size_t>(m_CharacterLimit));
    m_Text = NewText(stored);
    SetFocus(m_Text->Length());
    SetCaret(m_Text->Length());
    // Written back only when filtering changed something, so the keyboard shows the accepted text
    // and the next poll finds both equal.
    if (!SameText(m_Text, s_SharedKeyboard->get_text()))
        s_SharedKeyboard->set_text(m_Text);
    SendValueChanged();
    RefreshLabel();
}

// ---- Selectable overrides ----

void InputField::Selected(Selectable* base, UIEventData* eventData)
{
    // The cast holds because the table with this function is private to InputField's constructor
    // call, which passes it to the base.
    auto* self = static_cast<InputField*>(base);
    self->set_isSelected(true);
    self->RefreshState(eventData);
    self->BeginEditing();
}

void InputField::Deselected(Selectable* base, UIEventData* eventData)
{
    auto* self = static_cast<InputField*>(base);
    // Must come before RefreshState: EndEditing clears focusTransitionDone, and while that is set
    // VisualState would go on showing the highlighted look.
    self->EndEditing();
    self->set_isSelected(false);
    self->RefreshState(eventData);
}

void InputField::VisualState(Selectable* base, SelectionState state, bool instant)
{
    auto* self = static_cast<InputField*>(base);
    // The first press is shown as pressed and sets the flag; from then on every state is shown as
    // highlighted until EndEditing clears it. A field being edited thus keeps its look when the
    // pointer leaves.
    if (self->focusTransitionDone)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        self->focusTransitionDone = true;
    BaseApplyVisualState(self, state, instant);
}

void InputField::OnPointerClick(PointerEventInfo* eventData)
{
    if (eventData->get_sourceButton() == PointerButton::Left)
        BeginEditing();
}

void InputField::OnSubmit(UIEventData*)
{
    // A submit during an edit requests nothing, so it cannot restart the edit.
    if (IsEnabledInHierarchy() && CanInteract() && !editing)
        activateNextUpdate = true;
}

// ---- Enable and disable ----

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (m_Text == nullptr)
        m_Text = NewText(u"");
    visibleStart = 0;
    visibleEnd = m_Text->Length();
    if (Object::op_Implicit(m_TextComponent))
    {
        static ScriptClass* klass = ScriptClassOf<InputField*>();
        // Created once and kept, so OnDisable unregisters the same objects that were registered.
        // The methods are found by name: renaming one means changing both this string and the
        // METHOD list below.
        if (caretDirtyHandler == nullptr)
            caretDirtyHandler = EventAction<>::New(this, klass->FindMethod("OnTextVerticesDirty", 0, 0));
        if (labelDirtyHandler == nullptr)
            labelDirtyHandler = EventAction<>::New(this, klass->FindMethod("OnTextLabelDirty", 0, 0));
        m_TextComponent->RegisterVerticesDirtyHandler(caretDirtyHandler);
        m_TextComponent->RegisterVerticesDirtyHandler(labelDirtyHandler);
    }
    RefreshLabel();
}

void InputField::OnDisable()
{
    blinkRoutine = nullptr;
    // Ends the edit while the text component's handlers are still registered and before the base
    // is disabled.
    EndEditing();
    if (Object::op_Implicit(m_TextComponent))
    {
        if (caretDirtyHandler != nullptr)
            m_TextComponent->UnregisterVerticesDirtyHandler(caretDirtyHandler);
        if (labelDirtyHandler != nullptr)
            m_TextComponent->UnregisterVerticesDirtyHandler(labelDirtyHandler);
    }
    // Comes after EndEditing, which marks the caret geometry dirty; unregistering earlier could
    // leave a rebuild request behind for a disabled field.
    CanvasRebuildRegistry::UnregisterForRebuild(this);
    // Empties the caret's geometry, so no caret or selection stays on screen.
    if (Object::op_Implicit(caretRenderer))
        caretRenderer->SetVertices(static_cast<Array<UIVertex>*>(nullptr), 0);
    Selectable::OnDisable();
}

void InputField::OnTextVerticesDirty() { MarkCaretGeometryDirty(); }

void InputField::OnTextLabelDirty() { RefreshLabel(); }

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::SerializeField;
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::InputContentKind);
ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::InputLineMode);
ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::InputTextKind);
ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::InputCharacterRule);
ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::KeyOutcome);
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::InputCharacterValidator, System::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::InputField::EditEndedEvent, OrvaneEngine::ScriptEvent<ScriptString*>,
                    CLASS_ATTRIBUTE(System::SerializableAttribute));
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::InputField::TextChangedEvent, OrvaneEngine::ScriptEvent<ScriptString*>,
                    CLASS_ATTRIBUTE(System::SerializableAttribute));

// FormerlySerializedAs names keep data saved under an earlier field name loading, and a field can
// have several, as m_OnEditingEnded does. Renaming a serialized field without adding its present
// name here would lose the saved value.
ORVANE_SCRIPT_CLASS(
    OrvaneEngine::CanvasUI::InputField, OrvaneEngine::CanvasUI::Selectable,
    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Input Field", 31),
    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::RectTransform*>()),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerClickReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::IDragStartReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragMoveReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::IDragEndReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::ISelectedTickReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::ISubmitReceiver),
    FIELD(m_TextComponent, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "text")),
    FIELD(m_Placeholder, SerializeField), FIELD(m_ContentKind, SerializeField),
    FIELD(m_InputType, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "inputType")),
    FIELD(m_AsteriskChar, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "asteriskChar")),
    FIELD(m_KeyboardType, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "keyboardType")),
    FIELD(m_LineMode, SerializeField),
    FIELD(m_HideMobileInput, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "hideMobileInput")),
    FIELD(m_Validation, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "validation")),
    FIELD(m_CharacterLimit, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "characterLimit")),
    FIELD(m_OnEditingEnded, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "m_OnSubmit"),
          ATTRIBUTE(FormerlySerializedAsAttribute, "onSubmit")),
    FIELD(m_OnValueChange, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "onValueChange")),
    PRIVATE_FIELD(m_OnValidateInput),
    FIELD(m_SelectionColor, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "selectionColor")),
    FIELD(m_Text, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "mValue")),
    FIELD(m_BlinkRate, SerializeField), PRIVATE_FIELD(anchorIndex), PRIVATE_FIELD(focusIndex),
    PRIVATE_FIELD(caretTransform), PRIVATE_FIELD(caretRenderer), PRIVATE_FIELD(caretVertices),
    PRIVATE_FIELD(vertexScratch), PRIVATE_FIELD(labelGenerator), PRIVATE_FIELD(blinkRoutine),
    PRIVATE_FIELD(dragRoutine), PRIVATE_FIELD(textBeforeEdit), PRIVATE_FIELD(keyEvent),
    PRIVATE_FIELD(caretDirtyHandler), PRIVATE_FIELD(labelDirtyHandler), STATIC_FIELD(s_SharedKeyboard),
    METHOD(get_text), METHOD(set_text), METHOD(get_caretIndex), METHOD(set_caretIndex), METHOD(BeginEditing),
    METHOD(EndEditing), METHOD(SelectAllText), METHOD(MoveToTextStart), METHOD(MoveToTextEnd),
    METHOD(ValidateCharacter), METHOD(OnPointerClick), METHOD(OnSubmit), METHOD(OnSelectedTick),
    METHOD(OnDragStart), METHOD(OnDragMove), METHOD(OnDragEnd), METHOD(OnEnable), METHOD(OnDisable),
    METHOD(LateUpdate), METHOD(OnTextVerticesDirty), METHOD(OnTextLabelDirty));
