// orvane-test: game-scripts
// orvane-test: own-program (the process's one keyboard controller)
// The input field: character rules and the length limit, change and submit
// callbacks, preferences, the Secret mask, Return, the placeholder, the
// scrolled clamped label, the caret widgets, the on-screen keyboard driven
// as a person would (text, done, cancel), bad typed text, and the key
// navigation the field hands its tab target to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogRecorder.h"
#include "Platform/System/MonotonicClock.h"
#include "Platform/UIKit/SystemKeyboard.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/ScreenManager.h"
#include "Scripts/EngineApi/Camera.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "Scripts/UIToolkit/Controls/PelkKeyNavigation.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/UI/BitmapFont.h"
#include "Scripts/UIToolkit/UI/PelkTexture.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UIFont.h"
#include "Scripts/UIToolkit/UI/UIInput.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "UIToolkit/PelkTestFont.h"
#include "UIToolkit/UIInputTestSupport.h"
#include "UIToolkit/PelkTestScene.h"

namespace UIInputTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using OE::Color;
using OE::KeyCode;
using OE::PlayerPrefs;
using Pelk::EventDelegate;
using Pelk::PelkKeyNavigation;
using Pelk::PivotPoint;
using Pelk::UICamera;
using Pelk::UIInput;
using Pelk::UILabel;
using Filter = UIInput::CharFilter;

// NewField() gives this colour to the label, so the placeholder's colour can be told from the
// typing colour.
const Color kRed(1.0f, 0.0f, 0.0f, 1.0f);

// The monotonic clock a test moves itself.
double s_Now = 100.0;
// The clock source is given as a plain function, which can carry no state; that is why the time is
// kept in a variable beside it.
double Now() { return s_Now; }

// A null string gets a text of its own, so a comparison fails with a readable message and null is
// not mistaken for an empty string.
std::string Utf8(ScriptString* s) { return s == nullptr ? "<null>" : ScriptString::ToUtf8(s); }
ScriptString* Text(const char* s) { return ScriptString::NewUtf8(s); }
// Takes UTF-16 units with an explicit length and no conversion. Half of a surrogate pair, which
// UTF-8 cannot carry, passes through unchanged; Units() reads it back the same way.
ScriptString* Text(const std::u16string& s) { return ScriptString::NewUtf16(s.data(), static_cast<int32_t>(s.size())); }
std::u16string Units(ScriptString* s) { return std::u16string(s->View()); }

// What the callbacks saw; reset by each test's fixture.
struct Calls {
    int changes = 0;
    int submits = 0;
    // The field the callbacks act on. NewField() sets it, so in a test with several fields it is
    // the one made last.
    UIInput* field = nullptr;
    // Set by the callbacks that change the field from inside.
    const char* valueInCallback = nullptr;
    bool submitInCallback = false;
};
// The callbacks are plain functions without arguments, so what they count and what they are to do
// lives in this one shared object.
Calls& Seen()
{
    static Calls calls;
    return calls;
}
// Counts first and changes the text afterwards. If the change were notified again, the nested call
// would raise the count and the test would see it.
void OnChange()
{
    ++Seen().changes;
    if (Seen().valueInCallback != nullptr)
        Seen().field->set_value(Text(Seen().valueInCallback));
}
// Tries both ways back into the field: another submit from within the submit, then a new text.
// Each may run its course without calling back here or into OnChange().
void OnSubmit()
{
    ++Seen().submits;
    if (Seen().submitInCallback)
        Seen().field->SubmitText();
    if (Seen().valueInCallback != nullptr)
        Seen().field->set_value(Text(Seen().valueInCallback));
}

class InputFieldScene : public PelkTestScene::DeviceScene {
protected:
    void SetUp() override
    {
        DeviceScene::SetUp();
        world.Begin();
        input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        SetManagerSlot(kInputManagerSlot, input);
        // The counters live as long as the process and would otherwise carry over from the
        // previous test.
        Seen() = Calls{};
    }
    void TearDown() override
    {
        // Comes before the scene is torn down, so the selection is cleared and the keyboard hidden
        // while the field's objects still exist.
        world.End();
        DeviceScene::TearDown();
        SetManagerSlot(kScriptMapperSlot, nullptr);
    }

    static void Turns() { UIInputTestSupport::KeyboardTurns(); }

    Pelk::UIFont* TestFont() { return PelkTestFont::MaterialFont(Root("Font")); }

