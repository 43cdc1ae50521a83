// orvane-test: own-program (it declares the script side's Font, which receives the rebuild notification)
#include <gtest/gtest.h>

#include <string>

#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "devices/RecordingGfxDevice.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "text/FontTestSupport.h"

namespace OrvaneEngine {
// Counts the notifications the engine sends.
struct Font : Object {
    // A function-local static returned by reference: a test keeps the reference and sees the count
    // change.
    static int& Notified()
    {
        static int count = 0;
        return count;
    }
    // The font passed in is not looked at, so the count is for all fonts together.
    static void InvokeTextureRebuilt_Internal(Font*) { ++Notified(); }
};
}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Font, OrvaneEngine::Object, METHOD(InvokeTextureRebuilt_Internal));

namespace {

// No device fonts: an empty folder.
const FontFixtureFolder kFixture({});

// Follows the count through two awakenings and two identical requests: 0, 1, 2 and still 2.
TEST(FontRebuildNotificationTest, AResettingRequestNotifiesTheScriptSideOnce)
{
    StartScriptBindings();
    RecordingGfxDevice device;
    // Lets the glyph texture grow past 256. The caps are global, so the last line of the test puts
    // the defaults back.
    GetGraphicsCaps().maxTextureSize = 4096;
    auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    auto* font = CreateSceneObject<::Font>(ClassIDs::Font);
    font->Reset();
    font->SetConvertCase(::Font::kDynamicConvertCase);
    font->SetFontSize(16);
    font->GetFontNames().emplace_back("DejaVu Sans");
    font->GetFontData() = ReadPackagedFont("DejaVuSans.ttf");
    font->SetTexture(texture);
    ASSERT_NE(ObjectToScriptWrapper(font), nullptr);
    int& notified = OrvaneEngine::Font::Notified();

    font->OnAwake(0);  // text meshes refresh; scripts are not told
    EXPECT_EQ(notified, 0);
    font->OnAwake(1);
    EXPECT_EQ(notified, 1);

    std::u16string text;
    // 94 characters, 33 to 126, requested below at size 64 rather than the font's own 16.
    for (char16_t c = 33; c < 127; ++c)
        text += c;
    const auto* units = reinterpret_cast<const uint16_t*>(text.data());
    // Filling the texture resets it twice (once at its size, then grown): one notification.
    ASSERT_TRUE(font->RequestCharactersInTexture(units, static_cast<int32_t>(text.size()), 64, 0));
    // The height shows that the texture did grow, so the single notification checked next covers
    // more than one reset.
    EXPECT_GT(font->GetGlyphTextureHeight(), 256u);
    EXPECT_EQ(notified, 2);
    // Characters already there: nothing rebuilt, nobody told.
    ASSERT_TRUE(font->RequestCharactersInTexture(units, static_cast<int32_t>(text.size()), 64, 0));
    EXPECT_EQ(notified, 2);

    DestroyObjectAndFree(font);
    DestroyObjectAndFree(texture);
    GetGraphicsCaps() = GraphicsCaps();
}

// The font asked has no data and a family name that the empty folder cannot offer, so its glyph
// has to come from the built-in font.
TEST(FontRebuildNotificationTest, AFontWithoutFacesRendersFromTheBuiltInFont)
{
    StartScriptBindings();
    RecordingGfxDevice device;
    PathNamePersistentManager persistentManager;
    SetPersistentManagerInstance(&persistentManager);
    BuiltinResourcesInstance().Fill();
    // The built-in font is created under the ID that this path and local ID map to, so a lookup of
    // that resource meets this object.
    const InstanceID builtinID =
        persistentManager.InstanceIDForPathAndLocalID(BuiltinResourceTable::kDefaultResourcesPath, 10102);
    auto* builtin = static_cast<::Font*>(
        Object::CreateByClassID(ClassIDs::Font, builtinID, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    builtin->Reset();
    builtin->SetName("Arial.ttf");
    builtin->SetConvertCase(::Font::kDynamicConvertCase);
    builtin->SetFontSize(16);
    builtin->GetFontNames().emplace_back("DejaVu Sans");
    // The fixture folder is empty, so the face has to come from these bytes.
    builtin->GetFontData() = ReadPackagedFont("DejaVuSans.ttf");
    builtin->OnAwake(2);

    auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    auto* font = CreateSceneObject<::Font>(ClassIDs::Font);
    font->Reset();
    font->SetConvertCase(::Font::kDynamicConvertCase);
    font->SetFontSize(16);
    font->GetFontNames().emplace_back("No Such Family");
    font->SetTexture(texture);
    font->OnAwake(2);
    const uint16_t a = 'A';
    ASSERT_TRUE(font->RequestCharactersInTexture(&a, 1, 0, 0));
    // A character that is not found has width 0, so more than 5 pixels at size 16 means that a
    // real glyph was measured.
    EXPECT_GT(font->GetCharacterWidth('A', 0, 0), 5.0f);

    DestroyObjectAndFree(font);
    DestroyObjectAndFree(texture);
    DestroyObjectAndFree(builtin);
    // The manager is a local of this test, so the global pointer is cleared before it goes out of
    // scope.
    SetPersistentManagerInstance(nullptr);
}

}  // namespace
