/*
 * Checks the sprite, sprite renderer and text asset bindings by calling them through their script
 * lookup names, with no script class in between. Each test makes native objects through the
 * fixture, sets their state directly, and passes their script wrappers to the callables. Results
 * come back by value or through an out pointer, and are compared with the native state. The
 * callables are static locals, first built inside a running test and so after SetUp has started
 * the bindings. The fixture keeps a null graphics device current and frees the objects it made
 * when the test ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/TextAsset.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/SpriteRenderer.h"
#include "ScriptRuntime/ScriptArray.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using Self = ScriptObject*;

// The bindings as scripts reach them, by lookup name.
ScriptCallable<void(Self, Rectf*)>& SpriteRect()
{
    // The lookup name carries the parameter types as well as the method, and "&" stands for the
    // pointer in the C++ signature. The object itself comes first in the signature but is absent
    // from the name.
    static ScriptCallable<void(Self, Rectf*)> call("OrvaneEngine.Sprite::INTERNAL_get_rect(OrvaneEngine.Rect&)");
    return call;
}
ScriptCallable<void(Self, Rectf*)>& SpriteTextureRect()
{
    static ScriptCallable<void(Self, Rectf*)> call(
        "OrvaneEngine.Sprite::INTERNAL_get_textureRect(OrvaneEngine.Rect&)");
    return call;
}
ScriptCallable<void(Self, Vector2f*)>& SpriteTextureRectOffset()
{
    // Here the sprite is listed in the name as a parameter, so the first argument of the C++
    // signature is that parameter and not an implied object.
    static ScriptCallable<void(Self, Vector2f*)> call(
        "OrvaneEngine.Sprite::Internal_GetTextureRectOffset(OrvaneEngine.Sprite,OrvaneEngine.Vector2&)");
    return call;
}
ScriptCallable<Vector4f(Self)>& InnerUV()
{
    static ScriptCallable<Vector4f(Self)> call("OrvaneEngine.Sprites.DataUtility::GetInnerUV(OrvaneEngine.Sprite)");
    return call;
}
ScriptCallable<void(Self, Vector2f*)>& MinSize()
{
    static ScriptCallable<void(Self, Vector2f*)> call(
        "OrvaneEngine.Sprites.DataUtility::Internal_GetMinSize(OrvaneEngine.Sprite,OrvaneEngine.Vector2&)");
    return call;
}

class SpriteBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        SetCurrentGfxDevice(&device);
    }
    // The device is taken out of use before the objects are freed, and they go in the order they
    // were made.
    void TearDown() override
    {
        SetCurrentGfxDevice(nullptr);
        for (Object* object : made)
            DestroyObjectAndFree(object);
    }
    template <class T>
    T* Make(ClassID classID)
    {
        // Objects made here belong to the fixture, so a test must not free them itself.
        T* object = CreateSceneObject<T>(classID);
        made.push_back(object);
        return object;
    }

    GfxDeviceNull device{GfxRenderer::None};
    std::vector<Object*> made;
};

}  // namespace

TEST_F(SpriteBindings, SpriteQueriesAndTheTightlyPackedRefusals)
{
    Sprite* sprite = Make<Sprite>(ClassIDs::Sprite);
    // The two rectangles share no value, so a binding that read the wrong one would show: the
    // sprite's width is 30 and the texture rectangle's x is 5.
    sprite->SetRect(Rectf(1, 2, 30, 40));
    sprite->GetRenderData().textureRect = Rectf(5, 6, 7, 8);
    Self self = ObjectToScriptWrapper(sprite);
    ASSERT_NE(self, nullptr);

    Rectf rect;
    SpriteRect()(self, &rect);
    EXPECT_EQ(rect.width, 30.0f);
    SpriteTextureRect()(self, &rect);
    EXPECT_EQ(rect.x, 5.0f);
    // Without a texture the inner UV falls back to the full range from 0 to 1.
    EXPECT_EQ(InnerUV()(self), Vector4f(0, 0, 1, 1)) << "no texture";
    // The size starts at 9, 9, so a result of 0, 0 proves that the binding wrote to it.
    Vector2f size(9, 9);
    MinSize()(self, &size);
    EXPECT_EQ(size, Vector2f(0, 0));

    // From here on both texture rectangle queries raise, while the sprite's own rectangle can
    // still be read, as the height of 40 at the end shows.
    sprite->GetRenderData().settingsRaw = SpriteRenderData::kPacked;  // tightly packed
    EXPECT_EQ(RaisedBy([&] { SpriteTextureRect()(self, &rect); }),
              "OrvaneEngine.OrvaneException:Sprite is not rectangle-packed. TextureRect is invalid.");
    Vector2f offset;
    EXPECT_EQ(RaisedBy([&] { SpriteTextureRectOffset()(self, &offset); }),
              "OrvaneEngine.OrvaneException:Sprite is not rectangle-packed. TextureRectOffset is invalid.");
    SpriteRect()(self, &rect);
    EXPECT_EQ(rect.height, 40.0f);
}

TEST_F(SpriteBindings, RendererSpriteAndColour)
{
    static ScriptCallable<void(Self, Self)> setSprite(
        "OrvaneEngine.SpriteRenderer::SetSprite_INTERNAL(OrvaneEngine.Sprite)");
    static ScriptCallable<void(Self, ColorRGBA*)> getColor(
        "OrvaneEngine.SpriteRenderer::INTERNAL_get_color(OrvaneEngine.Color&)");
    static ScriptCallable<void(Self, ColorRGBA*)> setColor(
        "OrvaneEngine.SpriteRenderer::INTERNAL_set_color(OrvaneEngine.Color&)");
    auto* renderer = Make<SpriteRenderer>(ClassIDs::SpriteRenderer);
    Sprite* sprite = Make<Sprite>(ClassIDs::Sprite);
    Self self = ObjectToScriptWrapper(renderer);
    setSprite(self, ObjectToScriptWrapper(sprite));
    EXPECT_EQ(renderer->GetSpriteID(), sprite->GetInstanceID());
    // A null sprite is accepted and clears the reference: the renderer holds an instance ID, and 0
    // means none.
    setSprite(self, nullptr);
    EXPECT_EQ(renderer->GetSpriteID(), 0);

    // The four channels differ, so a swapped pair would be noticed. All four values are exact in
    // binary, which makes the comparison by equality sound after the round trip.
    ColorRGBA color(0.25f, 0.5f, 0.75f, 1.0f);
    setColor(self, &color);
    ColorRGBA read;
    getColor(self, &read);
    EXPECT_EQ(read, color);
}

TEST_F(SpriteBindings, TextAssetBytesHoldTheWholeText)
{
    static ScriptCallable<ScriptArray*(Self)> getBytes("OrvaneEngine.TextAsset::get_bytes()");
    auto* asset = Make<TextAsset>(ClassIDs::TextAsset);
    // A fresh asset gives an array of length 0, not null, so scripts can read its length without a
    // check.
    ScriptArray* empty = getBytes(ObjectToScriptWrapper(asset));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Length(), 0u);

    // The length of 3 is passed because a plain C string would end at the zero byte. Finding 'b'
    // at index 2 shows that the bytes after the zero are copied too.
    asset->SetScriptText(CoreString("a\0b", 3));
    ScriptArray* bytes = getBytes(ObjectToScriptWrapper(asset));
    ASSERT_EQ(bytes->Length(), 3u);
    EXPECT_EQ(bytes->Data()[2], 'b');
}
