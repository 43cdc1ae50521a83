// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Vector2f.h"
#include "Scripts/EngineApi/DataUtility.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/SpriteRenderer.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Texture3D.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The script side of the textures over stand-in engine functions registered
// under the engine's names: what the script classes pass, in which order.
namespace {

// Each fake engine function writes its name and arguments as one line of text to this list, and
// the tests compare the list with the calls they expect, in order. The fixture registers the fakes
// under the engine's names and empties the list before each test. The script classes then run as
// usual, so default arguments, the order of calls and the sizes they work out become visible
// without a native texture. A few fakes return fixed values instead, which the script code
// computes with or hands back.
std::vector<std::string> s_TextureCalls;
// Returned by the fake quality setting. SetUp does not reset it, so a test that makes a render
// texture has to set it first.
int32_t s_ColorSpace = 0;

void RecordTextureCall(const std::string& call) { s_TextureCalls.push_back(call); }
std::string NumberText(int32_t value) { return std::to_string(value); }

// The 16 by 4 size is what the mip level test divides, and the two sides differ so that swapped
// values would show.
int32_t FakeWidth(ScriptObject*) { return 16; }
int32_t FakeHeight(ScriptObject*) { return 4; }
ScriptArray* FakeGetPixels(ScriptObject*, int32_t x, int32_t y, int32_t w, int32_t h, int32_t mip)
{
    RecordTextureCall("GetPixels " + NumberText(x) + " " + NumberText(y) + " " + NumberText(w) + " " + NumberText(h) + " " + NumberText(mip));
    // Only the arguments matter here, and the script side has to pass a null result through.
    return nullptr;
}
// Booleans arrive as int32_t and are recorded as 0 or 1, so the parameter order here fixes the
// order of the numbers in the expected text.
void FakeCreate2D(ScriptObject*, int32_t w, int32_t h, int32_t format, int32_t mipmap, int32_t linear, intptr_t native)
{
    RecordTextureCall("Create " + NumberText(w) + " " + NumberText(h) + " " + NumberText(format) + " " + NumberText(mipmap) + " " + NumberText(linear) + " " +
           std::to_string(native));
}
void FakeApply(ScriptObject*, int32_t mips, int32_t unreadable) { RecordTextureCall("Apply " + NumberText(mips) + " " + NumberText(unreadable)); }

void FakeCreate3D(ScriptObject*, int32_t w, int32_t h, int32_t d, int32_t format, int32_t mipmap)
{
    RecordTextureCall("Create3D " + NumberText(w) + " " + NumberText(h) + " " + NumberText(d) + " " + NumberText(format) + " " + NumberText(mipmap));
}
void FakeSetPixels3D(ScriptObject*, ScriptArray*, int32_t mip) { RecordTextureCall("SetPixels3D " + NumberText(mip)); }
void FakeApply3D(ScriptObject*, int32_t mips) { RecordTextureCall("Apply3D " + NumberText(mips)); }

void FakeCreateRT(ScriptObject*) { RecordTextureCall("CreateRenderTexture"); }
void FakeSetWidth(ScriptObject*, int32_t v) { RecordTextureCall("SetWidth " + NumberText(v)); }
void FakeSetHeight(ScriptObject*, int32_t v) { RecordTextureCall("SetHeight " + NumberText(v)); }
void FakeSetDepth(ScriptObject*, int32_t v) { RecordTextureCall("set_depth " + NumberText(v)); }
void FakeSetFormat(ScriptObject*, int32_t v) { RecordTextureCall("set_format " + NumberText(v)); }
void FakeSetSRGB(ScriptObject*, int32_t v) { RecordTextureCall("SetSRGBReadWrite " + NumberText(v)); }
int32_t FakeColorSpace() { return s_ColorSpace; }
ScriptObject* FakeGetTemporary(int32_t w, int32_t h, int32_t depth, int32_t format, int32_t readWrite, int32_t aa)
{
    RecordTextureCall("GetTemporary " + NumberText(w) + " " + NumberText(h) + " " + NumberText(depth) + " " + NumberText(format) + " " + NumberText(readWrite) +
           " " + NumberText(aa));
    return nullptr;
}

// The cast drops the function type, so a fake whose parameters differ from what the script class
// passes would still compile. The names carry no parameter list.
template <class F>
void FakeTextureCall(const char* name, F* function)
{
    RegisterScriptCallable(name, reinterpret_cast<ScriptCallableFunction>(function));
}

class TextureScriptApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bindings are started first, so that the fakes are the last functions registered
        // under these names.
        StartScriptBindings();
        FakeTextureCall("OrvaneEngine.Texture::Internal_GetWidth", &FakeWidth);
        FakeTextureCall("OrvaneEngine.Texture::Internal_GetHeight", &FakeHeight);
        FakeTextureCall("OrvaneEngine.Texture2D::GetPixels", &FakeGetPixels);
        FakeTextureCall("OrvaneEngine.Texture2D::Internal_Create", &FakeCreate2D);
        FakeTextureCall("OrvaneEngine.Texture2D::Apply", &FakeApply);
        FakeTextureCall("OrvaneEngine.RenderTexture::Internal_CreateRenderTexture", &FakeCreateRT);
        FakeTextureCall("OrvaneEngine.RenderTexture::Internal_SetWidth", &FakeSetWidth);
        FakeTextureCall("OrvaneEngine.RenderTexture::Internal_SetHeight", &FakeSetHeight);
        FakeTextureCall("OrvaneEngine.RenderTexture::set_depth", &FakeSetDepth);
        FakeTextureCall("OrvaneEngine.RenderTexture::set_format", &FakeSetFormat);
        FakeTextureCall("OrvaneEngine.RenderTexture::Internal_SetSRGBReadWrite", &FakeSetSRGB);
        FakeTextureCall("OrvaneEngine.QualitySettings::get_activeColorSpace", &FakeColorSpace);
        FakeTextureCall("OrvaneEngine.RenderTexture::GetTemporary", &FakeGetTemporary);
        FakeTextureCall("OrvaneEngine.Texture3D::Internal_Create", &FakeCreate3D);
        FakeTextureCall("OrvaneEngine.Texture3D::SetPixels", &FakeSetPixels3D);
        FakeTextureCall("OrvaneEngine.Texture3D::Apply", &FakeApply3D);
        s_TextureCalls.clear();
    }
};

}  // namespace

