// orvane-test: engine-api
// orvane-test: own-program (its pointer-holder script class is its own)
#include <gtest/gtest.h>

#include <string>

#include <cstddef>

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/scripthost/bindings/ScriptGUIContent.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/TextMeshCache.h"
#include "core/memory/LogCapture.h"
#include "text/BitmapTextFont.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/Texture3D.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace GUIStyleBindingTests {

// Stands in for the script GUIStyle, GUIStyleState and RectOffset: a pointer
// holder.
struct RecordHolder : ScriptObject {
    // The native record, null in a new object. It is owned when Init or InitCopy made it, and
    // merely borrowed when a test points it into another record.
    void* m_Ptr;
};

// Stands in for the script GUIContent.
struct Content : ScriptObject {
    // The text and the tooltip are script strings, whose characters the native content borrows
    // instead of copying.
    ScriptString* m_Text;
    // The script object of a texture; the conversion turns it into an instance ID.
    ScriptObject* m_Image;
    ScriptString* m_Tooltip;
};
static_assert(offsetof(Content, m_Text) == offsetof(ScriptGUIContentFields, m_Text));
static_assert(offsetof(Content, m_Image) == offsetof(ScriptGUIContentFields, m_Image));
static_assert(offsetof(Content, m_Tooltip) == offsetof(ScriptGUIContentFields, m_Tooltip));

}  // namespace GUIStyleBindingTests

ORVANE_SCRIPT_CLASS(GUIStyleBindingTests::RecordHolder, System::Object, PRIVATE_FIELD(m_Ptr));
ORVANE_SCRIPT_CLASS(GUIStyleBindingTests::Content, System::Object, PRIVATE_FIELD(m_Text), PRIVATE_FIELD(m_Image),
                    PRIVATE_FIELD(m_Tooltip));

namespace {

using Holder = GUIStyleBindingTests::RecordHolder;

// Takes the full name, class included, because the tests here call members of three script
// classes. The cast is unchecked, so Signature must match the binding, and an unknown name is
// reported but still returned as null.
template <class Signature>
Signature* Row(const char* name)
{
    ScriptCallableFunction function = ResolveScriptCallable(name);
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Signature*>(function);
}

// Starts the bindings and offers two kinds of holder: Made gives one that owns its record,
// Pointing one that borrows it.
class GUIStyleBindings : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(); }

    // The init row allocates the record, so the test must end with the Cleanup of the same script
    // class.
    Holder* Made(const char* initRow)
    {
        Holder* holder = NewScriptObject<Holder>();
        Row<void(ScriptObject*)>(initRow)(holder);
        return holder;
    }
    // Wraps a record that something else owns, such as a part of a style. Such a holder must not
    // go through Cleanup, which would free memory that was never allocated on its own.
    Holder* Pointing(void* record)
    {
        Holder* holder = NewScriptObject<Holder>();
        holder->m_Ptr = record;
        return holder;
    }
};

}  // namespace

