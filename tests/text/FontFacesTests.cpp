// orvane-test: own-program (the device font index is built once, from this program's fixture folder)
#include "Runtime/text/FontFaces.h"

#include <gtest/gtest.h>

#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/core/files/PathUtility.h"
#include "tests/text/FontTestSupport.h"

namespace {

// Same-key pairs: two "Book" faces (the first stays) and two canonical
// "Bold" ones (the later wins, its extension in capitals); a file without an
// extension, one in a hidden folder, the three-face collection in a
// subfolder, and a link back up that would loop.
const FontFixtureFolder& Fixture()
{
    static const FontFixtureFolder folder({
        {"DejaVuSans.ttf", "a-sans.ttf"},
        {"DejaVuSans.ttf", "b-sans.ttf"},
        {"DejaVuSans-Bold.ttf", "c-bold.ttf"},
        {"DejaVuSans-Bold.ttf", "d-bold.TTF"},
        {"DejaVuSansMono.ttf", "mono"},
        {"DejaVuSerif.ttf", ".hidden/serif.ttf"},
        {"wqy-zenhei.ttc", "cjk/zenhei.ttc"},
        {nullptr, "cjk/loop", ".."},
    });
    return folder;
}
const FontFixtureFolder& kFixture = Fixture();

std::string FamilyOf(FontFace face)
{
    return face != nullptr && face->family_name != nullptr ? face->family_name : "(none)";
}

class FontFacesTest : public FontRuntimeTest {};

TEST_F(FontFacesTest, TheDeviceIndexTakesTheFirstFileUnlessALaterOneIsCanonical)
{
    const OSFontLocation* book = FindOSFont(FontFaceKey{"DejaVu Sans", 0});
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(PathLastComponent(book->path), "a-sans.ttf");
    const OSFontLocation* bold = FindOSFont(FontFaceKey{"DejaVu Sans", kFontStyleBold});
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(PathLastComponent(bold->path), "d-bold.TTF");

    // No extension, or a hidden folder: not a font file.
    EXPECT_EQ(FindOSFont(FontFaceKey{"DejaVu Sans Mono", 0}), nullptr);
    EXPECT_EQ(FindOSFont(FontFaceKey{"DejaVu Serif", 0}), nullptr);

    // Every face of a collection, by its index; the looping link is walked once.
    const OSFontLocation* second = FindOSFont(FontFaceKey{"WenQuanYi Zen Hei Mono", 0});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->faceIndex, 1);
    EXPECT_EQ(PathLastComponent(second->path), "zenhei.ttc");
    size_t collections = 0;
    for (const CoreString& file : ListOSFontFiles())
        collections += PathLastComponent(file) == "zenhei.ttc";
    EXPECT_EQ(collections, 1u);
}

