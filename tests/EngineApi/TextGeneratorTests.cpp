// orvane-test: engine-api
// orvane-test: own-program (the engine's text-generator rows are spied on for the whole program)
#include <gtest/gtest.h>

#include <string>

#include "ConsoleCapture.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Scripts/EngineApi/TextGenerator.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "tests/text/BitmapTextFont.h"

namespace {

using OrvaneEngine::TextGenerator;
using OrvaneEngine::TextLayoutSettings;

using PopulateFn = int32_t(ScriptObject*, ScriptString*, ScriptObject*, const ColorRGBA*, int32_t, float, float,
                           int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float,
                           float, float, float, int32_t);
using CopyFn = void(ScriptObject*, ScriptObject*);
using CountFn = int32_t(ScriptObject*);

// Counts the engine's layouts and vertex copies and keeps what the last
// layout was given; can make the vertex count read a fixed value.
struct EngineSpy {
    // The arguments of the engine's layout call that the tests look at. Populate fills this by
    // position, so the order of the fields must stay the order of the braced list there.
    struct Request {
        int32_t fontSize, style, bestFit, verticalWrap, horizontalWrap, updateBounds, outOfBounds;
    };
    // The real engine functions the spies forward to, null until Install has run. populate also
    // tells Install whether it has run already.
    static inline PopulateFn* populate = nullptr;
    static inline CopyFn* copyVertices = nullptr;
    static inline CountFn* vertexCount = nullptr;
    static inline int layouts = 0;
    static inline int vertexCopies = 0;
    // Any negative value lets the real count through. Zero is a count that tests force, so it
    // can't stand for "off".
    static inline int forcedVertexCount = -1;
    static inline Request last{};

    // Records the call and then forwards every argument unchanged, so the tests still see real
    // layout results. The signature has to match PopulateFn exactly, or the pointer Wrap returns
    // won't fit populate.
    static int32_t Populate(ScriptObject* self, ScriptString* text, ScriptObject* font, const ColorRGBA* color,
                            int32_t fontSize, float scale, float spacing, int32_t style, int32_t rich, int32_t bestFit,
                            int32_t minSize, int32_t maxSize, int32_t verticalWrap, int32_t horizontalWrap,
                            int32_t updateBounds, int32_t anchor, float width, float height, float pivotX,
                            float pivotY, int32_t outOfBounds)
    {
        // Counted before forwarding, so a layout that the engine refuses, such as one without a
        // font, counts as having reached it.
        ++layouts;
        last = {fontSize, style, bestFit, verticalWrap, horizontalWrap, updateBounds, outOfBounds};
        return populate(self, text, font, color, fontSize, scale, spacing, style, rich, bestFit, minSize, maxSize,
                        verticalWrap, horizontalWrap, updateBounds, anchor, width, height, pivotX, pivotY,
                        outOfBounds);
    }
    static void CopyVertices(ScriptObject* self, ScriptObject* list)
    {
        ++vertexCopies;
        copyVertices(self, list);
    }
    static int32_t VertexCount(ScriptObject* self)
    {
        return forcedVertexCount >= 0 ? forcedVertexCount : vertexCount(self);
    }