TEST_F(GUIStyleBindings, OffsetsReadWriteAndApplyToRectangles)
{
    Holder* offset = Made("OrvaneEngine.RectOffset::Init");
    ASSERT_NE(offset->m_Ptr, nullptr);
    // A fresh record equals a default-constructed offset.
    EXPECT_EQ(*static_cast<RectOffset*>(offset->m_Ptr), RectOffset());
    // Four different values, so a getter or setter that mixed up two sides would be noticed.
    Row<void(ScriptObject*, int32_t)>("OrvaneEngine.RectOffset::set_left")(offset, 3);
    Row<void(ScriptObject*, int32_t)>("OrvaneEngine.RectOffset::set_right")(offset, 4);
    Row<void(ScriptObject*, int32_t)>("OrvaneEngine.RectOffset::set_top")(offset, 5);
    Row<void(ScriptObject*, int32_t)>("OrvaneEngine.RectOffset::set_bottom")(offset, 6);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("OrvaneEngine.RectOffset::get_left")(offset), 3);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("OrvaneEngine.RectOffset::get_right")(offset), 4);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("OrvaneEngine.RectOffset::get_top")(offset), 5);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("OrvaneEngine.RectOffset::get_bottom")(offset), 6);
    // Top plus bottom, 5 + 6 = 11.
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("OrvaneEngine.RectOffset::get_vertical")(offset), 11);

    // With top and bottom at zero, the rectangles below change only horizontally, by 3 on the left
    // and 4 on the right.
    Row<void(ScriptObject*, int32_t)>("OrvaneEngine.RectOffset::set_top")(offset, 0);
    Row<void(ScriptObject*, int32_t)>("OrvaneEngine.RectOffset::set_bottom")(offset, 0);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("OrvaneEngine.RectOffset::get_horizontal")(offset), 7);
    const Rectf rect(10, 10, 100, 50);
    // Adding grows the rectangle outwards: x is 10 - 3 = 7 and the width 100 + 3 + 4 = 107.
    EXPECT_EQ(Row<Rectf(ScriptObject*, const Rectf*)>("OrvaneEngine.RectOffset::INTERNAL_CALL_Add")(offset, &rect),
              Rectf(7, 10, 107, 50));
    // Removing shrinks it by the same amounts: x is 10 + 3 = 13 and the width 100 - 3 - 4 = 93.
    EXPECT_EQ(Row<Rectf(ScriptObject*, const Rectf*)>("OrvaneEngine.RectOffset::INTERNAL_CALL_Remove")(offset, &rect),
              Rectf(13, 10, 93, 50));

    Row<void(ScriptObject*)>("OrvaneEngine.RectOffset::Cleanup")(offset);
    // The first call left no record behind, so the repeated call has nothing to free. A null
    // holder is accepted as well.
    Row<void(ScriptObject*)>("OrvaneEngine.RectOffset::Cleanup")(offset);
    Row<void(ScriptObject*)>("OrvaneEngine.RectOffset::Cleanup")(nullptr);
}

TEST_F(GUIStyleBindings, StatesKeepOnlyLiveTwoDimensionalBackgrounds)
{
    Holder* state = Made("OrvaneEngine.GUIStyleState::Init");
    auto getBackground = Row<ScriptObject*(ScriptObject*)>("OrvaneEngine.GUIStyleState::GetBackgroundInternal");
    auto setBackground = Row<void(ScriptObject*, ScriptObject*)>("OrvaneEngine.GUIStyleState::SetBackgroundInternal");
    EXPECT_EQ(getBackground(state), nullptr);
    // A new state writes its text in opaque black.
    EXPECT_EQ(static_cast<GUIStyleState*>(state->m_Ptr)->textColor, ColorRGBA(0, 0, 0, 1));

    auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    setBackground(state, Script(texture));
    // The state keeps the texture's instance ID, not a pointer, and the getter finds the script
    // object again from that ID.
    EXPECT_EQ(static_cast<GUIStyleState*>(state->m_Ptr)->background, texture->GetInstanceID());
    EXPECT_EQ(getBackground(state), Script(texture));

    auto* volume = CreateSceneObject<Texture3D>(ClassIDs::Texture3D);
    setBackground(state, Script(volume));
    // A volume texture is not a usable background. It is not just ignored: the texture set before
    // is cleared too, leaving the ID 0.
    EXPECT_EQ(static_cast<GUIStyleState*>(state->m_Ptr)->background, 0);
    // Set again first, so that the 0 below can only come from the null.
    setBackground(state, Script(texture));
    setBackground(state, nullptr);
    EXPECT_EQ(static_cast<GUIStyleState*>(state->m_Ptr)->background, 0);

    const ColorRGBA red(1, 0, 0, 0.5f);
    Row<void(ScriptObject*, const ColorRGBA*)>("OrvaneEngine.GUIStyleState::INTERNAL_set_textColor")(state, &red);
    EXPECT_EQ(static_cast<GUIStyleState*>(state->m_Ptr)->textColor, red);
    Row<void(ScriptObject*)>("OrvaneEngine.GUIStyleState::Cleanup")(state);
}

