// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/Texture3D.h"
#include "Runtime/textures/TextureFormat.h"
#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "core/memory/LogCapture.h"
#include "devices/RecordingGfxDevice.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using ScriptTexture2D = OrvaneEngine::Texture2D;
using ScriptRenderTexture = OrvaneEngine::RenderTexture;

// Checks the texture calls that scripts make against real native textures, with a recording
// graphics device in place of a real one. SetUp sets the capabilities the tests depend on, creates
// the pool of temporary render textures and empties the captured log; TearDown undoes the global
// parts. Most tests call a looked-up engine function on a script wrapper and then inspect the
// native object behind it, the text of the raised exception or the log.
const std::string kNotReadable = "OrvaneEngine.OrvaneException:Texture 'Stones' is not readable, the texture memory "
                                 "can not be accessed from scripts. You can make the texture readable in the Texture "
                                 "Import Settings.";

class TextureBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        GraphicsCaps& caps = GetGraphicsCaps();
        // The capabilities are global, so they are set for each test and put back to defaults in
        // TearDown. Otherwise these values would leak into later tests.
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 2048;
        caps.npotRenderTextures = 2;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        CreateTempRenderTexturePool();
        // Tests read entries by index or expect none, so messages logged during setup must not
        // count.
        LogCapture::Entries().clear();
    }
    void TearDown() override
    {
        // The pooled textures are destroyed while the pool still exists to find them.
        CurrentTempRenderTexturePool()->DestroyAll();
        DestroyTempRenderTexturePool();
        GetGraphicsCaps() = GraphicsCaps();
    }
    // The name matters: it appears in the text of the not-readable exception above.
    static Texture2D* MakeTexture(int width, int height, int32_t format)
    {
        auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        texture->Reset();
        texture->SetName("Stones");
        texture->InitTexture(width, height, format, 0, 1);
        return texture;
    }
    // With a null output list only the number of objects is returned.
    static int LiveCount(ClassID classID) { return Object::FindInstanceIDsOfClass(classID, nullptr, false); }

    RecordingGfxDevice device;
    LogCapture log;
};

}  // namespace

TEST_F(TextureBindings, UnreadableTexturesRaiseForPixelsButLoadImages)
{
    static ScriptCallable<ScriptArray*(ScriptTexture2D*, int32_t, int32_t, int32_t, int32_t, int32_t)> getPixels(
        "OrvaneEngine.Texture2D::GetPixels(System.Int32,System.Int32,System.Int32,System.Int32,System.Int32)");
    static ScriptCallable<int32_t(ScriptTexture2D*, ScriptArray*)> loadImage(
        "OrvaneEngine.Texture2D::LoadImage(System.Byte[])");
    static ScriptCallable<ScriptArray*(ScriptTexture2D*)> encodeToPNG("OrvaneEngine.Texture2D::EncodeToPNG()");

    Texture2D* source = MakeTexture(2, 2, TextureFormat::RGB24);
    ScriptArray* png = encodeToPNG(Script<ScriptTexture2D>(source));
    ASSERT_NE(png, nullptr);
    // A PNG file starts with a byte that is not a letter, followed by the letters PNG, so the P is
    // at index 1.
    EXPECT_EQ(static_cast<const uint8_t*>(ScriptApi::ArrayElementAddress(png, 1, 1))[0], 'P');

    Texture2D* locked = MakeTexture(4, 4, TextureFormat::RGBA32);
    locked->SetIsReadable(false);
    auto* script = Script<ScriptTexture2D>(locked);
    EXPECT_EQ(RaisedBy([&] { getPixels(script, 0, 0, 1, 1, 0); }), kNotReadable);
    // Loading replaces the pixels instead of reading them, so it is allowed on an unreadable
    // texture. The texture also takes the size of the image, going from 4 by 4 to 2 by 2.
    EXPECT_EQ(loadImage(script, png), 1);
    EXPECT_EQ(locked->GetDataWidth(), 2);

    ScriptArray* colours = getPixels(Script<ScriptTexture2D>(source), 0, 0, 2, 1, 0);
    EXPECT_EQ(ScriptApi::ArrayLength(colours), 2);
    // A DXT texture cannot be encoded: null.
    EXPECT_EQ(encodeToPNG(Script<ScriptTexture2D>(MakeTexture(8, 8, TextureFormat::DXT1))), nullptr);
}

