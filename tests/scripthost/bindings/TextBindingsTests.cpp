// orvane-test: engine-api
// orvane-test: own-program (its pointer-holder script class is its own)
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/text/NativeTextGenerator.h"
#include "Runtime/text/UIVertex.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/UICharInfo.h"
#include "Scripts/EngineApi/UILineInfo.h"
#include "Scripts/EngineApi/UIVertex.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "tests/text/TextLayoutTestSupport.h"

// The script records are the engine's, field for field.
static_assert(sizeof(OrvaneEngine::UIVertex) == sizeof(UIVertex));
// Whole arrays of these records pass between the two sides, so equal sizes are not enough: two
// swapped fields of the same size would keep the size and still mix up the values.
static_assert(offsetof(OrvaneEngine::UIVertex, normal) == offsetof(UIVertex, normal));
static_assert(offsetof(OrvaneEngine::UIVertex, color) == offsetof(UIVertex, color));
static_assert(offsetof(OrvaneEngine::UIVertex, uv0) == offsetof(UIVertex, uv0));
static_assert(offsetof(OrvaneEngine::UIVertex, uv1) == offsetof(UIVertex, uv1));
static_assert(offsetof(OrvaneEngine::UIVertex, tangent) == offsetof(UIVertex, tangent));
static_assert(sizeof(OrvaneEngine::UICharInfo) == sizeof(UICharInfo));
static_assert(offsetof(OrvaneEngine::UICharInfo, charWidth) == offsetof(UICharInfo, charWidth));
static_assert(sizeof(OrvaneEngine::UILineInfo) == sizeof(UILineInfo));
static_assert(offsetof(OrvaneEngine::UILineInfo, height) == offsetof(UILineInfo, height));

namespace TextBindingTests {

// Stands in for the script TextGenerator: a pointer holder.
struct GeneratorHolder : ScriptObject {
    // Init stores the native generator here and Dispose_cpp clears it. While it is null, calls
    // that need the generator raise.
    void* m_Ptr;
};

}  // namespace TextBindingTests

ORVANE_SCRIPT_CLASS(TextBindingTests::GeneratorHolder, System::Object, PRIVATE_FIELD(m_Ptr));

namespace {

using Holder = TextBindingTests::GeneratorHolder;
using VertexList = System::Collections::Generic::List<OrvaneEngine::UIVertex>;
using CharacterList = System::Collections::Generic::List<OrvaneEngine::UICharInfo>;
using PopulateFn = int32_t(ScriptObject*, ScriptString*, ScriptObject*, const ColorRGBA*, int32_t, float, float,
                           int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float,
                           float, float, float, int32_t);

// Looks the function up by name on each call, with no parameter list in the name. The cast is
// unchecked, so Signature must match the registered function exactly. A name that is not found is
// reported as a test failure, but the null pointer is still returned.
template <class Signature>
Signature* Row(const char* member)
{
    const std::string name = std::string("OrvaneEngine.TextGenerator::") + member;
    ScriptCallableFunction function = ResolveScriptCallable(name.c_str());
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Signature*>(function);
}

// Drives the native text generator through the calls the script TextGenerator uses. SetUp fills a
// bitmap font and attaches a native generator to a holder object, Populate lays out a text with
// it, and the tests then read counts, arrays and lists back through the same holder. TearDown
// disposes of the native part.
class TextGeneratorBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        font = CreateSceneObject<Font>(ClassIDs::Font);
        font->Reset();
        // The font needs its glyphs before any test lays out text with it.
        BitmapTextFont::Fill(*font);
        holder = NewScriptObject<Holder>();
        Row<void(ScriptObject*)>("Init")(holder);
    }
    void TearDown() override { Row<void(ScriptObject*)>("Dispose_cpp")(holder); }

    // Returns 1 when the text was laid out and 0 without a font. Everything but text, font and
    // colour is fixed, including the 100 by 50 area, whose width the extents report back.
    int32_t Populate(const char* text, Font* withFont, ColorRGBA color = ColorRGBA(1, 1, 1, 1))
    {
        return Row<PopulateFn>("INTERNAL_CALL_Populate_Internal_cpp")(
            holder, ScriptApi::NewStringUtf8(text), Script(withFont), &color, 0, 1.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 100.0f, 50.0f, 0.0f, 1.0f, 0);
    }
    // Valid only between Init and Dispose_cpp, because the pointer is dereferenced without a
    // check.
    NativeTextGenerator& Native() { return *static_cast<NativeTextGenerator*>(holder->m_Ptr); }

    RecordingGfxDevice device;
    Font* font = nullptr;
    Holder* holder = nullptr;
};

}  // namespace

TEST_F(TextGeneratorBindings, BeforeAnyPopulateEverythingIsEmpty)
{
    ScriptArray* vertices = Row<ScriptArray*(ScriptObject*)>("GetVerticesArray")(holder);
    // An empty result is an array of length 0, not null, so scripts can read its length straight
    // away.
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(ScriptApi::ArrayLength(vertices), 0);
    EXPECT_EQ(ScriptApi::ArrayLength(Row<ScriptArray*(ScriptObject*)>("GetLinesArray")(holder)), 0);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_fontSizeUsedForBestFit")(holder), 0);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_vertexCount")(holder), 0);
    // Filled with other numbers first, so the zeros below prove that the call wrote to it.
    Rectf extents(1, 2, 3, 4);
    Row<void(ScriptObject*, Rectf*)>("INTERNAL_get_rectExtents")(holder, &extents);
    EXPECT_EQ(extents, Rectf(0, 0, 0, 0));
}