TEST_F(GUIStyleBindings, StylesHandOutTheirStatesAndOffsetsInOrder)
{
    Holder* style = Made("OrvaneEngine.GUIStyle::Init");
    auto* record = static_cast<GUIStyle*>(style->m_Ptr);
    // Both rows return addresses inside the style's own record, so a script that wraps them edits
    // the style itself.
    auto statePtr = Row<void*(ScriptObject*, int32_t)>("OrvaneEngine.GUIStyle::GetStyleStatePtr");
    auto offsetPtr = Row<void*(ScriptObject*, int32_t)>("OrvaneEngine.GUIStyle::GetRectOffsetPtr");
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
        EXPECT_EQ(statePtr(style, i), &record->states[i]) << i;
    // The index order is part of the contract with scripts: 0 border, 1 margin, 2 padding, 3
    // overflow.
    EXPECT_EQ(offsetPtr(style, 0), &record->border);
    EXPECT_EQ(offsetPtr(style, 1), &record->margin);
    EXPECT_EQ(offsetPtr(style, 2), &record->padding);
    EXPECT_EQ(offsetPtr(style, 3), &record->overflow);

    // A state taken from the style writes into it.
    Holder* padding = Pointing(offsetPtr(style, 2));
    // The holder only borrows the padding, so it gets no Cleanup of its own; the style's Cleanup
    // at the end frees the whole record.
    Row<void(ScriptObject*, int32_t)>("OrvaneEngine.RectOffset::set_left")(padding, 9);
    EXPECT_EQ(record->padding.left, 9);

    // The values lie just before the first state, past the last one, and so far out that
    // multiplying by the record size would not fit in 32 bits. Comparing rfind from position 0
    // with 0 tests for a prefix, so the message text is left open.
    for (int bad : {-1, 8, 1 << 30})
        EXPECT_EQ(RaisedBy([&] { statePtr(style, bad); }).rfind("System.ArgumentException:", 0), 0u) << bad;
    // Only four offsets exist, which makes 4 the first index past the end.
    for (int bad : {-1, 4})
        EXPECT_EQ(RaisedBy([&] { offsetPtr(style, bad); }).rfind("System.ArgumentException:", 0), 0u) << bad;
    Row<void(ScriptObject*)>("OrvaneEngine.GUIStyle::Cleanup")(style);
}

TEST_F(GUIStyleBindings, FieldsStoreNormalisedFlagsAndCopiesAreIndependent)
{
    Holder* style = Made("OrvaneEngine.GUIStyle::Init");
    auto* record = static_cast<GUIStyle*>(style->m_Ptr);
    Row<void(ScriptObject*, ScriptString*)>("OrvaneEngine.GUIStyle::set_name")(style, ScriptApi::NewStringUtf8("box"));
    // Flags arrive as integers, and any nonzero value has to be stored as true: 2 here and -5 for
    // the height both read back as 1, while 0 stays 0.
    Row<void(ScriptObject*, int32_t)>("OrvaneEngine.GUIStyle::set_wordWrap")(style, 2);
    Row<void(ScriptObject*, int32_t)>("OrvaneEngine.GUIStyle::set_stretchWidth")(style, 0);
    Row<void(ScriptObject*, int32_t)>("OrvaneEngine.GUIStyle::set_stretchHeight")(style, -5);
    Row<void(ScriptObject*, int32_t)>("OrvaneEngine.GUIStyle::set_alignment")(style, 4);
    Row<void(ScriptObject*, int32_t)>("OrvaneEngine.GUIStyle::set_fontSize")(style, 14);
    Row<void(ScriptObject*, int32_t)>("OrvaneEngine.GUIStyle::set_fontStyle")(style, 2);
    const Vector2f offset(1.5f, -2);
    Row<void(ScriptObject*, const Vector2f*)>("OrvaneEngine.GUIStyle::INTERNAL_set_contentOffset")(style, &offset);
    // These three are written into the record directly, so their getters are checked without
    // relying on a setter.
    record->imagePosition = 3;
    record->fixedWidth = 20;
    record->fixedHeight = 30;

    EXPECT_TRUE(record->wordWrap);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("OrvaneEngine.GUIStyle::get_wordWrap")(style), 1);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("OrvaneEngine.GUIStyle::get_stretchWidth")(style), 0);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("OrvaneEngine.GUIStyle::get_stretchHeight")(style), 1);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("OrvaneEngine.GUIStyle::get_imagePosition")(style), 3);
    EXPECT_EQ(Row<float(ScriptObject*)>("OrvaneEngine.GUIStyle::get_fixedWidth")(style), 20);
    EXPECT_EQ(Row<float(ScriptObject*)>("OrvaneEngine.GUIStyle::get_fixedHeight")(style), 30);
    // The reverse check: values set through the rows are read from the record itself.
    EXPECT_EQ(record->alignment, 4);
    EXPECT_EQ(record->fontSize, 14);
    EXPECT_EQ(record->fontStyle, 2);
    EXPECT_EQ(record->contentOffset, offset);
    // No font was assigned, so the script gets null and not the default font.
    EXPECT_EQ(Row<ScriptObject*(ScriptObject*)>("OrvaneEngine.GUIStyle::GetFontInternal")(style), nullptr);

    Holder* copy = NewScriptObject<Holder>();
    Row<void(ScriptObject*, ScriptObject*)>("OrvaneEngine.GUIStyle::InitCopy")(copy, style);
    ASSERT_NE(copy->m_Ptr, nullptr);
    // The copy must own a separate record with equal contents. Sharing one would free it twice,
    // since both holders are cleaned up below.
    EXPECT_NE(copy->m_Ptr, style->m_Ptr);
    EXPECT_EQ(*static_cast<GUIStyle*>(copy->m_Ptr), *record);
    // Frees the source before the copy's name is read, which proves that the name was duplicated
    // too. The record pointer above is dead from here on.
    Row<void(ScriptObject*)>("OrvaneEngine.GUIStyle::Cleanup")(style);
    EXPECT_EQ(ScriptStringToUtf8(Row<ScriptString*(ScriptObject*)>("OrvaneEngine.GUIStyle::get_name")(copy)), "box");
    Row<void(ScriptObject*)>("OrvaneEngine.GUIStyle::Cleanup")(copy);
}