    // A field over a new label of the size (pivot left) showing the placeholder text.
    UIInput* NewField(Filter filter = Filter::AnyChar, int32_t lineLimit = 0, int32_t width = 400,
                      Pelk::UIFont* font = nullptr)
    {
        OE::GameObject* go = Root("Field");
        auto* label = Add<UILabel>(go);
        label->SetPivotRaw(PivotPoint::Left);
        label->SetSize(width, 20);
        label->set_bitmapFont(font != nullptr ? font : TestFont());
        label->set_lineLimit(lineLimit);
        // Text and colour are on the label before the field first looks at it. The field takes
        // them over as its placeholder and the placeholder's colour.
        label->set_text(Text("Name"));
        label->set_color(kRed);
        auto* field = Add<UIInput>(go);
        field->textLabel = label;
        field->charFilter = filter;
        Seen().field = field;
        return field;
    }
    // Kept apart from NewField() so that a test can give the field its first text without having
    // that change counted.
    static void Subscribe(UIInput* field)
    {
        EventDelegate::Add(field->changeCallbacks, EventDelegate::Handler::New(&OnChange));
        EventDelegate::Add(field->submitCallbacks, EventDelegate::Handler::New(&OnSubmit));
    }
    // Each character typed on its own at the caret.
    static void TypeEach(UIInput* field, const std::string& chars)
    {
        // One call for each character, so every one is judged against what has been kept so far,
        // as with real typing.
        for (char c : chars)
            field->InsertText(Text(std::string(1, c).c_str()));
    }
    // Selected through the event camera; the next frame opens the keyboard,
    // which shows itself on the platform's queue.
    void StartEditing(UIInput* field)
    {
        field->set_isSelected(true);
        // The first frame asks for the keyboard and leaves the field waiting. The turns let the
        // platform show it, and the second frame sees it and starts the editing. Without the turns
        // the field would still be waiting.
        Frame();
        Turns();
        Frame();
    }
    void PressKeys(std::initializer_list<KeyCode> keys)
    {
        // All keys go down before the one frame runs, so a modifier and Return are seen together.
        for (KeyCode key : keys)
            input->SetKeyState(static_cast<int32_t>(key), true);
        Frame();
        // Ends the input frame so the press is not taken for a new one later. The second call
        // below does the same for the release, and the next case starts without leftovers.
        input->InputEndFrame();
        for (KeyCode key : keys)
            input->SetKeyState(static_cast<int32_t>(key), false);
        input->InputEndFrame();
    }
    static std::string Shown(UIInput* field) { return Utf8(field->textLabel->get_text()); }

    UIInputTestSupport::FieldWorld world;
    InputManager* input = nullptr;
};

// ---- Character rules and the limit ----