TEST_F(TextureScriptApi, GetPixelsOfAMipLevelAsksForItsSizeShiftedModulo32)
{
    auto* texture = NewScriptObject<OrvaneEngine::Texture2D>();
    struct Case {
        int32_t mip;
        const char* call;
    };
    // Each side is shifted right by the level and kept at 1 or more. For level 3, 16 becomes 2,
    // and 4 becomes 0 and is raised to 1. Level 5 brings both sides to 1. Only the low five bits
    // of the level count for the shift.
    const Case cases[] = {
        {0, "GetPixels 0 0 16 4 0"},
        {3, "GetPixels 0 0 2 1 3"},
        {5, "GetPixels 0 0 1 1 5"},
        {33, "GetPixels 0 0 8 2 33"},  // shifted by 1, the level passed unchanged
    };
    for (const Case& c : cases)
    {
        s_TextureCalls.clear();
        texture->GetPixels(c.mip);
        EXPECT_EQ(s_TextureCalls, std::vector<std::string>{c.call}) << c.mip;
    }
    s_TextureCalls.clear();
    // Without an argument the call must equal level 0.
    texture->GetPixels();
    EXPECT_EQ(s_TextureCalls, std::vector<std::string>{"GetPixels 0 0 16 4 0"});
}

TEST_F(TextureScriptApi, OverloadsPassTheirDefaults)
{
    OrvaneEngine::Texture2D* texture = OrvaneEngine::Texture2D::New(8, 2);
    // The texture itself is not needed: its creation is recorded when New runs.
    OrvaneEngine::Texture2D::New(8, 2, OrvaneEngine::TextureFormat::RGB24, false);
    texture->Apply();
    OrvaneEngine::RenderTexture::GetTemporary(64, 32);
    OrvaneEngine::RenderTexture::GetTemporary(64, 32, 24);
    OrvaneEngine::RenderTexture::GetTemporary(64, 32, 16, OrvaneEngine::RenderTextureFormat::Depth);
    OrvaneEngine::Texture3D* volume = OrvaneEngine::Texture3D::New(4, 4, 2, OrvaneEngine::TextureFormat::RGBA32, false);
    volume->SetPixels(nullptr);
    volume->Apply();
    // The short forms fill in the rest: New(8, 2) passes format 5 with mipmaps on and linear off,
    // Apply updates the mipmaps and keeps the texture readable, and GetTemporary passes no depth,
    // format 7, read-write mode 0 and one sample. The longer forms must change only the values
    // they name.
    const std::vector<std::string> expected = {
        "Create 8 2 5 1 0 0",       "Create 8 2 3 0 0 0",       "Apply 1 0",
        "GetTemporary 64 32 0 7 0 1", "GetTemporary 64 32 24 7 0 1", "GetTemporary 64 32 16 1 0 1",
        "Create3D 4 4 2 4 0",         "SetPixels3D 0",              "Apply3D 1",
    };
    EXPECT_EQ(s_TextureCalls, expected);
}

