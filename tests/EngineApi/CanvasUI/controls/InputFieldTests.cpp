// orvane-test: engine-api
// The input field: content kinds and indices, the on-screen keyboard's edit,
// the label's visible window and hit testing, the caret and the highlight,
// keys, character rules, the copy buffer and pointer selection. The text is
// DejaVu Sans Mono, so every character is equally wide.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/KeyboardDelegate.h"
#include "Platform/UIKit/SystemKeyboard.h"
#include "Runtime/IMGUI/GUIInputEventQueue.h"
#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture2D.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/CanvasRenderer.h"
#include "Scripts/EngineApi/CanvasUI/controls/InputField.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/GUI/TouchScreenKeyboard.h"
#include "Scripts/EngineApi/TextGenerator.h"
#include "EngineApi/CanvasUI/controls/ControlsTestSupport.h"
#include "tests/text/FontTestSupport.h"

namespace InputFieldTests {

using namespace OrvaneEngine::CanvasUI;
using OrvaneEngine::Vector2;
using Keyboard = OrvaneEngine::TouchScreenKeyboardType;

// The event log, in sending order, with entries such as "changed:abc" or "ended:abc". The
// listeners are plain functions, so it is a static that SetUp clears; tests clear it again to drop
// what their own preparation sent.
std::vector<std::string>& Sent()
{
    static std::vector<std::string> sent;
    return sent;
}
void NoteChanged(ScriptString* text) { Sent().push_back("changed:" + ScriptString::ToUtf8(text)); }
void NoteEnded(ScriptString* text) { Sent().push_back("ended:" + ScriptString::ToUtf8(text)); }

// Gives a null string a visible form, so a comparison can tell null from empty.
std::string Utf8(ScriptString* text) { return text == nullptr ? "(null)" : ScriptString::ToUtf8(text); }
ScriptString* S(const char* text) { return ScriptString::NewUtf8(text); }

// DejaVu Sans Mono at 16 pixels, dynamic, over a glyph texture of its own,
// with the family's ascent and line spacing at that size.
OrvaneEngine::Font* MonoFont()
{
    // Both native objects are made by hand, so each is Reset before use. OnAwake comes last, once
    // the size, names, font data and glyph texture are in place for it.
    auto* glyphs = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    glyphs->Reset();
    auto* font = CreateSceneObject<::Font>(ClassIDs::Font);
    font->Reset();
    font->SetConvertCase(::Font::kDynamicConvertCase);
    font->SetFontSize(16);
    font->SetAscent(15.0f);
    // The line tests count on this: three lines take 57 units and fit a field 60 high, while four
    // would take 76.
    font->SetLineSpacing(19.0f);
    font->GetFontNames().emplace_back("DejaVu Sans Mono");
    font->GetFontData() = ReadPackagedFont("DejaVuSansMono.ttf");
    font->SetTexture(glyphs);
    font->OnAwake(0);
    return Script<OrvaneEngine::Font>(font);
}

// Adds what an input field needs beyond the base scene: an input manager for compositions, a
// screen, a view for the keyboard, a canvas and a font. The text member follows the field made
// last, so Shown and Drawn speak of that field's label.
class InputFieldControl : public ControlScene {
protected:
    void SetUp() override
    {
        ControlScene::SetUp();
        Sent().clear();
        input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        SetManagerSlot(kInputManagerSlot, input);
        CreateScreenManager();
        // The screen is as large as the canvas, 400 by 300, so the screen point (200, 150) is the
        // middle, where a field placed at the canvas centre lies.
        dynamic_cast<ScreenManagerIPhone&>(ScreenManagerInstance()).SetCurrentScreenSize(400, 300);
        // The view is a member of the fixture, so TearDown takes it out of the delegate again
        // before the fixture is destroyed.
        KeyboardDelegate::SetMainView(&keyboardView);
        canvas = Rect("canvas", nullptr, Vector2f(400, 300));
        auto* canvasObject = static_cast<::GameObject*>(ScriptApi::WrapperCachedPointer(canvas->get_gameObject()));
        nativeCanvas = static_cast<::Canvas*>(AddComponentByName(*canvasObject, "Canvas"));
        font = MonoFont();
    }
    void TearDown() override
    {
        // The order matters: the keyboard is hidden and the application gets its turns while the
        // main view is still set. The view is dropped after that, and the base deactivates the
        // objects last.
        KeyboardHide();
        Turns();
        KeyboardDelegate::SetMainView(nullptr);
        ControlScene::TearDown();
    }
    // Runs the application loop by hand, as nothing else turns it in a test. The second turn picks
    // up work that the first one put off.
    static void Turns()
    {
        MainApplication().RunTurn();
        MainApplication().RunTurn();
    }