TEST_F(FontFacesTest, ABoldNameFindsTheBareFamilysBoldFace)
{
    Font* font = MakeFont();
    font->GetFontNames().emplace_back("DejaVu Sans Bold");
    FontFace face = FindFaceForCharacter(font->GetFaceCache(), font->GetFontNames(), font->GetFallbackFonts(), 0, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(FamilyOf(face), "DejaVu Sans");
    EXPECT_NE(face->style_flags & FT_STYLE_FLAG_BOLD, 0);
    EXPECT_EQ(font->GetFaceCache().count(FontFaceKey{"DejaVu Sans", kFontStyleBold}), 1u);

    // Italic is not on the device: the normal face answers (and is sheared when drawn).
    FontFace italic = FindFaceForCharacter(font->GetFaceCache(), {CoreString("DejaVu Sans")},
                                           font->GetFallbackFonts(), kFontStyleItalic, 'A');
    EXPECT_EQ(FamilyOf(italic), "DejaVu Sans");
    ASSERT_NE(italic, nullptr);
    EXPECT_EQ(italic->style_flags & FT_STYLE_FLAG_ITALIC, 0);
}

TEST_F(FontFacesTest, ACharacterNoNamedFaceHoldsComesFromTheFallbackNames)
{
    Font* font = MakeFont();
    font->GetFontNames().emplace_back("DejaVu Sans");
    font->GetFontNames().emplace_back("No Such Family");
    FontFace face =
        FindFaceForCharacter(font->GetFaceCache(), font->GetFontNames(), font->GetFallbackFonts(), 0, 0x8A9E);
    EXPECT_EQ(FamilyOf(face), "WenQuanYi Zen Hei");
    EXPECT_EQ(FindFaceForCharacter(font->GetFaceCache(), font->GetFontNames(), font->GetFallbackFonts(), 0, 0xE000),
              nullptr);
    // An absent family is not cached; the fallback names run to "LastResort".
    EXPECT_EQ(font->GetFaceCache().count(FontFaceKey{"No Such Family", 0}), 0u);
    EXPECT_EQ(GetOSFallbackFontNames().front(), "Arial");
    EXPECT_EQ(GetOSFallbackFontNames().back(), "LastResort");
}

TEST_F(FontFacesTest, AFallbackFontsFacesAreSearchedAfterTheFontsOwn)
{
    Font* fallback = MakeDynamicFont(ReadPackagedFont("DejaVuSansMono.ttf"), {"Mono"});
    Font* font = MakeFont();
    font->GetFontNames().emplace_back("DejaVu Sans Mono");
    font->GetFallbackFonts().push_back(PPtr<Font>(fallback));
    FontFace face = FindFaceForCharacter(font->GetFaceCache(), font->GetFontNames(), font->GetFallbackFonts(), 0, 'A');
    EXPECT_EQ(face, fallback->GetFaceCache().at(FontFaceKey{"DejaVu Sans Mono", 0}));
    EXPECT_TRUE(font->GetFaceCache().empty());
}

TEST_F(FontFacesTest, EmbeddedFacesAreCachedUnderTheirFamilyAndStyle)
{
    Font* bold = MakeDynamicFont(ReadPackagedFont("DejaVuSans-Bold.ttf"), {"Title"});
    EXPECT_EQ(bold->GetFontNames(), (std::vector<CoreString>{"DejaVu Sans", "Title"}));
    const FaceCache& cache = bold->GetFaceCache();
    ASSERT_EQ(cache.size(), 2u);
    FontFace boldFace = cache.at(FontFaceKey{"DejaVu Sans", kFontStyleBold});
    FontFace normalFace = cache.at(FontFaceKey{"DejaVu Sans", 0});
    ASSERT_NE(normalFace, nullptr);
    EXPECT_NE(boldFace, normalFace);
    EXPECT_NE(normalFace->style_flags & FT_STYLE_FLAG_BOLD, 0);

    // The family already first: not added again.
    Font* plain = MakeDynamicFont(ReadPackagedFont("DejaVuSans.ttf"), {"DejaVu Sans"});
    EXPECT_EQ(plain->GetFontNames().size(), 1u);
    EXPECT_EQ(plain->GetFaceCache().size(), 1u);
}

TEST_F(FontFacesTest, NamelessAndDamagedFontDataAreReported)
{
    // A table directory whose "name" table is renamed: the face has no family.
    std::vector<char> nameless = ReadPackagedFont("DejaVuSans.ttf");
    const int tables = (static_cast<uint8_t>(nameless[4]) << 8) | static_cast<uint8_t>(nameless[5]);
    for (int i = 0; i < tables; ++i)
        if (std::memcmp(&nameless[12 + 16 * i], "name", 4) == 0)
            nameless[12 + 16 * i] = 'x';
    Font* font = MakeDynamicFont(nameless, {"Sans"});
    EXPECT_EQ(font->GetFontNames(), (std::vector<CoreString>{"Unreadeable font name.", "Sans"}));
    EXPECT_EQ(font->GetFaceCache().count(FontFaceKey{"Unreadeable font name.", 0}), 1u);

    std::vector<char> corrupt = ReadPackagedFont("DejaVuSans.ttf");
    corrupt.resize(64);
    std::memset(corrupt.data(), 0x5A, 8);
    ConsoleCapture console;
    Font* damaged = MakeDynamicFont(corrupt, {"Sans"});
    EXPECT_EQ(console.Count("Failed to load font from memory"), 1u);
    EXPECT_TRUE(damaged->GetFaceCache().empty());
}

}  // namespace