TEST_F(TextureBindings, RefusedCreationsRaiseAndLeaveNoObject)
{
    static ScriptCallable<void(ScriptObject*, int32_t, int32_t, int32_t, int32_t, int32_t, intptr_t)> create2D(
        "OrvaneEngine.Texture2D::Internal_Create(OrvaneEngine.Texture2D,System.Int32,System.Int32,"
        "OrvaneEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)");
    static ScriptCallable<void(ScriptObject*, int32_t, int32_t, int32_t, int32_t, int32_t)> create3D(
        "OrvaneEngine.Texture3D::Internal_Create(OrvaneEngine.Texture3D,System.Int32,System.Int32,System.Int32,"
        "OrvaneEngine.TextureFormat,System.Boolean)");
    const std::string refused = "OrvaneEngine.OrvaneException:Failed to create texture because of invalid parameters.";

    const int textures2D = LiveCount(ClassIDs::Texture2D);
    // This wrapper has no native texture yet. It is used for a refused creation first and for a
    // valid one at the end, so the refusal must leave it usable.
    ScriptObject* twin = ScriptApi::NewObject(ScriptClassOf<ScriptTexture2D*>());
    EXPECT_EQ(RaisedBy([&] { create2D(twin, 20000, 4, TextureFormat::RGBA32, 0, 0, 0); }), refused);
    // The native object made for the attempt must be gone after the exception, so the count is the
    // same as before.
    EXPECT_EQ(LiveCount(ClassIDs::Texture2D), textures2D);

    const int textures3D = LiveCount(ClassIDs::Texture3D);
    // The first entry is checked below, so older messages have to go.
    LogCapture::Entries().clear();
    // A width of 3 is not a power of two. The reason goes to the log only, while the script gets
    // the general text.
    EXPECT_EQ(RaisedBy([&] { create3D(ScriptApi::NewObject(ScriptClassOf<ScriptTexture2D*>()), 3, 4, 4,
                                      TextureFormat::RGBA32, 0); }),
              refused);
    ASSERT_FALSE(LogCapture::Entries().empty());
    EXPECT_EQ(LogCapture::Entries()[0].message, "Texture3D has non-power of two size");
    EXPECT_EQ(LiveCount(ClassIDs::Texture3D), textures3D);

    create2D(twin, 8, 4, TextureFormat::RGBA32, 1, 1, 0);
    auto* created = static_cast<Texture2D*>(ScriptWrapperToObject(twin, ClassIDs::Texture2D));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetDataWidth(), 8);
    EXPECT_TRUE(created->HasMipMap());
    // The second of the two flags asks for linear data, which gives a stored colour space of 0.
    EXPECT_EQ(created->GetStoredColorSpace(), 0);
}

TEST_F(TextureBindings, TemporaryRenderTexturesFromScripts)
{
    static ScriptCallable<ScriptRenderTexture*(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)> getTemporary(
        "OrvaneEngine.RenderTexture::GetTemporary(System.Int32,System.Int32,System.Int32,"
        "OrvaneEngine.RenderTextureFormat,OrvaneEngine.RenderTextureReadWrite,System.Int32)");
    static ScriptCallable<void(ScriptRenderTexture*)> releaseTemporary(
        "OrvaneEngine.RenderTexture::ReleaseTemporary(OrvaneEngine.RenderTexture)");

    struct Case {
        int bits;
        int32_t depthFormat;
    };
    // Maps requested depth bits to a depth format: 24 gives 2, 16 gives 1, and 0 gives 0. The odd
    // inputs show the edges: a single bit is still raised to format 1, and a negative count means
    // no depth.
    for (const Case& c : {Case{24, 2}, Case{16, 1}, Case{0, 0}, Case{1, 1}, Case{-3, 0}}) {
        ScriptRenderTexture* wrapper = getTemporary(64, 32, c.bits, 0, 1, 1);
        auto* texture = static_cast<RenderTexture*>(ScriptWrapperToObject(wrapper, ClassIDs::RenderTexture));
        ASSERT_NE(texture, nullptr) << c.bits;
        EXPECT_EQ(texture->GetDepthFormat(), c.depthFormat) << c.bits;
        EXPECT_EQ(texture->GetWidth(), 64);
        // Releasing inside the loop puts the texture back in the pool, where a later request with
        // the same settings can take it again.
        releaseTemporary(wrapper);
    }
    // Five requests leave only three textures, one for each depth format: 1 bit reuses the texture
    // made for 16, and -3 reuses the one made for 0.
    EXPECT_EQ(CurrentTempRenderTexturePool()->GetFreeCount(), 3);
    EXPECT_EQ(getTemporary(0, 0, 24, 0, 1, 1), nullptr);  // no current camera
    // Releasing null is accepted, and neither this nor the refused request above may log anything.
    releaseTemporary(nullptr);
    EXPECT_TRUE(LogCapture::Entries().empty());
}

