// orvane-test: own-program (it stands in for FreeType's library creation, which fails here)
#include <gtest/gtest.h>

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include "ConsoleCapture.h"
#include "Runtime/text/FontFaces.h"
#include "text/FontTestSupport.h"

namespace {

// What reached FreeType after its library could not be made.
int g_FaceOpens = 0;
int g_LibraryReleases = 0;

// No device fonts: an empty folder.
const FontFixtureFolder kFixture({});

}  // namespace

// These definitions come before the shared library's for the engine's calls:
// making a library fails as when memory runs out, and the calls that need
// one are counted.
extern "C" FT_Error FT_New_Library(FT_Memory, FT_Library* library)
{
    *library = nullptr;
    return FT_Err_Out_Of_Memory;
}

extern "C" FT_Error FT_Done_Library(FT_Library)
{
    ++g_LibraryReleases;
    return FT_Err_Invalid_Library_Handle;
}

extern "C" FT_Error FT_New_Memory_Face(FT_Library, const FT_Byte*, FT_Long, FT_Long, FT_Face* face)
{
    ++g_FaceOpens;
    *face = nullptr;
    return FT_Err_Invalid_Library_Handle;
}

extern "C" FT_Error FT_New_Face(FT_Library, const char*, FT_Long, FT_Face* face)
{
    ++g_FaceOpens;
    *face = nullptr;
    return FT_Err_Invalid_Library_Handle;
}

TEST(FontFreeTypeFailureTest, WithoutALibraryFacesNeverOpenAndCleanUpLeavesFreeTypeAlone)
{
    ConsoleCapture console;
    StartSceneRuntime();
    EXPECT_EQ(console.Count("Could not initialize FreeType"), 1u);
    EXPECT_EQ(GetFreeTypeLibrary(), nullptr);

    // An embedded face and a device family: neither is opened, no glyph comes.
    auto* font = CreateSceneObject<Font>(ClassIDs::Font);
    font->Reset();
    font->SetConvertCase(Font::kDynamicConvertCase);
    font->SetFontSize(16);
    font->GetFontData() = ReadPackagedFont("DejaVuSans.ttf");
    font->GetFontNames().emplace_back("DejaVu Sans");
    font->OnAwake(0);
    EXPECT_TRUE(font->GetFaceCache().empty());
    const std::u16string text = u"Ag";
    font->RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(text.data()),
                                     static_cast<int32_t>(text.size()), 16, 0);
    EXPECT_FALSE(font->HasCharacterInTexture('A', 16, 0));
    DestroyObjectAndFree(font);
    EXPECT_EQ(g_FaceOpens, 0);

    CleanupFreeType();
    EXPECT_EQ(g_LibraryReleases, 0);
}