TEST_F(GUIStyleBindings, MissingRecordsRaiseGetRef)
{
    // Never initialised, so its m_Ptr is null. The checks alternate between this holder and a null
    // one, because both must raise the same exception in all three classes.
    Holder* empty = NewScriptObject<Holder>();
    const std::string getRef = "System.NullReferenceException:GetRef";
    EXPECT_EQ(RaisedBy([&] { Row<int32_t(ScriptObject*)>("OrvaneEngine.RectOffset::get_left")(empty); }), getRef);
    EXPECT_EQ(RaisedBy([&] { Row<int32_t(ScriptObject*)>("OrvaneEngine.GUIStyle::get_wordWrap")(nullptr); }), getRef);
    EXPECT_EQ(RaisedBy([&] { Row<void*(ScriptObject*, int32_t)>("OrvaneEngine.GUIStyle::GetStyleStatePtr")(empty, 0); }),
              getRef);
    EXPECT_EQ(RaisedBy([&] { Row<ScriptObject*(ScriptObject*)>("OrvaneEngine.GUIStyleState::GetBackgroundInternal")(empty); }),
              getRef);

    // A copy from nothing stores nothing.
    Holder* copy = NewScriptObject<Holder>();
    EXPECT_EQ(RaisedBy([&] { Row<void(ScriptObject*, ScriptObject*)>("OrvaneEngine.GUIStyle::InitCopy")(copy, empty); }),
              getRef);
    // The target is used again after the failed attempt, so both ways of lacking a source are
    // covered by the one null check below.
    EXPECT_EQ(RaisedBy([&] { Row<void(ScriptObject*, ScriptObject*)>("OrvaneEngine.GUIStyle::InitCopy")(copy, nullptr); }),
              getRef);
    EXPECT_EQ(copy->m_Ptr, nullptr);
    // Cleanup alone tolerates a missing record and a missing holder.
    Row<void(ScriptObject*)>("OrvaneEngine.GUIStyle::Cleanup")(empty);
    Row<void(ScriptObject*)>("OrvaneEngine.GUIStyle::Cleanup")(nullptr);
}