    // A field of the size over a text of its own size, upper-left aligned,
    // configured before it is enabled.
    InputField* Field(Vector2f size, InputContentKind kind = InputContentKind::FreeText,
                      InputLineMode lines = InputLineMode::OneLine)
    {
        OrvaneEngine::RectTransform* rect = Rect("field", canvas, size);
        // Inactive while it is put together, so that the field is first enabled with its label,
        // kind and line mode already set.
        rect->get_gameObject()->SetActive(false);
        OrvaneEngine::RectTransform* textRect = Rect("label", rect, size);
        // Replaces the label of an earlier field in the member. In tests that make several fields,
        // Shown and Drawn therefore read the newest.
        text = Add<Text>(textRect);
        text->set_font(font);
        text->set_fontSize(16);
        text->set_alignment(OrvaneEngine::TextAnchor::UpperLeft);
        auto* field = Add<InputField>(rect);
        field->set_textComponent(text);
        // The kind goes before the line mode because a kind can impose its own mode: WholeNumber
        // turns a many-lines field into OneLine.
        field->set_contentKind(kind);
        field->set_lineMode(lines);
        // The caret and highlight are drawn only without the keyboard's own input line.
        field->set_hideMobileInput(true);
        // Added before the field is handed out, so a test's first set_text is already logged.
        field->get_onValueChange()->AddListener(OrvaneEngine::EventAction<ScriptString*>::New(&NoteChanged));
        field->get_onEditingEnded()->AddListener(OrvaneEngine::EventAction<ScriptString*>::New(&NoteEnded));
        rect->get_gameObject()->SetActive(true);
        return field;
    }
    // Starts editing through the keyboard, the platform showing it.
    void Edit(InputField* field)
    {
        // BeginEditing merely asks for the edit; the late update opens the keyboard, and the turns
        // let the platform show it. Tests that look at the state in between make these calls
        // themselves.
        field->BeginEditing();
        field->LateUpdate();
        Turns();
    }
    // The keyboard's user types; the field reads it at its late update.
    static void Type(InputField* field, const std::string& typed)
    {
        // A failed ASSERT leaves this helper and not the calling test, which then goes on with its
        // own checks.
        ASSERT_TRUE(TheSystemKeyboard().Type(typed));
        field->LateUpdate();
    }
    // The composition is set on the input manager, not on a field, so it stays in force for later
    // reads until another one is set.
    void Composing(const char* composition) { input->SetCompositionString(CoreString(composition)); }
    // A key press in the GUI event queue.
    static void QueueKey(uint16_t keyCode, int32_t modifiers = 0, uint16_t character = 0)
    {
        // The press waits in the queue until a field's OnSelectedTick reads it. The character is
        // separate from the key code and stays 0 unless a test means typed input.
        GUIInputEvent key;
        key.type = GUIInputEvent::kKeyDown;
        key.keyCode = keyCode;
        key.modifiers = modifiers;
        key.character = character;
        GetGUIInputEventQueue().QueueEvent(key);
    }
    // The label's drawn characters, laid out.
    OrvaneEngine::TextGenerator* Drawn()
    {
        // Lays the label out again first, so the generator's positions belong to the current text
        // and not to an earlier build.
        text->RebuildVertices();
        return text->get_drawGenerator();
    }
    // The caret's or highlight's vertices, rebuilt now.
    int32_t CaretVertexCount(InputField* field)
    {
        // The result tells three cases apart: -1 when the field has no caret renderer, 0 when it
        // has one with nothing drawn, and otherwise four vertices for each quad.
        field->RebuildCaretGeometry();
        OrvaneEngine::CanvasRenderer* renderer = field->get_caretRenderer();
        if (renderer == nullptr)
            return -1;
        auto* native = static_cast<::CanvasRenderer*>(ScriptApi::WrapperCachedPointer(renderer));
        return native->GetVertexCount();
    }
    Vector3f CaretVertex(InputField* field, int index)
    {
        // Neither rebuilds nor checks for a missing renderer. Call CaretVertexCount first and keep
        // the index below its result.
        auto* native = static_cast<::CanvasRenderer*>(ScriptApi::WrapperCachedPointer(field->get_caretRenderer()));
        return native->GetVertices()[index].position;
    }
    // The label's text, which can differ from the field's: masked, cut to the visible window or
    // merged with a composition.
    std::string Shown() const { return Utf8(text->get_text()); }