TEST_F(InputFieldScene, EachCharacterRuleKeepsWhatItAllows)
{
    struct Case {
        Filter filter;
        const char* typed;
        const char* kept;
    };
    // The rules look at position and at the text so far. In "--1a.5" the first minus stands at the
    // start, the second does not, and the letter and the point are no digits, which leaves "-15".
    // A person's name gets a capital at the start and after a space but not after an apostrophe; a
    // second space in a row and a second apostrophe are dropped.
    const Case cases[] = {
        {Filter::IntegerChars, "-12-3", "-123"},
        {Filter::IntegerChars, "1-2", "12"},
        {Filter::IntegerChars, "--1a.5", "-15"},
        {Filter::DecimalChars, "1.2.3", "1.23"},
        {Filter::DecimalChars, "-.5-", "-.5"},
        {Filter::LettersAndDigits, "a-B_9 z", "aB9z"},
        {Filter::LowerCaseId, "AbC_9", "abc9"},
        {Filter::PersonName, "ab  c'de", "Ab C'de"},
        {Filter::PersonName, "ab'c'd", "Ab'cd"},
        {Filter::PersonName, " 'x", "X"},
        {Filter::AnyChar, "a-_ .'Z", "a-_ .'Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        UIInput* typed = NewField(c.filter);
        TypeEach(typed, c.typed);
        EXPECT_EQ(Utf8(typed->get_value()), c.kept);
        // The whole text at once goes through the same rules.
        UIInput* set = NewField(c.filter);
        set->set_value(Text(c.typed));
        EXPECT_EQ(Utf8(set->get_value()), c.kept);
    }
}

TEST_F(InputFieldScene, ADisabledFieldOrACallbackReplacesTheRules)
{
    UIInput* field = NewField(Filter::IntegerChars);
    // An answer of 0 means that the character is refused. A disabled field applies no rule and
    // hands the character back.
    EXPECT_EQ(field->FilterChar(Text(""), 0, u'x'), 0);
    field->set_enabled(false);
    EXPECT_EQ(field->FilterChar(Text(""), 0, u'x'), u'x');
    field->set_enabled(true);

    // The callback sees the text so far and its length; the last callee's answer counts.
    static std::vector<std::string> asked;
    // The list is static because the lambdas below must capture nothing to become plain callbacks.
    // For the same reason it has to be emptied here, in case the test runs more than once in a
    // process.
    asked.clear();
    auto upper = [](UIInput::CharQuery* q) {
        asked.push_back(Utf8(q->text) + "@" + std::to_string(q->index));
        q->answer = q->added == u'b' ? 0 : static_cast<char16_t>(q->added - u'a' + u'A');
    };
    auto keepSecond = [](UIInput::CharQuery* q) { q->answer = q->answer == u'C' ? u'!' : q->answer; };
    field->charCallback = UIInput::CharCallback::New(+upper);
    // Combined in this order, keepSecond runs after upper and finds its answer in the query, which
    // it may replace.
    field->charCallback = static_cast<UIInput::CharCallback*>(
        ScriptDelegate::Combine(field->charCallback, UIInput::CharCallback::New(+keepSecond)));
    // Traced: 'a' becomes 'A' and is left alone; 'b' is answered with 0 and dropped; 'c' becomes
    // 'C' and then '!'. Because 'b' was not kept, 'c' is asked about with the same text and index,
    // "A" and 1. The integer rule, which would have refused all three, has no say.
    field->set_value(Text("abc"));
    EXPECT_EQ(Utf8(field->get_value()), "A!");
    EXPECT_EQ(asked, (std::vector<std::string>{"@0", "A@1", "A@1"}));
}

TEST_F(InputFieldScene, MaxCharsStopsInsertsAndCutsTexts)
{
    UIInput* field = NewField();
    field->maxChars = 5;
    TypeEach(field, "abc");
    // Three of the five places are taken, so "de" fits, the rest is cut off, and the caret ends up
    // at 5.
    field->InsertText(Text("defg"));
    EXPECT_EQ(Utf8(field->get_value()), "abcde");
    EXPECT_EQ(field->selEnd, 5);
    // Full: an insert in the middle adds nothing.
    field->selStart = field->selEnd = 2;
    field->InsertText(Text("x"));
    EXPECT_EQ(Utf8(field->get_value()), "abcde");
    // Replacing a selection makes room; a backspace deletes it first.
    field->selStart = 1;
    field->selEnd = 3;
    // Taking out the selected "bc" leaves "ade", three characters, so two of the three new ones
    // find room behind the "a".
    field->InsertText(Text("XYZ"));
    EXPECT_EQ(Utf8(field->get_value()), "aXYde");
    field->selStart = 0;
    field->selEnd = 2;
    // The selected "aX" goes as a whole and leaves the caret at 0, where neither backspace has
    // anything more to remove.
    field->InsertText(Text("\b\b"));
    EXPECT_EQ(Utf8(field->get_value()), "Yde");
    EXPECT_EQ(field->selEnd, 0) << "nothing before the caret to delete";
    field->set_value(Text("0123456789"));
    EXPECT_EQ(Utf8(field->get_value()), "01234");
    // A limit lowered under the text holds at the next insert.
    field->maxChars = 2;
    field->selStart = field->selEnd = 5;
    // The text still holds five characters here although the limit is now 2. The insert cuts it to
    // "01" and pulls the caret back from 5 to 2, so it does not point past the end.
    field->InsertText(Text("z"));
    EXPECT_EQ(Utf8(field->get_value()), "01");
    EXPECT_EQ(field->selEnd, 2);
}

TEST_F(InputFieldScene, SelectionPartsClampOutOfRangeEnds)
{
    UIInput* field = NewField();
    field->set_value(Text("hello"));
    struct Case {
        int32_t start, end;
        const char* before;
        const char* selected;
        const char* after;
    };
    // The ends may come in either order and may lie outside the text: 3..1 reads like 1..3, -4 is
    // taken as 0, and 99 as the length 5. The three parts together give the whole text in every
    // case.
    const Case cases[] = {
        {1, 3, "h", "el", "lo"}, {3, 1, "h", "el", "lo"}, {2, 2, "he", "", "llo"},
        {-4, 2, "", "he", "llo"}, {0, 99, "", "hello", ""}, {99, 99, "hello", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        field->selStart = c.start;
        field->selEnd = c.end;
        EXPECT_EQ(Utf8(field->TextBeforeSelection()), c.before);
        EXPECT_EQ(Utf8(field->SelectedText()), c.selected);
        EXPECT_EQ(Utf8(field->TextAfterSelection()), c.after);
    }
}

// ---- Callbacks ----

TEST_F(InputFieldScene, ChangesNotifyOnceAndCallbacksNeverReenter)
{
    UIInput* field = NewField();
    Subscribe(field);
    field->set_value(Text("a"));
    field->set_value(Text("a"));
    EXPECT_EQ(Seen().changes, 1) << "the same text again notifies nothing";

    // A change callback that changes the text is not notified again.
    Seen().valueInCallback = "inner";
    // The new text counts as the second change. The callback then puts "inner" in its place; that
    // text stays but raises no third.
    field->set_value(Text("b"));
    EXPECT_EQ(Seen().changes, 2);
    EXPECT_EQ(Utf8(field->get_value()), "inner");
    // This marker is shared by all fields of the process, so it must be empty again once the
    // callbacks have returned.
    EXPECT_EQ(UIInput::submitting, nullptr);

    // A submit callback that submits again or changes the text runs once.
    Seen().valueInCallback = "from submit";
    Seen().submitInCallback = true;
    // The callback submits once more and then replaces the text. The counts show that neither led
    // to a further call, though the text did change.
    field->SubmitText();
    EXPECT_EQ(Seen().submits, 1);
    EXPECT_EQ(Seen().changes, 2);
    EXPECT_EQ(Utf8(field->get_value()), "from submit");
    EXPECT_EQ(UIInput::submitting, nullptr);
}

// ---- Preferences ----

TEST_F(InputFieldScene, TheTextLivesUnderItsKeyAndAnEmptyTextDeletesIt)
{
    ScriptString* key = Text("player name");
    PlayerPrefs::SetString(key, Text("Ann"));
    UIInput* field = NewField();
    field->prefsKey = key;
    // The stored text is read when the field starts in its first frame, so the preference and the
    // key both have to be in place before it.
    Frame();
    EXPECT_EQ(Utf8(field->get_value()), "Ann") << "loaded at start";
    field->set_value(Text("Bob"));
    EXPECT_EQ(Utf8(PlayerPrefs::GetString(key)), "Bob");
    field->set_value(Text(""));
    EXPECT_FALSE(PlayerPrefs::HasKey(key));

    // Without a stored preference the scene's text, its escapes made line breaks.
    UIInput* other = NewField();
    other->prefsKey = Text("absent");
    // The scene's text holds a backslash and an "n", four characters in all; at start the two
    // become one line break, which leaves three.
    other->storedText = Text("a\\nb");
    Frame();
    EXPECT_EQ(Utf8(other->get_value()), "a\nb");
}

TEST_F(InputFieldScene, ASecretIsMaskedAndNeverStored)
{
    // A font with every printable character but the mask.
    Pelk::UIFont* font = TestFont();
    Pelk::BitmapFont* full = PelkTestFont::GlyphTable();
    Pelk::BitmapFont* lacking = PelkTestFont::GlyphTable();
    // The table is emptied and filled again without the mask character, because clearing a glyph's
    // numbers would still leave it listed.
    lacking->Clear();
    for (int32_t c = PelkTestFont::kFirstCode; c <= PelkTestFont::kLastCode; ++c) {
        if (c == '*')
            continue;
        Pelk::BitmapGlyph* from = full->LookupGlyph(c);
        // The second argument makes the table add a glyph for a code it does not have yet; without
        // it the lookup in the emptied table would find nothing to fill.
        Pelk::BitmapGlyph* to = lacking->LookupGlyph(c, true);
        to->x = from->x;
        to->y = from->y;
        to->width = from->width;
        to->height = from->height;
        to->offsetX = from->offsetX;
        to->offsetY = from->offsetY;
        to->advance = from->advance;
    }
    Pelk::UIFont* noMask = TestFont();
    noMask->set_glyphTable(lacking);

    struct Case {
        Pelk::UIFont* font;
        const char* shown;
    };
    // With '*' in the font the mask is made of it, otherwise of 'x'. Either way there is one mask
    // character for each of the four in "pass".
    for (const Case& c : {Case{font, "****"}, Case{noMask, "xxxx"}}) {
        SCOPED_TRACE(c.shown);
        UIInput* field = NewField(Filter::AnyChar, 0, 400, c.font);
        field->contentKind = UIInput::ContentKind::Secret;
        field->prefsKey = Text("secret");
        // An old value is put in first so that each mistake would show: loading it would fill the
        // field, storing would replace it, and deleting would leave it missing.
        PlayerPrefs::SetString(field->prefsKey, Text("old"));
        Frame();
        EXPECT_EQ(Utf8(field->get_value()), "") << "not loaded at start";
        field->LoadFromPrefs();
        EXPECT_EQ(Utf8(field->get_value()), "");
        field->set_value(Text("pass"));
        EXPECT_EQ(Shown(field), c.shown);
        field->SubmitText();
        field->StoreValue();
        // For an ordinary field an empty text deletes the preference, so this is the case to rule
        // out for a secret.
        field->set_value(Text(""));
        EXPECT_EQ(Utf8(PlayerPrefs::GetString(Text("secret"))), "old") << "neither stored nor deleted";
    }
}

// ---- Placeholder and label ----

TEST_F(InputFieldScene, AnEmptyFieldShowsThePlaceholderUnlessEdited)
{
    UIInput* field = NewField();
    field->typingColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
    Frame();
    UILabel* label = field->textLabel;
    EXPECT_EQ(Utf8(field->get_placeholderText()), "Name");
    EXPECT_EQ(Shown(field), "Name");
    EXPECT_FALSE(label->get_color() != kRed) << "the label's own colour is the placeholder's";
    EXPECT_FALSE(label->get_markupOn());

    // Once it is being edited the field is empty for good: the placeholder goes away and the
    // typing colour applies even without any text.
    StartEditing(field);
    EXPECT_TRUE(field->get_isSelected());
    EXPECT_TRUE(UICamera::inputFieldFocused);
    EXPECT_EQ(UICamera::selectedObject, field->get_gameObject());
    EXPECT_EQ(Shown(field), "");
    EXPECT_FALSE(label->get_color() != field->typingColor);

    field->Unfocus();
    EXPECT_FALSE(field->get_isSelected());
    EXPECT_EQ(Shown(field), "Name");
    EXPECT_FALSE(label->get_color() != kRed);
    field->set_value(Text("Al"));
    EXPECT_EQ(Shown(field), "Al");
    EXPECT_FALSE(label->get_color() != field->typingColor);
    // Given while the field shows "Al", so the new placeholder comes into view only when the text
    // is emptied again.
    field->set_placeholderText(Text("Who?"));
    field->set_value(Text(""));
    EXPECT_EQ(Shown(field), "Who?");
}

TEST_F(InputFieldScene, AJustifiedLabelIsAlignedLeftWithAWarning)
{
    LogRecorder log;
    UIInput* field = NewField();
    field->textLabel->set_alignment(Pelk::PelkText::Alignment::Justified);
    // No frame has run yet, so this read alone makes the field set itself up and look at its
    // label. The value itself does not matter.
    field->get_value();
    EXPECT_EQ(field->textLabel->get_alignment(), Pelk::PelkText::Alignment::Left);
    bool warned = false;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        warned = warned || entry.message.find(UIInput::kJustifiedWarning + std::string("Field")) != std::string::npos;
    EXPECT_TRUE(warned);
}

// ---- The on-screen keyboard ----

TEST_F(InputFieldScene, TheKeyboardTypesThroughTheFilterAndDoneSubmits)
{
    UIInput* field = NewField(Filter::IntegerChars);
    field->maxChars = 4;
    Subscribe(field);
    StartEditing(field);
    ASSERT_NE(UIInput::keyboard, nullptr);
    EXPECT_TRUE(KeyboardIsActive());

    // The filter drops the inner minus and the "x", which leaves "-12345"; the limit of 4 then
    // cuts it to "-123". The shortened text is also written back to the keyboard, so the two do
    // not drift apart.
    ASSERT_TRUE(TheSystemKeyboard().Type("-12-3x45"));
    Frame();
    EXPECT_EQ(Utf8(field->get_value()), "-123");
    EXPECT_EQ(Utf8(UIInput::keyboard->get_text()), "-123") << "the keyboard shows what the field kept";
    EXPECT_EQ(Shown(field), "-123");

    ASSERT_TRUE(TheSystemKeyboard().TapDone());
    // A single frame takes in the finished keyboard: it submits, lets go of the keyboard and ends
    // the selection.
    Frame();
    EXPECT_EQ(Seen().submits, 1);
    EXPECT_EQ(UIInput::keyboard, nullptr);
    EXPECT_FALSE(field->get_isSelected());
}

TEST_F(InputFieldScene, ACancelledKeyboardLeavesTheTextAndSubmitsNothing)
{
    UIInput* field = NewField();
    field->set_value(Text("keep"));
    Subscribe(field);
    StartEditing(field);
    ASSERT_TRUE(TheSystemKeyboard().Type(" me"));
    // Cancelled before any frame could read the typed text, so the field has to ignore what the
    // keyboard holds when it finds the keyboard cancelled.
    ASSERT_TRUE(TheSystemKeyboard().TapCancel());
    Frame();
    EXPECT_EQ(Utf8(field->get_value()), "keep");
    EXPECT_EQ(Seen().submits, 0);
    EXPECT_FALSE(field->get_isSelected());
    EXPECT_EQ(Shown(field), "keep");
}

TEST_F(InputFieldScene, AHiddenSystemFieldFeedsKeystrokesOneByOne)
{
    UIInput* field = NewField(Filter::AnyChar, 1);
    field->hideSystemField = true;
    field->set_value(Text("ab"));
    StartEditing(field);
    ASSERT_NE(UIInput::keyboard, nullptr);
    // With the system field hidden the keyboard does not hold the field's text but a fixed marker.
    // The field tells typing and deleting from the difference to it, and puts it back afterwards.
    EXPECT_EQ(Utf8(UIInput::keyboard->get_text()), UIInput::kHiddenFieldMarker);
    // Everything was selected on focus: the first keystroke replaces it.
    EXPECT_EQ(field->get_selectionStartIndex(), 0);
    EXPECT_EQ(field->get_caretIndex(), 2);
    ASSERT_TRUE(TheSystemKeyboard().Type("x"));
    Frame();
    EXPECT_EQ(Utf8(field->get_value()), "x");
    ASSERT_TRUE(TheSystemKeyboard().Type("yz"));
    Frame();
    EXPECT_EQ(Utf8(field->get_value()), "xyz");
    ASSERT_TRUE(TheSystemKeyboard().DeleteBackward());
    // Both deletions fall into the same frame, and the field looks at the keyboard once a frame,
    // so together they remove a single letter.
    ASSERT_TRUE(TheSystemKeyboard().DeleteBackward());
    Frame();
    EXPECT_EQ(Utf8(field->get_value()), "xy");
    EXPECT_EQ(Utf8(UIInput::keyboard->get_text()), UIInput::kHiddenFieldMarker);
}

// ---- Return ----

TEST_F(InputFieldScene, ReturnMakesANewLineOrSubmitsByTheField)
{
    struct Case {
        const char* name;
        int32_t lineLimit;
        Filter filter;
        UIInput::ReturnAction action;
        std::initializer_list<KeyCode> keys;
        const char* text;
        int submits;
    };
    // Left to itself, Return makes a new line only if the label has room for several lines, the
    // filter lets a line break through and Control is not held; otherwise it submits. The last two
    // rows show that a fixed action overrides the line limit in either direction.
    const Case cases[] = {
        {"multi-line", 0, Filter::AnyChar, UIInput::ReturnAction::ReturnAuto, {KeyCode::Return}, "ab\n", 0},
        {"keypad", 0, Filter::AnyChar, UIInput::ReturnAction::ReturnAuto, {KeyCode::KeypadEnter}, "ab\n", 0},
        {"control", 0, Filter::AnyChar, UIInput::ReturnAction::ReturnAuto, {KeyCode::LeftControl, KeyCode::Return},
         "ab", 1},
        {"filtered", 0, Filter::LettersAndDigits, UIInput::ReturnAction::ReturnAuto, {KeyCode::Return}, "ab", 1},
        {"single line", 1, Filter::AnyChar, UIInput::ReturnAction::ReturnAuto, {KeyCode::Return}, "ab", 1},
        {"always new line", 1, Filter::AnyChar, UIInput::ReturnAction::AlwaysNewLine, {KeyCode::Return}, "ab\n", 0},
        {"always submit", 0, Filter::AnyChar, UIInput::ReturnAction::AlwaysSubmit, {KeyCode::Return}, "ab", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before NewField(), which writes the new field into the same object.
        Seen() = Calls{};
        UIInput* field = NewField(c.filter, c.lineLimit);
        field->returnKeyAction = c.action;
        // With everything selected on focus the new line would replace "ab" and not follow it.
        field->selectAllOnFocus = false;
        field->set_value(Text("ab"));
        Subscribe(field);
        StartEditing(field);
        PressKeys(c.keys);
        EXPECT_EQ(Utf8(field->get_value()), c.text);
        EXPECT_EQ(Seen().submits, c.submits);
        // The key is used up by the field, so that the event camera does not act on the same
        // Return again.
        EXPECT_EQ(UICamera::activeKey, KeyCode::None);
        if (c.submits > 0)
            EXPECT_EQ(UICamera::activeScheme, UICamera::InputScheme::ControllerInput);
        // Ends the editing of this case, so the next one does not start with another field still
        // selected.
        field->Unfocus();
    }
}

// ---- Scrolling a clamped one-line label ----

TEST_F(InputFieldScene, AClampedLineScrollsToTheCaretAndBack)
{
    // Five 8-pixel letters fit in 44 pixels.
    UIInput* field = NewField(Filter::AnyChar, 1, 44);
    field->textLabel->set_overflowMethod(UILabel::Overflow::ClipContent);
    field->hideSystemField = true;
    field->selectAllOnFocus = false;
    StartEditing(field);
    // Five letters take 40 of the 44 pixels, so nothing scrolls yet; a sixth would need 48.
    TypeEach(field, "abcde");
    EXPECT_EQ(UIInput::drawOffset, 0);
    EXPECT_EQ(Shown(field), "abcde");
    TypeEach(field, "fgh");
    EXPECT_GT(UIInput::drawOffset, 0);
    // The label is anchored at its right end while the caret is at the end of the text, so the
    // last letters stay in view and the clipping falls on the left.
    EXPECT_EQ(field->textLabel->get_pivot(), PivotPoint::Right);
    const std::string tail = Shown(field);
    EXPECT_EQ(tail, std::string("abcdefgh").substr(static_cast<size_t>(UIInput::drawOffset)));
    EXPECT_EQ(tail.back(), 'h');

    // Index 1 lies left of what is shown, so the offset drops to exactly this index and the label
    // is anchored at the left again. The text handed to the label is the whole rest, "bcdefgh";
    // the label does the clipping.
    field->set_caretIndex(1);
    EXPECT_EQ(UIInput::drawOffset, 1);
    EXPECT_EQ(field->textLabel->get_pivot(), PivotPoint::Left);
    EXPECT_EQ(Shown(field), "bcdefgh");
    field->set_caretIndex(0);
    EXPECT_EQ(UIInput::drawOffset, 0);

    // Deselected, the label shows the whole text at its own pivot.
    field->Unfocus();
    EXPECT_EQ(Shown(field), "abcdefgh");
    EXPECT_EQ(field->textLabel->get_pivot(), PivotPoint::Left);
}

// ---- Caret and highlight ----

TEST_F(InputFieldScene, CaretAndHighlightWidgetsFollowEditing)
{
    UIInput* field = NewField(Filter::AnyChar, 1);
    field->hideSystemField = true;
    field->set_value(Text("abc"));
    // The caret and highlight widgets are made when editing begins and not together with the
    // field.
    EXPECT_EQ(field->get_caretWidget(), nullptr);
    StartEditing(field);
    Pelk::PelkTexture* caret = field->get_caretWidget();
    ASSERT_NE(caret, nullptr);
    ASSERT_NE(field->highlightWidget, nullptr) << "everything is selected on focus";
    EXPECT_EQ(Utf8(caret->get_gameObject()->get_name()), UIInput::kCaretName);
    EXPECT_EQ(Utf8(field->highlightWidget->get_gameObject()->get_name()), UIInput::kHighlightName);
    EXPECT_EQ(caret->get_transform()->get_parent(), field->textLabel->get_transform());
    EXPECT_TRUE(field->highlightWidget->get_enabled());
    EXPECT_TRUE(field->highlightWidget->geometry->HasPositions());
    EXPECT_FALSE(caret->refillGeometry);
    EXPECT_NE(field->whiteTexture, nullptr);

    // A caret alone: the highlight goes away.
    field->set_selectionStartIndex(3);
    EXPECT_FALSE(field->highlightWidget->get_enabled());
    EXPECT_TRUE(caret->get_enabled());
    EXPECT_TRUE(caret->geometry->HasPositions());

    field->Unfocus();
    EXPECT_FALSE(caret->get_enabled());
    // The widget outlives the editing and is merely disabled, while the white texture is let go.
    EXPECT_EQ(field->whiteTexture, nullptr);
}

TEST_F(InputFieldScene, EditingWaitsForTheKeyboardAndTheCaretBlinks)
{
    UIInput* field = NewField(Filter::AnyChar, 1);
    field->hideSystemField = true;
    // Does by hand what StartEditing() does in one go, to look at the waiting state between the
    // first frame and the platform's turns.
    field->set_isSelected(true);
    Frame();
    ASSERT_NE(UIInput::keyboard, nullptr);
    EXPECT_TRUE(UIInput::waitingForKeyboard);
    Turns();
    Frame();
    EXPECT_FALSE(UIInput::waitingForKeyboard);

    Pelk::PelkTexture* caret = field->get_caretWidget();
    ASSERT_NE(caret, nullptr);
    // Every other frame passes a half second.
    SetMonotonicClockSource(&Now);
    // Comparing frames two apart, the check does not depend on whether the caret was visible at
    // the start or on how much of its half second had already passed.
    std::vector<bool> shown;
    for (int i = 0; i < 8; ++i) {
        s_Now += 0.3;
        Frame();
        shown.push_back(caret->get_enabled());
    }
    // Null takes the test's clock away again, so that nothing run later reads a time that has
    // stopped.
    SetMonotonicClockSource(nullptr);
    // The caret flips on every second frame: once per half second.
    for (size_t i = 0; i + 2 < shown.size(); ++i)
        EXPECT_NE(shown[i], shown[i + 2]) << i;
}

// ---- Pointer ----

TEST_F(InputFieldScene, PressAndDragPlaceTheSelectionUnderThePointer)
{
    PlayerApi::SurfaceSizeChanged(1024, 768, ScreenManager::kLandscapeLeft);
    OE::GameObject* eye = Root("Camera");
    eye->get_transform()->set_position(OE::Vector3(0.0f, 0.0f, -10.0f));
    auto* camera = eye->AddComponent<OE::Camera>();
    camera->set_orthographic(true);
    // Half the surface height of 768, which makes one world unit as large as one pixel for this
    // camera.
    camera->set_orthographicSize(384);

    UIInput* field = NewField(Filter::AnyChar, 1);
    field->hideSystemField = true;
    field->set_value(Text("abcdef"));
    StartEditing(field);
    // No event camera runs in this scene, so the test fills in the shared state that the field
    // reads during a press: the pointer, the camera that was hit and the input scheme.
    auto* pointer = NewScriptObject<UICamera::PointerState>();
    UICamera::hitCamera = camera;
    UICamera::currentPointer = pointer;
    UICamera::activeScheme = UICamera::InputScheme::TouchInput;
    // x pixels right of the label's left edge (the label sits under whatever
    // root its panel found).
    auto at = [&](float x) {
        // Goes from the label's own space through the world to the screen, so the offset in
        // letters stays right whatever scale the label's root has.
        const OE::Vector3 world = field->textLabel->get_transform()->TransformPoint(OE::Vector3(x, 0.0f, 0.0f));
        const OE::Vector3 screen = camera->WorldToScreenPoint(world);
        pointer->screenPos = OE::Vector2(screen.x, screen.y);
    };

    // Letters are 8 pixels wide from the label's left edge.
    at(17.0f);
    field->OnPress(true);
    EXPECT_EQ(field->selStart, 2);
    EXPECT_EQ(field->selEnd, 2);
    at(31.0f);
    field->OnDrag(OE::Vector2(14.0f, 0.0f));
    EXPECT_EQ(Utf8(field->SelectedText()), "cd");
    // With Shift held a press moves only the end.
    input->SetKeyState(static_cast<int32_t>(KeyCode::LeftShift), true);
    // 9 pixels give index 1. The start stays at 2 from the first press, and the selection from 2
    // back to 1 is "b".
    at(9.0f);
    field->OnPress(true);
    EXPECT_EQ(Utf8(field->SelectedText()), "b");
    input->SetKeyState(static_cast<int32_t>(KeyCode::LeftShift), false);

    // The controller, or a press elsewhere than on the plane, leaves it.
    UICamera::activeScheme = UICamera::InputScheme::ControllerInput;
    // Had the field acted on this press, 40 pixels would have moved the caret to 5 and emptied the
    // selection.
    at(40.0f);
    field->OnPress(true);
    EXPECT_EQ(Utf8(field->SelectedText()), "b");
    UICamera::activeScheme = UICamera::InputScheme::TouchInput;
    UICamera::hitCamera = nullptr;
    field->OnPress(true);
    EXPECT_EQ(field->selEnd, 0) << "no ray: the first character";
    // The pointer is shared state as well and must not stay behind for the next test.
    UICamera::currentPointer = nullptr;
}

// ---- Bad typed text ----

TEST_F(InputFieldScene, BadTypedTextKeepsTheLimitAndTheRules)
{
    const std::u16string controls = u"a\u0001\u0007\tb\r\u001bc";
    const std::u16string lone = u"x\xD800y\xDC00z";
    const std::u16string huge(100000, u'7');
    struct Case {
        const char* name;
        Filter filter;
        int32_t maxChars;
        std::u16string typed;
        std::u16string kept;
    };
    // The open filter keeps control characters and broken pairs exactly as they came; the stricter
    // ones drop them and keep the letters around them. The 100000 characters show that long input
    // is cut or kept whole by the limit alone.
    const Case cases[] = {
        {"controls, any", Filter::AnyChar, 0, controls, controls},
        {"controls, letters", Filter::LettersAndDigits, 0, controls, u"abc"},
        {"lone surrogates, any", Filter::AnyChar, 0, lone, lone},
        {"lone surrogates, id", Filter::LowerCaseId, 0, lone, u"xyz"},
        {"huge, limited", Filter::IntegerChars, 50, huge, huge.substr(0, 50)},
        {"huge, unlimited", Filter::IntegerChars, 0, huge, huge},
        {"huge letters, integer", Filter::IntegerChars, 0, std::u16string(100000, u'q'), u""},
    };
    // Every text goes in twice, as an insert at the caret and as a new value, since both ways have
    // to apply the same filter and the same limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIInput* inserted = NewField(c.filter);
        inserted->maxChars = c.maxChars;
        inserted->InsertText(Text(c.typed));
        EXPECT_EQ(Units(inserted->get_value()), c.kept);
        UIInput* set = NewField(c.filter);
        set->maxChars = c.maxChars;
        set->set_value(Text(c.typed));
        EXPECT_EQ(Units(set->get_value()), c.kept);
    }

    // Through the keyboard, into a stored field.
    UIInput* field = NewField(Filter::AnyChar);
    field->maxChars = 8;
    field->prefsKey = Text("typed");
    StartEditing(field);
    // The limit is applied when the field reads the keyboard, so what Done stores below is the cut
    // text and not the long one.
    ASSERT_TRUE(TheSystemKeyboard().Type(std::string(100000, 'k')));
    Frame();
    EXPECT_EQ(Utf8(field->get_value()), "kkkkkkkk");
    ASSERT_TRUE(TheSystemKeyboard().TapDone());
    Frame();
    EXPECT_EQ(Utf8(PlayerPrefs::GetString(Text("typed"))), "kkkkkkkk");
}

// ---- Key navigation ----

TEST_F(InputFieldScene, TheTabTargetBecomesTheNavigationDownTarget)
{
    UIInput* field = NewField();
    OE::GameObject* next = Root("Next");
    field->tabTarget = next;
    // At its start the field adds a navigation component to its object, hands it the target as the
    // one below, and lets go of its own reference.
    Frame();
    auto* nav = field->get_gameObject()->GetComponent<PelkKeyNavigation>();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->onDown, next);
    EXPECT_EQ(field->tabTarget, nullptr);

    // An object with its own navigation keeps it as it is.
    UIInput* other = NewField();
    // Added before the first frame, so the field finds it at its start. The field then leaves it
    // alone and drops its tab target all the same.
    auto* own = Add<PelkKeyNavigation>(other->get_gameObject());
    other->tabTarget = next;
    Frame();
    EXPECT_EQ(own->onDown, nullptr);
    EXPECT_EQ(other->tabTarget, nullptr);

    nav->OnKey(KeyCode::Tab);
    EXPECT_EQ(UICamera::selectedObject, next);
}

TEST_F(InputFieldScene, NavigationPicksItsTargetByKey)
{
    auto* nav = Add<PelkKeyNavigation>(Root("Nav"));
    // Right and down stay empty on purpose, so that Tab has to go further down its order of
    // targets: up is tried after them, and left after up.
    OE::GameObject* up = NewObject("Up");
    OE::GameObject* left = Root("Left");
    nav->onUp = up;
    nav->onLeft = left;
    EXPECT_EQ(nav->GetUp(), up);
    EXPECT_EQ(nav->GetDown(), nullptr);
    EXPECT_EQ(nav->GetLeft(), left);
    EXPECT_EQ(nav->GetRight(), nullptr);
    nav->OnKey(KeyCode::Tab);
    EXPECT_EQ(UICamera::selectedObject, up) << "nothing right or down: up";
    // The navigation still refers to the destroyed object, so the next Tab has to notice that and
    // move on.
    OE::Object::DestroyImmediate(up);
    // Clears the result of the first Tab, so that the selection checked below can come only from
    // the second.
    UICamera::SetSelectedObject(nullptr);
    nav->OnKey(KeyCode::Tab);
    EXPECT_EQ(UICamera::selectedObject, left) << "a destroyed target is passed over";
}

}  // namespace UIInputTests