namespace {

using ScriptContent = GUIStyleBindingTests::Content;

// The style statics, with a GUI state and a bitmap font as the default font.
class GUIStyleStaticBindings : public GUIStyleBindings {
protected:
    // The base has to run first, since creating objects and resolving rows need the bindings. The
    // font is filled after Reset, which would otherwise return it to its defaults. The style names
    // no font of its own, so the measuring rows end up using the one set here.
    void SetUp() override
    {
        GUIStyleBindings::SetUp();
        CreateGUIState();
        font = CreateSceneObject<Font>(ClassIDs::Font);
        font->Reset();
        BitmapTextFont::Fill(*font);
        Row<void(ScriptObject*)>("OrvaneEngine.GUIStyle::SetDefaultFont")(Script(font));
        // Left and right are 2, top and bottom 3, so padding adds 4 to a width and 6 to a height
        // in the numbers below.
        style.padding = {2, 2, 3, 3};
    }
    void TearDown() override
    {
        // Cached text meshes would otherwise outlast the test and its font.
        TextMeshCache::Clear();
        DestroyGUIState();
    }

    // The tooltip is the same for all contents. The image is left unset, and a test that wants one
    // assigns it afterwards.
    ScriptContent* MakeContent(const char* text)
    {
        auto* content = NewScriptObject<ScriptContent>();
        content->m_Text = ScriptApi::NewStringUtf8(text);
        content->m_Tooltip = ScriptApi::NewStringUtf8("tip");
        return content;
    }

    // The default font during a test, kept so that the last measuring check can tell it from the
    // fallback.
    Font* font = nullptr;
    // A plain native style without a script holder: the static rows take its address as an untyped
    // handle.
    GUIStyle style;
    // A member, so it exists before SetUp runs. The tests use it to check that a warning came
    // exactly once or not at all.
    LogCapture log;
};

}  // namespace

TEST_F(GUIStyleStaticBindings, ContentsConvertWithoutCopyingTheirText)
{
    ScriptContent* content = MakeContent("Go");
    auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    content->m_Image = Script(texture);
    // Bound to a reference, and fully checked before the next conversion is made further down.
    const NativeGUIContent& native = GUIContentFromScript(content);
    EXPECT_EQ(native.text, TextBuffer("Go"));
    // The text is a view of the script string's characters, so the content has to stay alive for
    // as long as the native one is read.
    EXPECT_FALSE(native.text.Owns());
    EXPECT_EQ(native.tooltip, TextBuffer("tip"));
    EXPECT_EQ(native.image, texture->GetInstanceID());

    // A null content is not an error for the caller: it converts to an empty one and leaves a
    // single warning in the log.
    const NativeGUIContent& empty = GUIContentFromScript(nullptr);
    EXPECT_EQ(empty.text.Count(), 0);
    EXPECT_EQ(empty.tooltip.Count(), 0);
    EXPECT_EQ(empty.image, 0);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "GUIContent is null. Use GUIContent.none.");
    EXPECT_EQ(LogCapture::Entries()[0].type, LogType::Warning);
}