TEST_F(TextureBindings, RenderTextureSettingsAndActiveTarget)
{
    static ScriptCallable<void(ScriptRenderTexture*, int32_t)> setIsCubemap(
        "OrvaneEngine.RenderTexture::set_isCubemap(System.Boolean)");
    static ScriptCallable<void(ScriptRenderTexture*)> setActive(
        "OrvaneEngine.RenderTexture::set_active(OrvaneEngine.RenderTexture)");
    static ScriptCallable<void(ScriptRenderTexture*, int32_t)> setDepth(
        "OrvaneEngine.RenderTexture::set_depth(System.Int32)");
    static ScriptCallable<void(ScriptObject*)> create(
        "OrvaneEngine.RenderTexture::Internal_CreateRenderTexture(OrvaneEngine.RenderTexture)");

    auto* wrapper = static_cast<ScriptRenderTexture*>(ScriptApi::NewObject(ScriptClassOf<ScriptRenderTexture*>()));
    // The wrapper has no native render texture until this call, so the setters have to come after
    // it.
    create(wrapper);
    auto* texture = static_cast<RenderTexture*>(ScriptWrapperToObject(wrapper, ClassIDs::RenderTexture));
    ASSERT_NE(texture, nullptr);
    setDepth(wrapper, 16);
    EXPECT_EQ(texture->GetDepthFormat(), 1);
    // Once the texture is created its dimension is fixed. The cubemap setter then only logs an
    // error and the dimension stays at 2.
    ASSERT_TRUE(texture->Create());
    setIsCubemap(wrapper, 1);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "Setting dimension of already created render texture is not supported!");
    EXPECT_EQ(texture->GetDimension(), 2);

    setActive(wrapper);
    EXPECT_EQ(ActiveRenderTexture(), texture);
    // Cleared so that only the calls caused by switching back to no target are counted.
    device.calls.clear();
    setActive(nullptr);
    EXPECT_EQ(ActiveRenderTexture(), nullptr);
    int srgbWrites = 0;
    // A search backwards from position 0 can only match at the start, so this counts the calls
    // that begin with the name, whatever their arguments are.
    for (const std::string& call : device.calls)
        srgbWrites += call.rfind("SetSRGBWrite", 0) == 0 ? 1 : 0;
    EXPECT_EQ(srgbWrites, 1);
}

TEST_F(TextureBindings, ScreenReadBackNeedsPermission)
{
    static ScriptCallable<void(ScriptTexture2D*, const Rectf*, int32_t, int32_t, int32_t)> readPixels(
        "OrvaneEngine.Texture2D::INTERNAL_CALL_ReadPixels(OrvaneEngine.Texture2D,OrvaneEngine.Rect&,System.Int32,"
        "System.Int32,System.Boolean)");
    auto* script = Script<ScriptTexture2D>(MakeTexture(4, 4, TextureFormat::RGB24));
    const Rectf source{0, 0, 4, 4};
    // The permission is a global switch, so the test must turn it on again for those that follow.
    // Without it the call raises before any pixels are read.
    SetScreenReadAllowed(false);
    EXPECT_EQ(RaisedBy([&] { readPixels(script, &source, 0, 0, 0); }),
              "System.Security.SecurityException:Reading from the screen is not allowed when you have used a "
              "downloaded texture without proper crossdomain.xml authorization");
    SetScreenReadAllowed(true);
    EXPECT_EQ(RaisedBy([&] { readPixels(script, &source, 0, 0, 0); }), "");
}

TEST_F(TextureBindings, GradientCleanupClearsTheNativePointer)
{
    static ScriptCallable<void(ScriptObject*)> init("OrvaneEngine.Gradient::Init()");
    static ScriptCallable<void(ScriptObject*)> cleanup("OrvaneEngine.Gradient::Cleanup()");
    // The native half only reads the pointer field after the object header.
    alignas(16) unsigned char holder[kScriptObjectHeaderSize + sizeof(void*)] = {};
    // The buffer stands in for a script object: a zeroed header followed by one pointer field. Its
    // alignment and size must fit what the engine reads and writes.
    auto* gradient = reinterpret_cast<ScriptObject*>(holder);
    void* field = nullptr;
    init(gradient);
    // The field is copied out of the raw bytes, which avoids reading them through a pointer of
    // another type.
    std::memcpy(&field, holder + kScriptObjectHeaderSize, sizeof(field));
    EXPECT_NE(field, nullptr);
    cleanup(gradient);
    std::memcpy(&field, holder + kScriptObjectHeaderSize, sizeof(field));
    EXPECT_EQ(field, nullptr);
    // The pointer is null now, so a second cleanup must do nothing, as must one on a null object.
    // There is nothing to compare: the test only has to get past both calls.
    cleanup(gradient);
    cleanup(nullptr);
}