    InputManager* input = nullptr;
    OrvaneEngine::RectTransform* canvas = nullptr;
    ::Canvas* nativeCanvas = nullptr;
    OrvaneEngine::Font* font = nullptr;
    Text* text = nullptr;
    PlainView keyboardView{{{0, 0}, {320, 480}}};
};

// ---- Configuration and indices ----

TEST_F(InputFieldControl, ContentKindsImposeTheirSettingsAndOwnSettingsMakeThemIndividual)
{
    // Starts with many lines, so that OneLine after the next call can only come from the imposed
    // kind.
    InputField* field = Field(Vector2f(200, 30), InputContentKind::FreeText, InputLineMode::ManyLinesNewline);
    field->set_contentKind(InputContentKind::WholeNumber);
    EXPECT_EQ(field->get_lineMode(), InputLineMode::OneLine);
    EXPECT_EQ(field->get_inputType(), InputTextKind::Plain);
    EXPECT_EQ(field->get_keyboardType(), Keyboard::NumberPad);
    EXPECT_EQ(field->get_validation(), InputCharacterRule::IntegerChars);
    // Writing one imposed setting by hand changes the kind to Individual but undoes nothing else,
    // as the unchanged validation shows.
    field->set_keyboardType(Keyboard::Default);
    EXPECT_EQ(field->get_contentKind(), InputContentKind::Individual);
    EXPECT_EQ(field->get_validation(), InputCharacterRule::IntegerChars) << "the rest stays";

    field->set_contentKind(InputContentKind::CorrectedText);
    // The same line mode is written under two kinds: CorrectedText leaves it open and stays, while
    // MailAddress imposes OneLine and so gives way to Individual.
    field->set_lineMode(InputLineMode::ManyLinesSubmit);
    EXPECT_EQ(field->get_contentKind(), InputContentKind::CorrectedText);
    field->set_contentKind(InputContentKind::MailAddress);
    field->set_lineMode(InputLineMode::ManyLinesSubmit);
    EXPECT_EQ(field->get_contentKind(), InputContentKind::Individual);
}

TEST_F(InputFieldControl, TextWritesSendOneEventAndKeepBothEndsInside)
{
    InputField* field = Field(Vector2f(200, 30));
    field->set_text(S("abcdef"));
    // An equal text is no change, so the second write adds nothing to the log.
    field->set_text(S("abcdef"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"changed:abcdef"});
    field->set_selectionAnchor(2);
    field->set_selectionFocus(6);
    // From six characters to three: anchor 2 still fits and stays, focus 6 is brought back to 3.
    // The next write leaves one character, which pulls the anchor from 2 to 1.
    field->set_text(S("abc"));
    EXPECT_EQ(field->get_selectionAnchor(), 2) << "an anchor inside the text stays";
    EXPECT_EQ(field->get_selectionFocus(), 3) << "the focus past the end comes back inside";
    field->set_text(S("a"));
    EXPECT_EQ(field->get_selectionAnchor(), 1);
    field->set_caretIndex(99);
    EXPECT_EQ(field->get_caretIndex(), 1);
    field->set_caretIndex(-5);
    EXPECT_EQ(field->get_caretIndex(), 0);

    field->set_text(S("abc"));
    // The selection runs backwards, with the anchor at the end and the focus at 0. The caret index
    // reads the focus, hence 0 and not 3.
    field->SelectAllText();
    EXPECT_EQ(field->get_caretIndex(), 0) << "the focus end";
    EXPECT_EQ(field->get_selectionAnchor(), 3);

    // Reading adds the two composed characters: anchor 3 gives 5 and focus 0 gives 2. Both read
    // the same after the writes of 1, so the stored 3 and 0 were left alone.
    Composing("xy");
    EXPECT_EQ(field->get_selectionAnchor(), 5) << "the composition's length is added";
    field->set_selectionAnchor(1);
    field->set_selectionFocus(1);
    EXPECT_EQ(field->get_selectionAnchor(), 5) << "writes are ignored while composing";
    EXPECT_EQ(field->get_selectionFocus(), 2);
}

// ---- The keyboard's edit ----

TEST_F(InputFieldControl, EditingStartsAtTheNextLateUpdateOnTheKeyboard)
{
    InputField* field = Field(Vector2f(200, 30), InputContentKind::WholeNumber);
    // This only notes the request. There is no keyboard and no editing state until the late update
    // below, which also makes the field the event system's selection.
    field->BeginEditing();
    EXPECT_FALSE(field->get_isEditing());
    EXPECT_EQ(InputField::get_sharedKeyboard(), nullptr);
    field->LateUpdate();
    EXPECT_TRUE(field->get_isEditing());
    ASSERT_NE(InputField::get_sharedKeyboard(), nullptr);
    EXPECT_EQ(events->get_selection(), field->get_gameObject());
    Turns();

    // The whole keyboard text is filtered in one go: the letter drops out, the caret and anchor go
    // to the end at 3, and one event is sent rather than one per character.
    Type(field, "12a3");
    EXPECT_EQ(Utf8(field->get_text()), "123");
    EXPECT_EQ(Utf8(InputField::get_sharedKeyboard()->get_text()), "123") << "the keyboard is given the kept text";
    EXPECT_EQ(field->get_caretIndex(), 3);
    EXPECT_EQ(field->get_selectionAnchor(), 3);
    EXPECT_EQ(Sent(), std::vector<std::string>{"changed:123"});
}

TEST_F(InputFieldControl, TheLimitCutsKeyboardTextAndANegativeOneIsNone)
{
    InputField* field = Field(Vector2f(200, 30));
    field->set_characterLimit(3);
    Edit(field);
    Type(field, "abcdef");
    EXPECT_EQ(Utf8(field->get_text()), "abc");
    EXPECT_EQ(Utf8(InputField::get_sharedKeyboard()->get_text()), "abc");

    field->set_characterLimit(-1);
    // The keyboard was given the cut text back, so the new characters follow "abc" and not
    // "abcdef". With no limit all five are kept, which makes eight.
    Type(field, "defgh");
    EXPECT_EQ(Utf8(field->get_text()), "abcdefgh");
}

TEST_F(InputFieldControl, AMaskedFieldOpensASecureKeyboardAndHiddenInputHidesItsLine)
{
    InputField* field = Field(Vector2f(200, 30), InputContentKind::MaskedText);
    field->set_hideMobileInput(true);
    EXPECT_TRUE(field->get_mobileInputHidden());
    Edit(field);
    ASSERT_NE(KeyboardDelegate::Existing(), nullptr);
    EXPECT_TRUE(KeyboardDelegate::Existing()->Field().secureTextEntry);
    EXPECT_TRUE(KeyboardDelegate::Existing()->FieldToolbar().IsHidden()) << "no input line";
    // The first edit is ended and its keyboard gets its turns before the settings change, so the
    // second Edit opens with the new ones.
    field->EndEditing();
    Turns();

    field->set_hideMobileInput(false);
    EXPECT_FALSE(field->get_mobileInputHidden()) << "platform 8 keeps the stored flag";
    field->set_contentKind(InputContentKind::FreeText);
    Edit(field);
    EXPECT_FALSE(KeyboardDelegate::Existing()->Field().secureTextEntry);
    EXPECT_FALSE(KeyboardDelegate::Existing()->FieldToolbar().IsHidden());
}

TEST_F(InputFieldControl, ALineFeedEndsAManyLinesSubmitEdit)
{
    InputField* field = Field(Vector2f(200, 60), InputContentKind::FreeText, InputLineMode::ManyLinesSubmit);
    Edit(field);
    // The text is taken up to the line feed and the edit ends there, so "cd" is dropped. The end
    // event alone is sent, with no change event for "ab".
    Type(field, "ab\ncd");
    EXPECT_FALSE(field->get_isEditing());
    EXPECT_EQ(Utf8(field->get_text()), "ab");
    EXPECT_EQ(Sent(), std::vector<std::string>{"ended:ab"});
}

TEST_F(InputFieldControl, CancellingRestoresTheTextBeforeTheEditThenEnds)
{
    struct Case {
        const char* how;
        bool escape;
    };
    for (const Case c : {Case{"escape", true}, Case{"keyboard cancelled", false}})
    {
        InputField* field = Field(Vector2f(200, 30));
        field->set_text(S("old"));
        Edit(field);
        Type(field, "new");
        // Drops the events of the preparation and the typing, so what is compared below comes from
        // the cancelling alone.
        Sent().clear();
        if (c.escape)
        {
            // The two ways are noticed in different calls: an escape key by the selected tick that
            // reads the event queue, a cancel on the keyboard by the late update.
            QueueKey(27);
            field->OnSelectedTick(events->get_sharedEventData());
        }
        else
        {
            ASSERT_TRUE(TheSystemKeyboard().TapCancel());
            field->LateUpdate();
        }
        EXPECT_FALSE(field->get_isEditing()) << c.how;
        EXPECT_TRUE(field->get_editCancelled()) << c.how;
        EXPECT_EQ(Utf8(field->get_text()), "old") << c.how;
        // The old text is put back before the end is reported, so a listener of the end event is
        // handed "old" and not the abandoned text.
        EXPECT_EQ(Sent(), (std::vector<std::string>{"changed:old", "ended:old"})) << c.how;
        field->EndEditing();
        EXPECT_EQ(Sent().size(), 2u) << "a second end sends nothing";
        // The field is retired and the application gets its turns before the next case puts
        // another field on the same canvas.
        field->get_gameObject()->SetActive(false);
        Turns();
    }
}

TEST_F(InputFieldControl, KeyboardTextOfAnyContentPassesTheRules)
{
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(129);
    const InputContentKind kinds[] = {InputContentKind::WholeNumber, InputContentKind::FractionalNumber,
                                      InputContentKind::PersonName, InputContentKind::MailAddress,
                                      InputContentKind::LettersAndDigits};
    for (InputContentKind kind : kinds)
    {
        InputField* field = Field(Vector2f(120, 30), kind);
        // The texts are 0 to 199 units long, so many of them overrun a limit of 40 and are cut as
        // well as filtered.
        field->set_characterLimit(40);
        Edit(field);
        for (int round = 0; round < 20; ++round)
        {
            // The units drawn lie between 1 and 0x3000, which leaves out the null character and
            // stays below the surrogates at 0xD800. Control characters such as the line feed are
            // among them.
            std::u16string typed(random() % 200, u' ');
            for (char16_t& c : typed)
                c = static_cast<char16_t>(1 + random() % 0x3000);
            InputField::get_sharedKeyboard()->set_text(ScriptString::NewUtf16(typed.data(), typed.size()));
            field->LateUpdate();
            // Some texts can end the edit. It is started again so that the following rounds still
            // go through the keyboard.
            if (!field->get_isEditing())
                Edit(field);
            EXPECT_LE(field->get_text()->Length(), 40);
            // The caret has to follow when the rules or the limit shorten the text; an index past
            // the end would point at no character.
            EXPECT_LE(field->get_caretIndex(), field->get_text()->Length());
        }
        field->get_gameObject()->SetActive(false);
        Turns();
    }
}

// ---- The label ----

TEST_F(InputFieldControl, TheLabelMasksMergesTheCompositionAndTogglesThePlaceholder)
{
    InputField* field = Field(Vector2f(200, 30), InputContentKind::MaskedText);
    auto* placeholder = Add<Image>(Rect("placeholder", canvas, Vector2f(10, 10)));
    field->set_placeholder(placeholder);
    field->RefreshLabel();
    // The placeholder stands in for an empty text, so it is enabled here and disabled as soon as
    // the field holds something.
    EXPECT_TRUE(placeholder->get_enabled());
    EXPECT_EQ(Shown(), "");
    field->set_text(S("abc"));
    EXPECT_EQ(Shown(), "***");
    EXPECT_FALSE(placeholder->get_enabled());
    // Set before the composition starts, since selection writes are ignored while composing.
    field->set_selectionAnchor(1);
    Composing("x");
    field->RefreshLabel();
    // Three stored characters and one composed: the composition is merged in before masking, so it
    // is masked too and shows as a fourth asterisk.
    EXPECT_EQ(Shown(), "****");
}

TEST_F(InputFieldControl, ASingleLineWindowFollowsTheFocus)
{
    // 100 units hold ten characters of about 9.6 pixels.
    InputField* field = Field(Vector2f(100, 30));
    field->set_text(S("abcdefghijklmnopqrstuvwxyz"));
    // Before any edit the window begins at the first character, so the label has to be a prefix of
    // the text. How long it is depends on the font, so just its bounds are checked.
    const std::string outside = Shown();
    EXPECT_EQ(outside, std::string("abcdefghijklmnopqrstuvwxyz").substr(0, outside.size()));
    EXPECT_LT(outside.size(), 26u) << "cut before the first character that does not fit";

    Edit(field);
    field->MoveToTextEnd(false);
    const std::string atEnd = Shown();
    EXPECT_EQ(atEnd.back(), 'z');
    // The last letter is shown and the start has moved off 0: the window slid along with the focus
    // rather than growing. Going back to the start has to bring it to 0 again.
    EXPECT_GT(field->get_visibleStart(), 0);
    field->MoveToTextStart(false);
    EXPECT_EQ(field->get_visibleStart(), 0);
    EXPECT_EQ(Shown().front(), 'a');
}

TEST_F(InputFieldControl, AManyLinesWindowShowsTheCaretLineAndWholeLinesAbove)
{
    // Three lines of about 19 pixels fit in 60.
    InputField* field = Field(Vector2f(200, 60), InputContentKind::FreeText, InputLineMode::ManyLinesNewline);
    field->set_text(S("one\ntwo\nthree\nfour\nfive"));
    Edit(field);
    field->MoveToTextEnd(false);
    // The window is filled upwards from the caret's line: "five" with the two whole lines above
    // it.
    EXPECT_EQ(Shown(), "three\nfour\nfive");
    field->MoveToTextStart(false);
    // Here it is filled downwards from the first line and cut where "four" would begin, so the
    // line feed after "three" is still part of the label.
    EXPECT_EQ(Shown(), "one\ntwo\nthree\n");
}

TEST_F(InputFieldControl, HitTestsGiveTheNearestIndex)
{
    InputField* field = Field(Vector2f(200, 60), InputContentKind::FreeText, InputLineMode::ManyLinesNewline);
    field->set_text(S("abcd\nefgh"));
    OrvaneEngine::TextGenerator* drawn = Drawn();
    ASSERT_GE(drawn->get_lineCount(), 2);
    // Index 1 is the 'b', which has a neighbour on both sides. The points are derived from the
    // laid-out character, so the test does not depend on exact glyph widths.
    const OrvaneEngine::UICharInfo b = (*drawn->get_characters())[1];
    const float y = b.cursorPos.y - 2.0f;
    const float ppu = text->get_generatorPixelsPerUnit();
    // The generator measures in pixels, so x is divided by the pixels per unit to get the label's
    // local units. At three quarters of the width the nearest gap is the one after 'b', index 2;
    // at one quarter it is the one before, index 1.
    const float rightHalf = (b.cursorPos.x + b.charWidth * 0.75f) / ppu;
    const float leftHalf = (b.cursorPos.x + b.charWidth * 0.25f) / ppu;
    EXPECT_EQ(field->CharacterIndexAtLocalPoint(Vector2(leftHalf, y)), 1);
    EXPECT_EQ(field->CharacterIndexAtLocalPoint(Vector2(rightHalf, y)), 2) << "the right half gives the next";
    EXPECT_EQ(field->CharacterIndexAtLocalPoint(Vector2(leftHalf, 1000.0f)), 0) << "above the first line";
    // The x is the same as before, so the height alone decides: far above gives index 0, far below
    // gives the number of visible characters.
    EXPECT_EQ(field->CharacterIndexAtLocalPoint(Vector2(leftHalf, -1000.0f)), drawn->get_visibleCharCount())
        << "below the last";
}

TEST_F(InputFieldControl, AWorldCanvasWithoutCameraMapsEveryPointToTheOrigin)
{
    InputField* field = Field(Vector2f(200, 30));
    // The mode is set on the native canvas and no camera is given. The points include one outside
    // the 400 by 300 screen, and the result is compared exactly because it is the origin itself,
    // not a computed position.
    nativeCanvas->SetRenderMode(2);
    for (Vector2 point : {Vector2(0, 0), Vector2(150, 80), Vector2(-40, 900)})
    {
        const Vector2 local = field->ScreenToTextLocal(point);
        EXPECT_EQ(local.x, 0.0f);
        EXPECT_EQ(local.y, 0.0f);
    }
}

// ---- The caret and the highlight ----

TEST_F(InputFieldControl, TheCaretBlinksInTheFirstHalfOfEachPeriod)
{
    InputField* field = Field(Vector2f(200, 30));
    field->set_text(S("abc"));
    Edit(field);
    // Starts the period afresh, so the steps below are counted from here and not from the start of
    // the edit.
    field->ShowCaret();
    // Period 1/1.7 s, about 0.588 s: visible up to 0.294 s of each.
    const struct {
        double step;
        bool visible;
    } steps[] = {{0.0, true}, {0.1, true}, {0.1, true}, {0.15, false}, {0.2, false}, {0.1, true}, {0.25, false}};
    // Added up, the steps give 0, 0.1, 0.2, 0.35, 0.55, 0.65 and 0.9 s. 0.35 and 0.55 lie in the
    // hidden half; 0.65 is 0.06 into the second period and visible again; 0.9 is 0.31 into it and
    // hidden.
    for (const auto& s : steps)
    {
        Frame(s.step);
        EXPECT_EQ(field->get_caretVisible(), s.visible) << "after " << s.step;
    }

    // A rate of 0 means no blinking. The five frames below cover 0.75 s, more than one former
    // period, so a caret that still blinked would be caught hidden.
    field->set_blinkRate(0.0f);
    Frame(0.05);
    field->ShowCaret();
    for (int i = 0; i < 5; ++i)
    {
        Frame(0.15);
        EXPECT_TRUE(field->get_caretVisible()) << "steady";
    }
}

TEST_F(InputFieldControl, TheCaretSitsAtItsCharacterOrAtTheOrigin)
{
    InputField* field = Field(Vector2f(100, 30));
    field->set_text(S("abcdefghijklmnopqrstuvwxyz"));
    Edit(field);
    field->set_caretIndex(2);
    // Laid out once here and kept: the cases below compare the caret with this layout and its
    // number of visible characters.
    OrvaneEngine::TextGenerator* drawn = Drawn();
    ASSERT_EQ(CaretVertexCount(field), 4);
    const float ppu = text->get_generatorPixelsPerUnit();
    const float left = (*drawn->get_characters())[2].cursorPos.x / ppu;
    // The tolerance of 0.51 leaves room for the sub-pixel offset, which can shift the caret by up
    // to half a unit.
    EXPECT_NEAR(CaretVertex(field, 0).x, left, 0.51f);
    EXPECT_NEAR(CaretVertex(field, 1).x, left + 1.0f, 0.51f) << "one unit wide";

    // Moved past the shown window without a refresh: the caret has no
    // character and draws at the origin (plus the sub-pixel offset).
    const int32_t shown = drawn->get_visibleCharCount();
    // Makes sure that index 20 really lies outside the window; otherwise the caret would have a
    // character and the origin check would mean nothing.
    ASSERT_LT(shown, 20);
    field->set_caretIndex(20);
    ASSERT_EQ(CaretVertexCount(field), 4);
    EXPECT_NEAR(CaretVertex(field, 0).x, 0.0f, 0.51f);
    EXPECT_NEAR(CaretVertex(field, 3).y, 0.0f, 0.51f);

    // At the end of the shown characters it stays inside the rect.
    field->set_caretIndex(shown);
    ASSERT_EQ(CaretVertexCount(field), 4);
    const OrvaneEngine::Rect rect = text->get_rectTransform()->get_rect();
    EXPECT_GT(CaretVertex(field, 0).x, left);
    EXPECT_LE(CaretVertex(field, 0).x, rect.get_x() + rect.get_width() + 0.51f);
}

TEST_F(InputFieldControl, ASelectionDrawsOneQuadPerLineAndNoEditDrawsNothing)
{
    InputField* field = Field(Vector2f(200, 60), InputContentKind::FreeText, InputLineMode::ManyLinesNewline);
    field->set_text(S("abcd\nefgh"));
    Edit(field);
    Drawn();
    field->set_selectionAnchor(1);
    // From 1 to 3 stays within "abcd", which makes one quad. Moving the focus to 7 passes the line
    // feed at 4 into "efgh", which begins at 5, so a second quad follows and the count is 8.
    field->set_selectionFocus(3);
    EXPECT_EQ(CaretVertexCount(field), 4);
    field->set_selectionFocus(7);
    EXPECT_EQ(CaretVertexCount(field), 8);
    field->EndEditing();
    // The result is 0 and not -1: the caret's renderer stays after the edit and just loses its
    // geometry.
    EXPECT_EQ(CaretVertexCount(field), 0) << "the renderer is cleared";
}

TEST_F(InputFieldControl, AShownKeyboardInputLineMeansNoCaretObject)
{
    InputField* field = Field(Vector2f(200, 30));
    field->set_hideMobileInput(false);
    Edit(field);
    EXPECT_EQ(CaretVertexCount(field), -1);
    // Switched during the running edit: the next rebuild makes the missing renderer and draws the
    // caret as one quad of four vertices.
    field->set_hideMobileInput(true);
    EXPECT_EQ(CaretVertexCount(field), 4);
}

// ---- Keys ----

TEST_F(InputFieldControl, KeysMoveDeleteCopyAndEnd)
{
    // These are bits of the modifiers passed to QueueKey and can be combined, as in the second
    // row, where the extra shift keeps shortcut-a from selecting.
    constexpr int32_t kShortcut = 2;
    constexpr int32_t kShift = 1;
    struct Case {
        const char* name;
        const char* text;
        int anchor, focus;
        uint16_t key;
        int32_t modifiers;
        InputLineMode lines;
        const char* textAfter;
        int anchorAfter, focusAfter;
        bool editingAfter;
        std::vector<std::string> sent;
    };
    const InputLineMode one = InputLineMode::OneLine;
    // Two rows traced: left with anchor 4 and focus 1 goes to the lower end, so both become 1. In
    // "one two" the second word begins at 4, so shortcut-left from 5 stops at 4 and from 4 goes on
    // to 0.
    const Case cases[] = {
        {"shortcut-x without a selection", "abc", 1, 1, 120, kShortcut, one, "abc", 1, 1, true, {"changed:abc"}},
        {"shortcut+shift+a enters nothing here", "abc", 0, 3, 97, kShortcut | kShift, one, "abc", 0, 3, true, {}},
        {"shortcut-a selects all", "abc", 1, 1, 97, kShortcut, one, "abc", 3, 0, true, {}},
        {"return ends a one-line edit", "abc", 1, 1, 13, 0, one, "abc", 0, 0, false, {"ended:abc"}},
        {"left collapses a selection", "abcdef", 4, 1, 276, 0, one, "abcdef", 1, 1, true, {}},
        {"shortcut-left from 5 of 'one two'", "one two", 5, 5, 276, kShortcut, one, "one two", 4, 4, true, {}},
        {"shortcut-left from 4", "one two", 4, 4, 276, kShortcut, one, "one two", 0, 0, true, {}},
        {"up in one line goes to 0", "abc", 2, 2, 273, 0, one, "abc", 0, 0, true, {}},
        {"down in one line goes to the end", "abc", 1, 1, 274, 0, one, "abc", 3, 3, true, {}},
        {"backspace at 0", "abc", 0, 0, 8, 0, one, "abc", 0, 0, true, {}},
        {"delete at the end", "abc", 3, 3, 127, 0, one, "abc", 3, 3, true, {}},
        {"backspace", "abc", 2, 2, 8, 0, one, "ac", 1, 1, true, {"changed:ac"}},
        {"delete a selection", "abcd", 1, 3, 127, 0, one, "ad", 1, 1, true, {"changed:ad"}},
        {"shift-right extends", "abc", 1, 1, 275, kShift, one, "abc", 1, 2, true, {}},
    };
    for (const Case& c : cases)
    {
        InputField* field = Field(Vector2f(200, 30), InputContentKind::FreeText, c.lines);
        field->set_text(S(c.text));
        Edit(field);
        // The keyboard put away before its late update notices: the keys
        // edit the stored text, which the field reads again.
        InputField::get_sharedKeyboard()->set_active(false);
        // Placed after the edit has started, so the row's own anchor and focus are in force when
        // the key is read, wherever the start of the edit left them.
        field->set_selectionAnchor(c.anchor);
        field->set_selectionFocus(c.focus);
        Sent().clear();
        QueueKey(c.key, c.modifiers);
        field->OnSelectedTick(events->get_sharedEventData());
        EXPECT_EQ(Utf8(field->get_text()), c.textAfter) << c.name;
        EXPECT_EQ(field->get_selectionAnchor(), c.anchorAfter) << c.name;
        EXPECT_EQ(field->get_selectionFocus(), c.focusAfter) << c.name;
        EXPECT_EQ(field->get_isEditing(), c.editingAfter) << c.name;
        EXPECT_EQ(Sent(), c.sent) << c.name;
        // Every row has its own field on the shared canvas. This one is deactivated and the
        // application gets its turns before the next opens the keyboard.
        field->get_gameObject()->SetActive(false);
        Turns();
    }
}

TEST_F(InputFieldControl, InsertingReplacesTheSelectionBeforeTheLimit)
{
    InputField* field = Field(Vector2f(200, 30));
    field->set_characterLimit(2);
    field->set_text(S("ab"));
    field->set_selectionAnchor(1);
    field->set_selectionFocus(2);
    Sent().clear();
    // The text is already at its limit of 2. The selected 'b' is removed first, which leaves "a"
    // and room for one, so 'c' goes in. Removing and inserting send one event together.
    field->InsertCharacter(u'c');
    EXPECT_EQ(Utf8(field->get_text()), "ac");
    EXPECT_EQ(field->get_caretIndex(), 2);
    EXPECT_EQ(Sent(), std::vector<std::string>{"changed:ac"});
    // Now nothing is selected, so no room is made: the character is refused, and without a change
    // no event goes out.
    field->InsertCharacter(u'd');
    EXPECT_EQ(Utf8(field->get_text()), "ac") << "at the limit";
    EXPECT_EQ(Sent().size(), 1u) << "nothing sent";
}

TEST_F(InputFieldControl, TheCopyBufferKeepsMaskedTextAndEmptySelectionsOut)
{
    // A known text in the buffer beforehand, so that "nothing copied" can be checked as "still the
    // same".
    InputField::set_pasteboardText(S("kept"));
    InputField* field = Field(Vector2f(200, 30));
    field->set_text(S("secret"));
    Edit(field);
    field->set_selectionAnchor(0);
    field->set_selectionFocus(0);
    // Key 99 is 'c' and modifier 2 the shortcut. The anchor and focus are both 0 here, so the
    // selection is empty and the buffer must not be overwritten with an empty text.
    QueueKey(99, 2);
    field->OnSelectedTick(events->get_sharedEventData());
    EXPECT_EQ(Utf8(InputField::get_pasteboardText()), "kept") << "no selection copies nothing";

    field->set_selectionFocus(3);
    QueueKey(99, 2);
    field->OnSelectedTick(events->get_sharedEventData());
    EXPECT_EQ(Utf8(InputField::get_pasteboardText()), "sec");

    InputField::set_pasteboardText(S("kept"));
    // The selection of "sec" is left in place, so it is the masking and not an empty selection
    // that refuses both the copy and the cut, keys 99 and 120.
    field->set_inputType(InputTextKind::Masked);
    for (uint16_t key : {uint16_t(99), uint16_t(120)})
    {
        QueueKey(key, 2);
        field->OnSelectedTick(events->get_sharedEventData());
    }
    EXPECT_EQ(Utf8(InputField::get_pasteboardText()), "kept") << "a masked field copies nothing";
    EXPECT_EQ(Utf8(field->get_text()), "secret") << "and cuts nothing";

    QueueKey(118, 2);
    field->OnSelectedTick(events->get_sharedEventData());
    EXPECT_EQ(Utf8(field->get_text()), "secret") << "typed and pasted input comes from the keyboard here";
}

TEST_F(InputFieldControl, TabInASingleLineFieldAndTypedCharactersDoNothingHere)
{
    InputField* field = Field(Vector2f(200, 30));
    field->set_text(S("ab"));
    Edit(field);
    Sent().clear();
    // Both presses carry a character and no modifier, as typed input would, and are queued ahead
    // of one tick. Neither may reach the text or the event log.
    QueueKey(9, 0, 9);
    QueueKey(99, 0, u'c');
    field->OnSelectedTick(events->get_sharedEventData());
    EXPECT_EQ(Utf8(field->get_text()), "ab");
    EXPECT_TRUE(Sent().empty());
}

// ---- Character rules ----

TEST_F(InputFieldControl, CharacterRules)
{
    InputField* field = Field(Vector2f(200, 30));
    struct Case {
        InputCharacterRule rule;
        const char* text;
        int index;
        char16_t typed;
        char16_t result;
    };
    // The result is the character to insert, perhaps changed, or 0 for a refusal. '5' before "-3"
    // is refused as it would stand ahead of the sign, a second '.' in "1.5" as one is there
    // already. Names change case by position: 'j' at the start becomes 'J', 'D' after "Jo" becomes
    // 'd'.
    const Case cases[] = {
        {InputCharacterRule::IntegerChars, "", 0, u'-', u'-'},
        {InputCharacterRule::IntegerChars, "3", 1, u'-', 0},
        {InputCharacterRule::IntegerChars, "-3", 0, u'5', 0},
        {InputCharacterRule::IntegerChars, "-", 1, u'3', u'3'},
        {InputCharacterRule::IntegerChars, "1", 1, u'.', 0},
        {InputCharacterRule::DecimalChars, "1", 1, u'.', u'.'},
        {InputCharacterRule::DecimalChars, "1.5", 3, u'.', 0},
        {InputCharacterRule::DecimalChars, "1", 1, u'+', 0},
        {InputCharacterRule::LettersDigits, "", 0, u'Q', u'Q'},
        {InputCharacterRule::LettersDigits, "", 0, u'_', 0},
        {InputCharacterRule::NameChars, "", 0, u'j', u'J'},
        {InputCharacterRule::NameChars, "Jo", 2, u'D', u'd'},
        {InputCharacterRule::NameChars, "Jo ", 3, u' ', 0},
        {InputCharacterRule::NameChars, "Jo", 2, u'7', 0},
        {InputCharacterRule::NameChars, "O'", 2, u'\'', 0},
        {InputCharacterRule::NameChars, "", 0, u'\u00e9', u'\u00c9'},
        {InputCharacterRule::MailChars, "a@b", 3, u'@', 0},
        {InputCharacterRule::MailChars, "a@", 2, u'x', u'x'},
        {InputCharacterRule::MailChars, "a.", 2, u'.', 0},
        {InputCharacterRule::MailChars, "ab", 2, u'.', u'.'},
        {InputCharacterRule::MailChars, "", 0, u'.', u'.'},
        {InputCharacterRule::MailChars, "a", 1, u'+', u'+'},
        {InputCharacterRule::MailChars, "a", 1, u',', 0},
        {InputCharacterRule::AnyCharacter, "", 0, u'%', u'%'},
    };
    for (const Case& c : cases)
    {
        field->set_validation(c.rule);
        // The text and index are handed in, so the field's own text plays no part. The casts are
        // for the message, where the rule and the character are shown as numbers.
        EXPECT_EQ(field->ValidateCharacter(S(c.text), c.index, c.typed), c.result)
            << static_cast<int>(c.rule) << " '" << c.text << "' " << static_cast<int>(c.typed);
    }
    field->set_validation(InputCharacterRule::IntegerChars);
    field->set_enabled(false);
    // The rule in force would refuse 'x', so getting it back unchanged shows that the check was
    // skipped.
    EXPECT_EQ(field->ValidateCharacter(S(""), 0, u'x'), u'x') << "a disabled field checks nothing";
}

// ---- Pointer selection ----

TEST_F(InputFieldControl, ALeftPressSelectsAndEditsAtTheNextLateUpdate)
{
    InputField* field = Field(Vector2f(200, 30));
    // The middle of the screen, where the field lies on the centred canvas.
    PointerEventInfo* press = Pointer(Vector2(200, 150), field->get_gameObject());
    field->OnPointerPress(press);
    EXPECT_EQ(events->get_selection(), field->get_gameObject());
    EXPECT_FALSE(press->get_consumed()) << "handed to selection";
    EXPECT_FALSE(field->get_isEditing());
    field->LateUpdate();
    EXPECT_TRUE(field->get_isEditing());

    // While the keyboard object exists no drag selects.
    Turns();
    // The focus is put at a known place, so that a drag which did select would have to move it to
    // be noticed. The record must also stay unconsumed.
    field->set_caretIndex(0);
    PointerEventInfo* drag = Pointer(Vector2(0, 0), field->get_gameObject());
    field->OnDragStart(drag);
    field->OnDragMove(drag);
    EXPECT_FALSE(drag->get_consumed());
    EXPECT_EQ(field->get_selectionFocus(), 0);
}

TEST_F(InputFieldControl, ADragHeldLeftOfTheFieldWalksTheFocusToTheStart)
{
    InputField* field = Field(Vector2f(100, 30));
    field->set_text(S("abcd"));
    // Edited in place: no keyboard object stands in the way of the drag.
    field->set_caretIndex(4);
    // Far left of the field but at its height, so it is the horizontal distance that puts the
    // pointer outside.
    PointerEventInfo* drag = Pointer(Vector2(-10000, 150), field->get_gameObject());
    field->OnDragStart(drag);
    field->OnDragMove(drag);
    EXPECT_TRUE(drag->get_consumed());
    EXPECT_EQ(field->get_selectionFocus(), 0) << "the point left of the text";
    // The move itself already took the focus to 0. It is set back to 4 so that the steps below
    // come from the held drag alone, with no further pointer event.
    field->set_selectionFocus(4);
    for (int32_t expected = 3; expected >= 0; --expected)
    {
        // One frame of 0.06 s moves the focus by one character: 3, 2, 1, 0. The extra frame after
        // the loop shows that it stops at 0 and does not go below.
        Frame(0.06);
        EXPECT_EQ(field->get_selectionFocus(), expected);
    }
    Frame(0.06);
    EXPECT_EQ(field->get_selectionFocus(), 0);
    EXPECT_EQ(field->get_selectionAnchor(), 4) << "the drag extends";
    field->OnDragEnd(drag);
}

}  // namespace InputFieldTests