TEST_F(TextureScriptApi, ARenderTextureIsMadeInOrderAndInSRGBOnlyInLinearSpace)
{
    // The space is passed on as the last value: 0 turns sRGB off and 1 turns it on. The other five
    // calls are the same in both rounds.
    for (int32_t space : {0, 1})
    {
        s_ColorSpace = space;
        s_TextureCalls.clear();
        OrvaneEngine::RenderTexture::New(128, 64, 16);
        // The native object has to be created before any setter runs, since the setters work on
        // it. Comparing the whole list checks the order as well as the values.
        const std::vector<std::string> expected = {
            "CreateRenderTexture", "SetWidth 128",      "SetHeight 64",
            "set_depth 16",        "set_format 7",      "SetSRGBReadWrite " + NumberText(space),
        };
        EXPECT_EQ(s_TextureCalls, expected) << "colour space " << space;
    }
}

TEST_F(TextureScriptApi, OnlyRenderTexturesCanBeResizedEvenThroughTheirBase)
{
    // Held through the base type on purpose, so the setter has to be chosen by the real class of
    // the object.
    OrvaneEngine::Texture* plain = NewScriptObject<OrvaneEngine::Texture2D>();
    EXPECT_EQ(RaisedBy([&] { plain->set_width(32); }),
              "System.Exception:This texture cannot be resized; only render textures can");
    EXPECT_EQ(RaisedBy([&] { plain->set_height(32); }),
              "System.Exception:This texture cannot be resized; only render textures can");
    // The exception must come before any engine call is made. Making the object with
    // NewScriptObject records nothing either.
    EXPECT_TRUE(s_TextureCalls.empty());

    // The same base type now points to a render texture, and the same two setters reach the
    // engine.
    OrvaneEngine::Texture* target = NewScriptObject<OrvaneEngine::RenderTexture>();
    target->set_width(32);
    target->set_height(8);
    EXPECT_EQ(s_TextureCalls, (std::vector<std::string>{"SetWidth 32", "SetHeight 8"}));
}

namespace {

// The value comes back through a pointer, not as a return value, and the script method has to turn
// it into its own vector type.
void FakeMinSize(ScriptObject*, Vector2f* value) { *value = Vector2f(12.0f, 6.0f); }
// Only green is recorded, because it is the one part the test sets to a value other than 0 or 1.
void FakeSetSpriteColor(ScriptObject*, const ColorRGBA* value) { RecordTextureCall("set_color " + std::to_string(value->g)); }
void FakeGetSpriteColor(ScriptObject*, ColorRGBA* value) { *value = ColorRGBA(0.0f, 0.5f, 0.0f, 1.0f); }

}  // namespace

TEST_F(TextureScriptApi, SpriteValuesComeBackThroughTheirEngineCalls)
{
    // These three are registered here because only this test uses them.
    FakeTextureCall("OrvaneEngine.Sprites.DataUtility::Internal_GetMinSize", &FakeMinSize);
    FakeTextureCall("OrvaneEngine.SpriteRenderer::INTERNAL_set_color", &FakeSetSpriteColor);
    FakeTextureCall("OrvaneEngine.SpriteRenderer::INTERNAL_get_color", &FakeGetSpriteColor);
    auto* sprite = NewScriptObject<OrvaneEngine::Sprite>();
    const OrvaneEngine::Vector2 minimum = OrvaneEngine::Sprites::DataUtility::GetMinSize(sprite);
    EXPECT_EQ(minimum.x, 12.0f);
    EXPECT_EQ(minimum.y, 6.0f);
    auto* renderer = NewScriptObject<OrvaneEngine::SpriteRenderer>();
    renderer->set_color(OrvaneEngine::Color(0.0f, 0.25f, 0.0f, 1.0f));
    // std::to_string writes six decimals, so 0.25 appears as 0.250000.
    EXPECT_EQ(s_TextureCalls, std::vector<std::string>{"set_color 0.250000"});
    // The fake getter answers 0.5 although 0.25 was just set, which shows that the value comes
    // from the engine call and not from a copy kept by the script object.
    EXPECT_EQ(renderer->get_color().g, 0.5f);
}