    // Puts a spy in place of one engine function and returns the function it replaces. Fn is
    // deduced from the spy, and the returned pointer is cast to that same type.
    template <class Fn>
    static Fn* Wrap(const char* name, Fn* spy)
    {
        const std::string full = std::string("OrvaneEngine.TextGenerator::") + name;
        // The real function has to be looked up before the spy is registered under the same name.
        // The other way round the lookup would find the spy, which would then forward to itself
        // without end.
        Fn* real = reinterpret_cast<Fn*>(ResolveScriptCallable(full.c_str()));
        RegisterScriptCallable(full.c_str(), reinterpret_cast<ScriptCallableFunction>(spy));
        return real;
    }
    // Before the script side's first call: its slots then keep the spies.
    static void Install()
    {
        // SetUp calls this before each test, but the swap must happen once. A second pass would
        // save the spies as the real functions and make them call themselves.
        if (populate != nullptr)
            return;
        populate = Wrap("INTERNAL_CALL_Populate_Internal_cpp", &Populate);
        copyVertices = Wrap("GetVerticesInternal", &CopyVertices);
        vertexCount = Wrap("get_vertexCount", &VertexCount);
    }
};

class TextGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        // Has to come before TextGenerator::New below, the first use of the generator in a test.
        EngineSpy::Install();
        // The counters are static and outlive a test, so they restart here; checks such as layouts
        // being exactly 1 depend on it. The last request isn't cleared, so a test may read it only
        // after a layout of its own.
        EngineSpy::layouts = EngineSpy::vertexCopies = 0;
        EngineSpy::forcedVertexCount = -1;
        bitmapFont = CreateSceneObject<Font>(ClassIDs::Font);
        bitmapFont->Reset();
        BitmapTextFont::Fill(*bitmapFont);
        generator = TextGenerator::New();
        // The fixture's font is the one that isn't dynamic, so tests that need a dynamic font
        // replace it. gtest makes a new fixture object for each test, so changes to settings don't
        // carry over.
        settings.font = Script(bitmapFont);
        settings.color = {0.5f, 0.5f, 0.5f, 1.0f};
        settings.scaleFactor = 1.0f;
        settings.lineSpacing = 1.0f;
        settings.extents = {100.0f, 50.0f};
    }
    void TearDown() override { generator->Dispose(); }

    static ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }
    // Gives the length of the list's backing array, which is the room allocated and not the number
    // of entries in use. One list type serves for the cast whatever the elements are, as just the
    // array's length is read.
    static int32_t Capacity(ScriptObject* list)
    {
        return reinterpret_cast<TextGenerator::LineList*>(list)->_items->Count();
    }

    Font* bitmapFont = nullptr;
    TextGenerator* generator = nullptr;
    TextLayoutSettings settings;
};

}  // namespace

TEST_F(TextGeneratorTest, ListsAreMadeForTheExpectedCharacterCount)
{
    // Room is made for one character more than expected, with four vertices each: (50 + 1) * 4 =
    // 204 by default, and (10 + 1) * 4 = 44 for the small generator below. The line list starts at
    // 20 either way.
    EXPECT_EQ(Capacity(generator->m_Verts), 204);
    EXPECT_EQ(Capacity(generator->m_Characters), 51);
    EXPECT_EQ(Capacity(generator->m_Lines), 20);
    TextGenerator* small = TextGenerator::New(10);
    EXPECT_EQ(Capacity(small->m_Verts), 44);
    EXPECT_EQ(Capacity(small->m_Characters), 11);
    EXPECT_EQ(Capacity(small->m_Lines), 20);
    small->Dispose();
}