TEST_F(TextGeneratorBindings, PopulateFillsTheRecordsScriptsCopy)
{
    EXPECT_EQ(Populate("AB", font, ColorRGBA(2.0f, 0.5f, -1.0f, 1.0f)), 1);
    // Colours are limited to the range 0 to 1 and then scaled to bytes: 2.0 gives 255, 0.5 gives
    // 127.5 and rounds to 128, and -1.0 gives 0.
    EXPECT_EQ(Native().GetVertices()[0].color, ColorRGBA32(255, 128, 0, 255));
    // Two letters give three character records, one of them for the end of the text. With four
    // vertices for each record that makes 12.
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_vertexCount")(holder), 12);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_characterCount")(holder), 3);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_lineCount")(holder), 1);
    Rectf extents;
    Row<void(ScriptObject*, Rectf*)>("INTERNAL_get_rectExtents")(holder, &extents);
    EXPECT_NEAR(extents.width, 100.0f, 0.001f);

    ScriptArray* vertices = Row<ScriptArray*(ScriptObject*)>("GetVerticesArray")(holder);
    ASSERT_EQ(ScriptApi::ArrayLength(vertices), 12);
    // The last argument is the element size in bytes, 60 for a UIVertex. With four vertices to a
    // character, index 5 is the second vertex of the B.
    const auto* fifth = static_cast<OrvaneEngine::UIVertex*>(ScriptApi::ArrayElementAddress(vertices, 5, 60));
    EXPECT_EQ(fifth->position.x, 11.0f);
    EXPECT_EQ(fifth->normal.z, -1.0f);
    ScriptArray* characters = Row<ScriptArray*(ScriptObject*)>("GetCharactersArray")(holder);
    ASSERT_EQ(ScriptApi::ArrayLength(characters), 3);
    // Index 1 is the B, at 12 bytes for each record. Its width of 6 matches the A, which is why
    // the B starts at x 6 in the list test below.
    EXPECT_EQ(static_cast<OrvaneEngine::UICharInfo*>(ScriptApi::ArrayElementAddress(characters, 1, 12))->charWidth,
              6.0f);

    // Without a font the counts read 0 and the lists still copy the last records.
    EXPECT_EQ(Populate("ABCD", nullptr), 0);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_vertexCount")(holder), 0);
    EXPECT_EQ(ScriptApi::ArrayLength(Row<ScriptArray*(ScriptObject*)>("GetVerticesArray")(holder)), 0);
    auto* list = NewScriptObject<VertexList>();
    Row<void(ScriptObject*, ScriptObject*)>("GetVerticesInternal")(holder, list);
    EXPECT_EQ(list->get_Count(), 12);
}

TEST_F(TextGeneratorBindings, ListsKeepALargerBackingArray)
{
    Populate("AB", font);
    auto* list = NewScriptObject<CharacterList>();
    // Eight entries are more than the three that will be copied in, and the width 99 marks those
    // the call did not touch.
    for (int k = 0; k < 8; ++k)
        list->Add(OrvaneEngine::UICharInfo{{float(k), 0.0f}, 99.0f});
    ScriptArray* backing = list->_items;
    const int32_t version = list->_version;
    Row<void(ScriptObject*, ScriptObject*)>("GetCharactersInternal")(holder, list);
    EXPECT_EQ(list->_items, backing);
    EXPECT_EQ(list->get_Count(), 3);
    // The version must go up even though the array is kept, since List uses it to notice a change
    // during enumeration.
    EXPECT_EQ(list->_version, version + 1);
    EXPECT_EQ((*list)[1].charWidth, 6.0f);
    EXPECT_EQ((*list->_items)[5].charWidth, 99.0f);  // past the count: as it was

    // A smaller one is replaced.
    auto* small = NewScriptObject<VertexList>();
    // This list starts empty and cannot hold 12 vertices, so the call has to give it another
    // array.
    Row<void(ScriptObject*, ScriptObject*)>("GetVerticesInternal")(holder, small);
    EXPECT_EQ(small->get_Count(), 12);
    EXPECT_GE(ScriptApi::ArrayLength(small->_items), 12);
    EXPECT_EQ((*small)[4].position.x, 6.0f);
}

TEST_F(TextGeneratorBindings, NullListsAndHandlesRaise)
{
    auto* fill = Row<void(ScriptObject*, ScriptObject*)>("GetLinesInternal");
    auto* released = NewScriptObject<Holder>();
    // This holder never had Init called, yet the error is about the list: the list argument is
    // checked before the handle.
    EXPECT_EQ(RaisedBy([&] { fill(released, nullptr); }), "System.ArgumentException:The results list cannot be null");
    // The handle is checked before the list is used, so it does not matter here that the list
    // holds characters and not lines.
    EXPECT_EQ(RaisedBy([&] { fill(released, NewScriptObject<CharacterList>()); }),
              "System.NullReferenceException:GetRef");
    EXPECT_EQ(RaisedBy([&] { Populate("A", font); }), "");

    // Dispose frees the record and clears the handle: a second one does
    // nothing, later calls raise.
    auto* dispose = Row<void(ScriptObject*)>("Dispose_cpp");
    // Init gives the holder a native generator now, so that the first dispose has something to
    // free.
    Row<void(ScriptObject*)>("Init")(released);
    dispose(released);
    EXPECT_EQ(released->m_Ptr, nullptr);
    dispose(released);
    dispose(nullptr);
    EXPECT_EQ(RaisedBy([&] { Row<int32_t(ScriptObject*)>("get_lineCount")(released); }),
              "System.NullReferenceException:GetRef");
    // A null generator object raises the same error as one whose handle is cleared, while dispose
    // above accepts both.
    EXPECT_EQ(RaisedBy([&] { Row<int32_t(ScriptObject*)>("get_lineCount")(nullptr); }),
              "System.NullReferenceException:GetRef");
}