TEST_F(GUIStyleStaticBindings, MeasuringRowsUseTheDefaultFont)
{
    Vector2f size;
    Row<void(void*, ScriptObject*, Vector2f*)>("OrvaneEngine.GUIStyle::Internal_CalcSize")(&style, MakeContent(""),
                                                                                          &size);
    // Empty text still takes up one line: the width is the padding alone, 2 + 2 = 4, and the
    // height the line spacing plus 3 + 3.
    EXPECT_EQ(size, Vector2f(4, BitmapTextFont::kLineSpacing + 6));
    // A null content measures the same as an empty one.
    Row<void(void*, ScriptObject*, Vector2f*)>("OrvaneEngine.GUIStyle::Internal_CalcSize")(&style, nullptr, &size);
    EXPECT_EQ(size, Vector2f(4, BitmapTextFont::kLineSpacing + 6));
    // The line height is the font's alone, without the padding.
    EXPECT_EQ(Row<float(void*)>("OrvaneEngine.GUIStyle::Internal_GetLineHeight")(&style), BitmapTextFont::kLineSpacing);
    // Compared with the native method on equal input, so this checks that the row passes its
    // arguments through, not the height itself.
    EXPECT_EQ(Row<float(void*, ScriptObject*, float)>("OrvaneEngine.GUIStyle::Internal_CalcHeight")(
                  &style, MakeContent("W"), 100.0f),
              style.CalcHeight(GetGUIState(), GUIContentFromScript(MakeContent("W")), 100.0f));

    float minWidth = 0, maxWidth = 0;
    // Switched on only now, so the sizes above were measured without wrapping. It stays on for the
    // cursor check below.
    style.wordWrap = true;
    Row<void(void*, ScriptObject*, float*, float*)>("OrvaneEngine.GUIStyle::Internal_CalcMinMaxWidth")(
        &style, MakeContent("WWWWWWWWWWWWWWWWWWWW"), &minWidth, &maxWidth);
    // The minimum is 32 plus the horizontal padding of 4. It stays that small although the text is
    // one long run without a space, while the maximum exceeds 150.
    EXPECT_EQ(minWidth, 32 + 4);
    EXPECT_GT(maxWidth, 150);

    Vector2f cursor;
    const Rectf rect(10, 20, 200, 40);
    Row<void(void*, const Rectf*, ScriptObject*, int32_t, Vector2f*)>(
        "OrvaneEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition")(&style, &rect, MakeContent("WW"), 0,
                                                                                 &cursor);
    // Index 0 lies at the rectangle's corner moved in by the left and top padding: 10 + 2 = 12 and
    // 20 + 3 = 23.
    EXPECT_EQ(cursor, Vector2f(12, 23));

    // Without a default font of its own the style falls back from the one set.
    Row<void(ScriptObject*)>("OrvaneEngine.GUIStyle::SetDefaultFont")(nullptr);
    EXPECT_NE(GetStyleFont(style), font);
}

// Each row gets a null style together with a null content. Converting a null content would log a
// warning, so the empty log at the end shows that the style handle is checked first.
TEST_F(GUIStyleStaticBindings, NullStyleHandlesRaiseGetRef)
{
    const std::string getRef = "System.NullReferenceException:GetRef";
    const Rectf rect(0, 0, 10, 10);
    Vector2f out;
    float a = 0, b = 0;
    EXPECT_EQ(RaisedBy([&] { Row<float(void*)>("OrvaneEngine.GUIStyle::Internal_GetLineHeight")(nullptr); }), getRef);
    EXPECT_EQ(RaisedBy([&] {
                  Row<void(void*, ScriptObject*, Vector2f*)>("OrvaneEngine.GUIStyle::Internal_CalcSize")(nullptr, nullptr,
                                                                                                        &out);
              }),
              getRef);
    EXPECT_EQ(RaisedBy([&] {
                  Row<float(void*, ScriptObject*, float)>("OrvaneEngine.GUIStyle::Internal_CalcHeight")(nullptr, nullptr,
                                                                                                       1.0f);
              }),
              getRef);
    EXPECT_EQ(RaisedBy([&] {
                  Row<void(void*, ScriptObject*, float*, float*)>("OrvaneEngine.GUIStyle::Internal_CalcMinMaxWidth")(
                      nullptr, nullptr, &a, &b);
              }),
              getRef);
    EXPECT_EQ(RaisedBy([&] {
                  Row<void(void*, const Rectf*, ScriptObject*, int32_t, Vector2f*)>(
                      "OrvaneEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition")(nullptr, &rect, nullptr,
                                                                                               0, &out);
              }),
              getRef);
    EXPECT_EQ(RaisedBy([&] {
                  Row<void(void*, const Rectf*, ScriptObject*, int32_t, int32_t)>(
                      "OrvaneEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2")(nullptr, &rect, nullptr, 1, 0);
              }),
              getRef);
    // Internal_Draw takes its arguments as one block, with the style handle in front, then the
    // rectangle and four integers. The order has to match what the binding reads.
    struct {
        void* style;
        Rectf position;
        int32_t flags[4];
    } arguments{nullptr, rect, {0, 0, 0, 0}};
    EXPECT_EQ(RaisedBy([&] {
                  // The null that matters is the style inside the block; the first parameter is
                  // the content, which is null here as well.
                  Row<void(ScriptObject*, void*)>("OrvaneEngine.GUIStyle::Internal_Draw")(nullptr, &arguments);
              }),
              getRef);
    // Also shows that a refused handle is reported by the exception alone, without a log message.
    EXPECT_TRUE(LogCapture::Entries().empty());
}