TEST_F(TextGeneratorTest, ARepeatedRequestIsAnsweredFromTheLastResult)
{
    struct Case {
        const char* change;
        void (*apply)(TextLayoutSettings&);
        // What Equals says about the changed settings, kept apart from whether the engine is
        // called, because the two differ in the last case.
        bool settingsEqual;
        bool reachesEngine;
    };
    // Each change is applied to a copy of the settings just used. A colour channel is scaled by
    // 255 and cut off: 0.501 gives 127.755 and so 127, while 0.51 gives 130.05 and so 130.
    const Case cases[] = {
        {"nothing", [](TextLayoutSettings&) {}, true, false},
        // 0.501 is the same byte as 0.5 (127), 0.51 is not (130).
        {"a channel to the same byte", [](TextLayoutSettings& s) { s.color.g = 0.501f; }, true, false},
        {"a channel to another byte", [](TextLayoutSettings& s) { s.color.g = 0.51f; }, false, true},
        {"scale within the tolerance", [](TextLayoutSettings& s) { s.scaleFactor = 1.0000001f; }, true, false},
        {"a pivot component", [](TextLayoutSettings& s) { s.pivot.y = 0.5f; }, false, true},
        {"the anchor", [](TextLayoutSettings& s) { s.anchor = OrvaneEngine::TextAnchor::LowerRight; }, false, true},
        {"no font", [](TextLayoutSettings& s) { s.font = nullptr; }, false, true},
        // Not part of the equality, yet it changes the layout.
        {"out of bounds only", [](TextLayoutSettings& s) { s.allowOutOfBounds = true; }, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        // Makes the base request a real layout in each case, whatever the case before left
        // remembered.
        generator->ForgetLastResult();
        EXPECT_TRUE(generator->Generate(Text("abc"), settings));
        // Taken after the base layout, so the difference counts the changed request alone.
        const int before = EngineSpy::layouts;
        TextLayoutSettings changed = settings;
        c.apply(changed);
        EXPECT_EQ(changed.Equals(settings), c.settingsEqual);
        // The return value is left unchecked because it differs between cases: without a font the
        // layout fails.
        generator->Generate(Text("abc"), changed);
        EXPECT_EQ(EngineSpy::layouts - before, c.reachesEngine ? 1 : 0);
        // On a cache hit the spy still holds the base request, so its fields say nothing about the
        // changed one.
        if (c.reachesEngine)
            EXPECT_EQ(EngineSpy::last.outOfBounds, changed.allowOutOfBounds ? 1 : 0);
    }

    // A different string of the same text hits; another text does not.
    generator->Generate(Text("abc"), settings);
    const int before = EngineSpy::layouts;
    EXPECT_TRUE(generator->Generate(Text("abc"), settings));
    EXPECT_EQ(EngineSpy::layouts, before);
    generator->Generate(Text("abd"), settings);
    EXPECT_EQ(EngineSpy::layouts, before + 1);
    // Null text is remembered like any other: the first null call makes a layout, the second
    // repeats it, and the count rises from before + 1 to before + 2.
    generator->Generate(nullptr, settings);
    generator->Generate(nullptr, settings);
    EXPECT_EQ(EngineSpy::layouts, before + 2);
    // Forgetting the result makes the same request reach the engine again.
    generator->ForgetLastResult();
    generator->Generate(nullptr, settings);
    EXPECT_EQ(EngineSpy::layouts, before + 3);
}

TEST_F(TextGeneratorTest, VisibleCharactersFollowTheVertexCount)
{
    generator->Generate(Text("abc"), settings);
    // Three characters give four quads, one more than the text has: (3 + 1) * 4 = 16.
    EXPECT_EQ(generator->get_vertexCount(), 16);
    EXPECT_EQ(generator->get_visibleCharCount(), 3);
    struct Case {
        int vertices;
        int visible;
    };
    // The result is the number of quads less one, kept between 0 and the text length. 12 vertices
    // give 3 - 1 = 2, 3 vertices don't fill a quad and give 0, and 40 would give 9 but stop at the
    // 3 characters of "abc".
    for (const Case c : {Case{12, 2}, Case{0, 0}, Case{3, 0}, Case{40, 3}})
    {
        EngineSpy::forcedVertexCount = c.vertices;
        EXPECT_EQ(generator->get_visibleCharCount(), c.visible) << c.vertices;
    }
    generator->Generate(Text(""), settings);
    // 16 vertices would mean three visible characters, but the empty text limits the answer to 0.
    EngineSpy::forcedVertexCount = 16;
    EXPECT_EQ(generator->get_visibleCharCount(), 0);
}

TEST_F(TextGeneratorTest, ABitmapFontDropsSizeAndBestFitWithAWarningEach)
{
    ConsoleCapture capture;
    TextLayoutSettings sized = settings;
    sized.fontSize = 14;
    sized.bestFit = true;
    sized.bestFitMinSize = 10;
    sized.bestFitMaxSize = 40;
    generator->Generate(Text("abc"), sized);
    // One warning is for the size and one for best fit. Count runs over everything captured so
    // far, so the later checks expect running totals.
    EXPECT_EQ(ConsoleCapture::Count("is not dynamic"), 2u) << ConsoleCapture::Text();
    EXPECT_EQ(EngineSpy::last.fontSize, 0);
    EXPECT_EQ(EngineSpy::last.bestFit, 0);
    // Read now, because the styled request further down replaces this layout.
    const int32_t usedSize = generator->get_fontSizeUsedForBestFit();

    // The cache compares what the caller asked for: no second warning.
    generator->Generate(Text("abc"), sized);
    EXPECT_EQ(ConsoleCapture::Count("is not dynamic"), 2u);
    // The total since SetUp, so the repeated request made no second layout.
    EXPECT_EQ(EngineSpy::layouts, 1);

    // As laid out without size and best fit in the first place.
    TextGenerator* plain = TextGenerator::New();
    plain->Generate(Text("abc"), settings);
    EXPECT_EQ(usedSize, plain->get_fontSizeUsedForBestFit());
    plain->Dispose();

    // A style alone warns once.
    TextLayoutSettings styled = settings;
    styled.fontStyle = OrvaneEngine::FontStyle::Bold;
    generator->Generate(Text("abc"), styled);
    EXPECT_EQ(ConsoleCapture::Count("is not dynamic"), 3u);
    EXPECT_EQ(EngineSpy::last.style, 0);
}

TEST_F(TextGeneratorTest, ADynamicFontKeepsItsSizeAndStyle)
{
    Font* dynamic = CreateSceneObject<Font>(ClassIDs::Font);
    dynamic->Reset();
    dynamic->SetConvertCase(Font::kDynamicConvertCase);
    ConsoleCapture capture;
    settings.font = Script(dynamic);
    settings.fontSize = 14;
    settings.fontStyle = OrvaneEngine::FontStyle::Italic;
    // Just the arguments handed to the engine matter here; this font was given no characters, so
    // the result isn't checked.
    generator->Generate(Text("abc"), settings);
    EXPECT_EQ(ConsoleCapture::Count("is not dynamic"), 0u);
    EXPECT_EQ(EngineSpy::last.fontSize, 14);
    EXPECT_EQ(EngineSpy::last.style, 2);
}

TEST_F(TextGeneratorTest, MeasuringLaysOutWithoutWrappingAndWithBounds)
{
    const float width = generator->MeasureWidth(Text("abcd"), settings);
    EXPECT_EQ(EngineSpy::last.horizontalWrap, 1);
    EXPECT_EQ(EngineSpy::last.verticalWrap, 1);
    EXPECT_EQ(EngineSpy::last.updateBounds, 1);
    // Compared before MeasureHeight runs, since that call lays out again and replaces the extents.
    EXPECT_FLOAT_EQ(width, generator->get_rectExtents().width);
    EXPECT_GT(width, 0.0f);

    // Height depends on where lines break at the given width, so horizontal wrapping stays on (0)
    // and just the vertical limit is lifted (1).
    generator->MeasureHeight(Text("abcd"), settings);
    EXPECT_EQ(EngineSpy::last.horizontalWrap, 0);
    EXPECT_EQ(EngineSpy::last.verticalWrap, 1);
}

TEST_F(TextGeneratorTest, EachResultListIsCopiedOnceAGeneration)
{
    generator->Generate(Text("ab"), settings);
    TextGenerator::VertexList* vertices = generator->get_vertices();
    // The second read returns the same list without asking the engine again, so the copy count
    // stays at 1.
    EXPECT_EQ(generator->get_vertices(), vertices);
    EXPECT_EQ(EngineSpy::vertexCopies, 1);
    EXPECT_EQ(vertices->get_Count(), 12);

    generator->Generate(Text("abc"), settings);
    // A new generation refills the same list object. A caller that kept the pointer sees the new
    // contents: 12 vertices for "ab" become 16 for "abc".
    EXPECT_EQ(generator->get_vertices(), vertices);
    EXPECT_EQ(EngineSpy::vertexCopies, 2);
    EXPECT_EQ(vertices->get_Count(), 16);
    EXPECT_EQ(generator->get_characters()->get_Count(), 4);
    EXPECT_EQ(generator->get_lines()->get_Count(), 1);

    // A failed layout (no font) reads empty.
    settings.font = nullptr;
    // The text is unchanged, but the missing font makes it a new request. Its failure must not
    // leave the 16 vertices of the layout before readable.
    EXPECT_FALSE(generator->Generate(Text("abc"), settings));
    EXPECT_EQ(generator->get_characterCount(), 0);
    EXPECT_EQ(generator->GetVerticesArray()->Count(), 0);

    EXPECT_EQ(RaisedBy([&] { generator->CopyLinesTo(nullptr); }),
              "System.ArgumentException:The results list cannot be null");
}

TEST_F(TextGeneratorTest, AfterDisposeEngineCallsRaiseAndASecondDisposeDoesNothing)
{
    // A generator of its own, because TearDown disposes the fixture's one.
    TextGenerator* disposed = TextGenerator::New();
    disposed->Generate(Text("abc"), settings);
    disposed->Dispose();
    EXPECT_EQ(disposed->m_Ptr, nullptr);
    EXPECT_EQ(RaisedBy([&] { disposed->Dispose(); }), "");
    EXPECT_EQ(RaisedBy([&] { disposed->get_vertexCount(); }), "System.NullReferenceException:GetRef");
    // The text differs from the one laid out before the dispose; a repeated request could be
    // answered from the last result without needing the engine.
    EXPECT_EQ(RaisedBy([&] { disposed->Generate(Text("abd"), settings); }), "System.NullReferenceException:GetRef");
    // The finalizer after a dispose finds nothing to release.
    disposed->Finalize();
}
