/*
 * Exercises the light component, the list of lights and the scene's render settings, and compares
 * the results with values worked out by hand. The fixture starts the scene runtime, puts one
 * RenderSettings object in its manager slot and creates the built-in textures; lights pick the
 * settings up from there without being handed them. What reaches the device is read back in two
 * ways: the log of calls it recorded and the built-in shader parameters it holds. File behaviour
 * is tested by writing one object to bytes and reading them into a second, differently set up
 * object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/rendering/FlareManager.h"
#include "Runtime/rendering/HaloManager.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/shading/PassState.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/textures/Cubemap.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/BuiltinTextures.h"
#include "Runtime/textures/TextureFormat.h"
#include "devices/RecordingGfxDevice.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Turns the name into an index and reads that entry from the device. An unknown name records a
// failure and yields a default vector, so the calling test runs on; a fatal ASSERT is not possible
// here because gtest allows it only in functions returning void.
Vector4f BuiltinVector(const GfxDevice& device, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
    return index >= 0 ? device.GetBuiltinParamValues().GetVector(index) : Vector4f();
}

// The device is a member, so it exists before SetUp runs and is destroyed after TearDown. The
// pointers below it are plain references to objects that the fixture does not delete itself.
class LightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The runtime comes first, because the objects and manager slots used below depend on it.
        // If the assertion after it fails, gtest skips the test body but still runs TearDown.
        StartSceneRuntime();
        ASSERT_NE(GetLightManager(), nullptr);
        m_Settings = CreateSceneObject<RenderSettings>(ClassIDs::RenderSettings);
        // Reset puts the settings at their defaults before they become the current ones, so each
        // test starts from the same state and changes just the values it is about.
        m_Settings->Reset();
        SetManagerSlot(kRenderSettingsSlot, m_Settings);
        InitializeBuiltinTextures();
        // Kept to give the tests the identities they expect: the attenuation texture for point
        // lights without a usable cookie, the halo texture for settings that name none of their
        // own.
        m_Attenuation = BuiltinAttenuationTexture();
        m_HaloFalloff = BuiltinHaloTexture();
    }

    void TearDown() override
    {
        CleanupBuiltinTextures();
        // The slot is not part of the fixture and would go on pointing at this test's settings
        // after it ends.
        SetManagerSlot(kRenderSettingsSlot, nullptr);
    }

    // The type is set after the component has been added, so a light on an active object is
    // already in the manager's list when it changes type. With active false the object stays
    // inactive and the light is left out of that list.
    static Light* MakeLight(LightType type, const char* name = "light", bool active = true)
    {
        GameObject* go = MakeGameObject(name, false, active);
        auto* light = static_cast<Light*>(AddComponentByName(*go, "Light"));
        light->SetType(type);
        return light;
    }

    // Width and height are separate so that a test can ask for a texture that is not square, which
    // a spot light refuses as a cookie.
    static Texture2D* MakeTexture(int width, int height)
    {
        auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        EXPECT_TRUE(texture->InitTexture(width, height, TextureFormat::RGBA32, 0));
        return texture;
    }

    // Writes with the same flag that the tests pass to ReadObjectFromBytes; the two sides have to
    // agree on it for the bytes to be understood.
    static LabeledArray<uint8_t> Bytes(Object& object)
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(object, bytes, kSerializedFileData);
        return bytes;
    }

    RecordingGfxDevice m_Device;
    RenderSettings* m_Settings = nullptr;
    Texture2D* m_Attenuation = nullptr;
    Texture2D* m_HaloFalloff = nullptr;
};

TEST_F(LightTest, ResetValuesAndTheIntensitySetterClampWhileLoadingKeepsTheFileValue)
{
    // A spot light is used because the cone terms below depend on the angle. For the default of 30
    // degrees the half angle is 15, with cotangent 3.7320508 and 1 / cosine 1.0352762.
    Light* light = MakeLight(kLightSpot);
    EXPECT_EQ(light->GetColor().r, 1.0f);
    EXPECT_EQ(light->GetRange(), 10.0f);
    EXPECT_EQ(light->GetSpotAngle(), 30.0f);
    EXPECT_EQ(light->GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(light->GetLightmappingMode(), kLightmappingAuto);
    EXPECT_EQ(light->GetShadows().m_Resolution, -1);
    EXPECT_EQ(light->GetShadows().m_Softness, 4.0f);
    EXPECT_NEAR(light->GetCotanHalfSpotAngle(), 3.7320507f, 1e-5f);
    EXPECT_NEAR(light->GetInvCosHalfSpotAngle(), 1.0352762f, 1e-6f);

    // The setter keeps the intensity within 0 to 8: 9 is stored as 8, -1 as 0, and 2.5 passes
    // through unchanged.
    const struct {
        float set, stored;
    } cases[] = {{9.0f, 8.0f}, {-1.0f, 0.0f}, {2.5f, 2.5f}};
    for (const auto& c : cases) {
        light->SetIntensity(c.set);
        EXPECT_EQ(light->GetIntensity(), c.stored) << c.set;
    }

    // A file holding intensity 9 loads unchanged: patch the written 7.25.
    light->SetIntensity(7.25f);
    // 7.25 lies inside the setter's range and is exact in binary, so its four bytes can be
    // searched for in the file. The search tries every byte offset and assumes nothing about where
    // the field is or how it is aligned.
    LabeledArray<uint8_t> bytes = Bytes(*light);
    const float written = 7.25f, patched = 9.0f;
    int found = 0;
    for (size_t at = 0; at + 4 <= bytes.size(); ++at)
        if (std::memcmp(bytes.data() + at, &written, 4) == 0) {
            std::memcpy(bytes.data() + at, &patched, 4);
            ++found;
        }
    // Exactly one match is needed. None would mean the intensity was not patched, and a second
    // would mean that some other data had been overwritten too.
    ASSERT_EQ(found, 1);
    // The target starts as a point light, so finding a spot light afterwards proves that the file
    // was read. The consistency check also runs before the comparison, which shows that it leaves
    // an intensity of 9 alone as well.
    Light* loaded = MakeLight(kLightPoint, "loaded");
    ReadObjectFromBytes(*loaded, bytes, kSerializedFileData);
    loaded->CheckConsistency();
    EXPECT_EQ(loaded->GetIntensity(), 9.0f);
    EXPECT_EQ(loaded->GetType(), kLightSpot);
}

TEST_F(LightTest, SerializedFieldsFollowTheTable)
{
    Light* light = MakeLight(kLightDirectional);
    TypeTree tree;
    BuildTypeTree(*light, tree, 0);
    EXPECT_EQ(tree.m_Type, "Light");
    EXPECT_EQ(tree.m_Version, 3);
    // The order of the rows counts as much as their contents, since the loop below walks the table
    // and the tree side by side.
    const struct {
        const char* name;
        const char* type;
        int32_t metaFlags;
    } fields[] = {
        {"m_Type", "int", 0x800},          {"m_Color", "ColorRGBA", 0x800},
        {"m_Intensity", "float", 0},        {"m_Range", "float", 0x800},
        {"m_SpotAngle", "float", 0x800},    {"m_CookieSize", "float", 0},
        {"m_Shadows", "ShadowSettings", 0}, {"m_Cookie", "PPtr<Texture>", 0},
        {"m_DrawHalo", "bool", 0x800},      {"m_ActuallyLightmapped", "bool", 0x800000},
        {"m_Flare", "PPtr<Flare>", 0},      {"m_RenderMode", "int", 0},
        {"m_CullingMask", "BitField", 0},   {"m_Lightmapping", "int", 0},
    };
    // The light's own fields are the last 14 children; those of its base classes come before them.
    // The size check keeps the backward step from passing the start of the list.
    ASSERT_GE(tree.m_Children.size(), std::size(fields));
    auto child = tree.m_Children.end();
    // std::size gives an unsigned value, so it is made signed before the minus sign; negated as it
    // is, it would wrap round to a huge positive number.
    std::advance(child, -static_cast<long>(std::size(fields)));
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(child->m_Name, field.name);
        EXPECT_EQ(child->m_Type, field.type);
        // The two alignment flags are masked out, so the table lists just the remaining flags of a
        // field.
        EXPECT_EQ(child->m_MetaFlag & ~(kMetaAlignAfter | kMetaAnyChildAligns), field.metaFlags);
        if (std::string(field.name) == "m_Shadows") {
            EXPECT_EQ(child->m_Children.size(), 6u);
        }
        ++child;
    }

    // The type and the culling mask differ from what the second light starts with (a point light,
    // a mask of all ones), so they can match afterwards only if they came through the file.
    light->SetRenderMode(kLightRenderImportant);
    light->SetCullingMask(0x00F0u);
    light->GetShadows().m_Type = 2;
    light->SetDrawHalo(true);
    Light* loaded = MakeLight(kLightPoint, "loaded");
    ReadObjectFromBytes(*loaded, Bytes(*light), kSerializedFileData);
    EXPECT_EQ(loaded->GetType(), kLightDirectional);
    EXPECT_EQ(loaded->GetRenderMode(), kLightRenderImportant);
    EXPECT_EQ(loaded->GetCullingMask(), 0x00F0u);
    EXPECT_EQ(loaded->GetShadows().m_Type, 2);
    EXPECT_TRUE(loaded->GetDrawHalo());
}

TEST_F(LightTest, ConsistencyClampsTheConeAndTheConeTermsFollowAtTheNextPrecalc)
{
    // The angle is held between 1 and 179 degrees. At 0 the sine of the half angle would be 0 and
    // the cotangent infinite; at 180 the cosine would be 0 and its inverse infinite.
    const struct {
        float angle, clamped;
    } cases[] = {{0.0f, 1.0f}, {200.0f, 179.0f}, {60.0f, 60.0f}};
    for (const auto& c : cases) {
        Light* light = MakeLight(kLightSpot);
        light->SetSpotAngle(c.angle);
        light->CheckConsistency();
        EXPECT_EQ(light->GetSpotAngle(), c.clamped);
        // The cone terms are derived from the angle, so they are compared after Precalc has run on
        // the clamped value. For 60 degrees the half angle is 30, which gives a cotangent of about
        // 1.732 and an inverse cosine of about 1.155.
        light->Precalc();
        const float half = c.clamped * 0.5f * 3.1415927f / 180.0f;
        EXPECT_NEAR(light->GetCotanHalfSpotAngle(), std::cos(half) / std::sin(half), 1e-3f);
        EXPECT_NEAR(light->GetInvCosHalfSpotAngle(), 1.0f / std::cos(half), 1e-3f);
    }
}

TEST_F(LightTest, CookiesOfTheWrongKindAreClearedAndPickTheTextureAndKeyword)
{
    auto* cube = CreateSceneObject<Cubemap>(ClassIDs::Cubemap);
    Texture2D* square = MakeTexture(64, 64);
    Texture2D* wide = MakeTexture(64, 32);
    // A point light takes a cube map, while directional and spot lights take a 2D texture, which
    // for a spot light must also be square. Only the square rule logs an error; the other
    // mismatches are cleared silently. A spot light has the same keyword with and without a
    // cookie, so there just the texture tells the cases apart.
    const struct {
        LightType type;
        Texture* cookie;
        bool kept;
        bool error;
        LightKeyword keyword;
        InstanceID texture;
    } cases[] = {
        {kLightPoint, square, false, false, kLightKeywordPoint, m_Attenuation->GetInstanceID()},
        {kLightPoint, cube, true, false, kLightKeywordPointCookie, cube->GetInstanceID()},
        {kLightDirectional, cube, false, false, kLightKeywordDirectional, 0},
        {kLightDirectional, square, true, false, kLightKeywordDirectionalCookie, square->GetInstanceID()},
        {kLightSpot, wide, false, true, kLightKeywordSpot, 0},
        {kLightSpot, square, true, false, kLightKeywordSpot, square->GetInstanceID()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " cookie " << c.cookie->GetDataWidth());
        // Each case has its own capture. The 64 x 32 spot cookie logs one error and the case after
        // it must count none.
        ConsoleCapture console;
        Light* light = MakeLight(c.type);
        light->SetCookie(c.cookie);
        // The check may drop the cookie, so Precalc follows it and works from the cookie that is
        // left.
        light->CheckConsistency();
        light->Precalc();
        EXPECT_EQ(light->GetCookie() != nullptr, c.kept);
        EXPECT_EQ(ConsoleCapture::Count("Spotlight cookies must be square (width and height must be equal)"),
                  c.error ? 1u : 0u);
        EXPECT_EQ(light->GetLightKeyword(), c.keyword);
        EXPECT_EQ(light->GetLightTexture(), c.texture);
    }
}

// Before any consistency check (a cookie set at run time, or a type changed
// after the cookie), a cookie of the wrong kind is kept but not used.
TEST_F(LightTest, ACookieOfTheWrongKindIsNotUsedBeforeTheConsistencyCheck)
{
    auto* cube = CreateSceneObject<Cubemap>(ClassIDs::Cubemap);
    Texture2D* square = MakeTexture(64, 64);
    // In the second and third rows the type changes after the cookie is set. The cube map in the
    // third row suits the point light it was given to, but not the directional light that this
    // becomes. The last row is the control, where the cookie is usable.
    const struct {
        LightType setWith, type;
        Texture* cookie;
        LightKeyword keyword;
        InstanceID texture;
        bool usable;
    } cases[] = {
        {kLightPoint, kLightPoint, square, kLightKeywordPoint, m_Attenuation->GetInstanceID(), false},
        {kLightSpot, kLightPoint, square, kLightKeywordPoint, m_Attenuation->GetInstanceID(), false},
        {kLightPoint, kLightDirectional, cube, kLightKeywordDirectional, 0, false},
        {kLightDirectional, kLightDirectional, square, kLightKeywordDirectionalCookie, square->GetInstanceID(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " set with " << c.setWith);
        Light* light = MakeLight(c.setWith);
        light->SetCookie(c.cookie);
        // Neither CheckConsistency nor Precalc is called from here on. The cookie pointer is
        // therefore still there, while the keyword and texture must already be those of a light
        // without one.
        light->SetType(c.type);
        EXPECT_EQ(light->GetCookie(), c.cookie);
        EXPECT_EQ(light->GetUsableCookie() != nullptr, c.usable);
        EXPECT_EQ(light->GetLightKeyword(), c.keyword);
        EXPECT_EQ(light->GetLightTexture(), c.texture);
    }
}

TEST_F(LightTest, SpotLightWithoutCookieUsesTheScenesCookie)
{
    Texture2D* cookie = MakeTexture(8, 8);
    // The light is told nothing about this texture; it gets to it through the settings in the
    // manager slot. In the cookie test above no scene cookie is set, which is why a spot light
    // without its own cookie gives texture 0 there.
    m_Settings->SetSpotCookie(PPtr<Texture2D>(cookie));
    Light* light = MakeLight(kLightSpot);
    EXPECT_EQ(light->GetLightTexture(), cookie->GetInstanceID());
    EXPECT_EQ(light->GetLightTextureKind(), kLightTextureSpot);
}

TEST_F(LightTest, FinalColourLinearisesInLinearSpaceAndScalesEveryChannel)
{
    // The last argument asks for linear space. 0.5 becomes about 0.214 there, and times the
    // intensity 2 that is 0.428. Alpha is scaled but not linearised: 1 x 2 = 2.
    const ColorRGBA linear = Light::ComputeFinalColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f), 2.0f, true);
    EXPECT_NEAR(linear.r, 0.428f, 1e-3f);
    EXPECT_NEAR(linear.b, 0.428f, 1e-3f);
    EXPECT_EQ(linear.a, 2.0f);
    Light* light = MakeLight(kLightPoint);
    light->SetColor(ColorRGBA(0.5f, 0.25f, 1.0f, 0.5f));
    light->SetIntensity(2.0f);
    // No linearisation happens on this path: 0.5 x 2 = 1, 0.25 x 2 = 0.5, and alpha 0.5 x 2 = 1.
    // These products are exact in binary, so they can be compared without a tolerance.
    const ColorRGBA gamma = light->GetFinalColor();
    EXPECT_EQ(gamma.r, 1.0f);
    EXPECT_EQ(gamma.g, 0.5f);
    EXPECT_EQ(gamma.a, 1.0f);
}

TEST_F(LightTest, FalloffTexelAndAttenuation)
{
    // The values follow 1 / (1 + 25x), faded out linearly from x = 0.64 to x = 1. At 0.64 that is
    // 1 / 17 with no fade yet. At 0.82, halfway, it is 1 / 21.5 times 0.5. From 1 on the result is
    // exactly 0.
    const struct {
        float x, value;
    } cases[] = {{0.0f, 1.0f}, {0.64f, 1.0f / 17.0f}, {0.82f, 1.0f / 21.5f * 0.5f}, {1.0f, 0.0f}, {1.5f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(LightAttenuation::FalloffTexel(c.x), c.value, 1e-4f) << c.x;
    Light* light = MakeLight(kLightPoint);
    light->SetRange(5.0f);
    // A squared distance of 25 is the edge of a light with range 5. The result there is 1 / (1 +
    // 25) = 1 / 26 and not 0, so this function does not apply the fade that the texel has.
    EXPECT_NEAR(LightAttenuation::AtDistanceSquared(*light, 25.0f), 1.0f / 26.0f, 1e-6f);
    float quadratic = 0.0f, constant = 0.0f;
    LightAttenuation::Quadratic(5.0f, quadratic, constant);
    EXPECT_EQ(quadratic, 1.0f);
    EXPECT_EQ(constant, 25.0f);
}

TEST_F(LightTest, TheListHoldsEnabledActiveLightsInOrderAndFiltersByTypeAndLayer)
{
    Light* a = MakeLight(kLightDirectional, "a");
    Light* b = MakeLight(kLightPoint, "b");
    Light* c = MakeLight(kLightDirectional, "c");
    Light* inactive = MakeLight(kLightDirectional, "inactive", false);
    // Light c affects layer 3 alone, while a and b keep the default mask with all bits set.
    c->SetCullingMask(1u << 3);
    EXPECT_EQ(GetLightManager()->GetAllLights(), (std::vector<Light*>{a, b, c}));
    EXPECT_FALSE(inactive->GetListNode().IsLinked());
    EXPECT_EQ(GetLightManager()->GetLights(kLightDirectional, 3), (std::vector<Light*>{a, c}));
    // Layer 35 gives the same lights as layer 3, because 35 - 32 = 3: the layer number wraps at
    // the 32 bits of the mask. For layer 4 light c drops out.
    EXPECT_EQ(GetLightManager()->GetLights(kLightDirectional, 35), (std::vector<Light*>{a, c}));
    EXPECT_EQ(GetLightManager()->GetLights(kLightDirectional, 4), (std::vector<Light*>{a}));

    // Disabling unlinks the light and enabling links it again at the end, so a moves from first to
    // last. The list is in the order of enabling, not of creation.
    a->SetEnabled(false);
    EXPECT_FALSE(a->GetListNode().IsLinked());
    a->SetEnabled(true);
    EXPECT_EQ(GetLightManager()->GetAllLights(), (std::vector<Light*>{b, c, a}));
    // Destroying the object takes its light off the list too. From here on b must not be used.
    DestroyGameObject(b->GetGameObjectPtr());
    EXPECT_EQ(GetLightManager()->GetAllLights(), (std::vector<Light*>{c, a}));
}

TEST_F(LightTest, DeviceRecordColourKeywordAndMatrices)
{
    Light* light = MakeLight(kLightSpot);
    light->GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    light->SetRange(5.0f);
    light->SetColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    DeviceLight record;
    light->GetDeviceLight(record);
    // A light with a position has w = 1, and the unrotated transform makes the spot point along
    // +z. The directional light further down gives w = 0 instead.
    EXPECT_EQ(record.position.x, 1.0f);
    EXPECT_EQ(record.position.w, 1.0f);
    EXPECT_EQ(record.spotDirection.z, 1.0f);
    EXPECT_EQ(record.spotDirection.w, 0.0f);
    EXPECT_EQ(record.spotAngle, 30.0f);
    EXPECT_EQ(record.quadAtten, 1.0f);

    // Earlier steps may have logged calls of their own. The log is emptied so that the comparison
    // covers the whole list and proves that one call was made, for light index 2.
    m_Device.calls.clear();
    light->SetupDeviceLight(2, 2.0f);
    EXPECT_EQ(m_Device.calls, (std::vector<std::string>{"SetLight 2"}));
    light->SetLightColorAndTexture(2.0f);
    const Vector4f color = BuiltinVector(m_Device, "_LightColor0");
    // The factor passed in scales alpha as well as colour: 0.5 x 2 = 1 for red and 1 x 2 = 2 for
    // alpha.
    EXPECT_EQ(color.x, 1.0f);
    EXPECT_EQ(color.w, 2.0f);

    // Starts with another light type's keyword and an unrelated bit 10. The call has to replace
    // the first with the spot keyword and leave the second as it was.
    Tintscript::CurrentKeywordSet() = KeywordBit(kLightKeywordPoint) | KeywordBit(10);
    light->SetLightKeyword();
    EXPECT_EQ(Tintscript::CurrentKeywordSet(), KeywordBit(kLightKeywordSpot) | KeywordBit(10));

    // The spot matrix takes a point on the axis at the range to depth 1 and
    // w = 2 / cotangent (the cone's edge at x = 1 after the divide).
    Matrix4x4f matrix;
    light->GetLightMatrix(light->GetWorldToLightMatrix(), matrix);
    // The light is at (1, 2, 3) and looks along +z, so this point is 5 units ahead of it, which is
    // its range.
    const Vector3f p(1.0f, 2.0f, 8.0f);
    // The matrix is stored by columns, so the elements 2, 6, 10, 14 form the third row and 3, 7,
    // 11, 15 the fourth. The expected w is 2 / 3.732, about 0.536.
    const float z = matrix[2] * p.x + matrix[6] * p.y + matrix[10] * p.z + matrix[14];
    const float w = matrix[3] * p.x + matrix[7] * p.y + matrix[11] * p.z + matrix[15];
    EXPECT_NEAR(z, 1.0f, 1e-5f);
    EXPECT_NEAR(w, 2.0f / light->GetCotanHalfSpotAngle(), 1e-5f);

    Light* directional = MakeLight(kLightDirectional);
    Matrix4x4f untouched;
    untouched.MakeIdentity();
    // For a directional light the call writes nothing. 7 is a marker that an identity matrix would
    // not contain, so a reset would show up as well as a computed matrix.
    untouched[0] = 7.0f;
    directional->GetLightMatrix(directional->GetWorldToLightMatrix(), untouched);
    EXPECT_EQ(untouched[0], 7.0f);
    // The record still holds the spot light's values, so w going from 1 to 0 and the angle from 30
    // to -1 shows that both fields are written for a directional light too.
    directional->GetDeviceLight(record);
    EXPECT_EQ(record.position.w, 0.0f);
    EXPECT_EQ(record.spotAngle, -1.0f);
}

TEST_F(LightTest, ValidityByType)
{
    // The smallest usable range depends on the type: 0.0005 is too small for a spot light, while a
    // point light accepts 1e-8 and refuses 1e-9. A directional light ignores both range and angle.
    const struct {
        LightType type;
        float range, angle;
        bool valid;
    } cases[] = {
        {kLightSpot, 0.0005f, 30.0f, false}, {kLightSpot, 1.0f, 30.0f, true},  {kLightPoint, 1e-9f, 30.0f, false},
        {kLightPoint, 1e-8f, 30.0f, true},   {kLightDirectional, 0.0f, 0.0f, true},
    };
    for (const auto& c : cases) {
        Light* light = MakeLight(c.type);
        // The values are used as set, with no CheckConsistency in between, since that would move
        // an angle of 0 up to 1.
        light->SetRange(c.range);
        light->SetSpotAngle(c.angle);
        EXPECT_EQ(light->IsValidToRender(), c.valid) << c.type << " " << c.range;
    }
}

// ---- Render settings ----

TEST_F(LightTest, FogIsPushedWithModeZeroActingAsOffAndTheColourAlwaysSet)
{
    // Fog counts as off when the flag is false or the mode is 0. Start and end are then 10000 and
    // 20000, the density is 0 and the scene mode is 0, whatever the settings hold.
    const struct {
        bool fog;
        int mode;
        float start, end, density;
        int sceneMode;
    } cases[] = {
        {true, 0, 10000.0f, 20000.0f, 0.0f, 0},
        {false, 1, 10000.0f, 20000.0f, 0.0f, 0},
        {true, 1, 5.0f, 50.0f, 0.25f, 1},
    };
    for (const auto& c : cases) {
        m_Settings->SetFog(c.fog);
        m_Settings->SetFogMode(c.mode);
        // Distances, density and colour are the same in every case, so a difference in what is
        // pushed comes from the flag and the mode.
        m_Settings->SetLinearFogStart(5.0f);
        m_Settings->SetLinearFogEnd(50.0f);
        m_Settings->SetFogDensity(0.25f);
        m_Settings->SetFogColor(ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
        m_Settings->ApplyFog();
        EXPECT_EQ(BuiltinVector(m_Device, "orvane_FogStart").y, c.start);
        EXPECT_EQ(BuiltinVector(m_Device, "orvane_FogEnd").w, c.end);
        EXPECT_EQ(BuiltinVector(m_Device, "orvane_FogDensity").x, c.density);
        // Checked in the cases with fog off too, where the colour must still arrive.
        EXPECT_EQ(BuiltinVector(m_Device, "orvane_FogColor").z, 0.3f);
        EXPECT_EQ(Tintscript::GetSceneFogMode(), c.sceneMode);
    }
}

TEST_F(LightTest, AmbientExpFogFactorAndLoadClamps)
{
    m_Settings->SetAmbientLight(ColorRGBA(0.4f, 0.4f, 0.4f, 1.0f));
    m_Device.calls.clear();
    m_Settings->ApplyAmbient();
    // The device gets half the stored colour, alpha included: 0.4 x 0.5 = 0.2 and 1 x 0.5 = 0.5.
    EXPECT_EQ(m_Device.calls, (std::vector<std::string>{"SetAmbient (0.2, 0.2, 0.2, 0.5)"}));

    m_Settings->SetFogDensity(0.01f);
    // The factor is the same for both modes. Density times distance is 0.01 x 100 = 1, which gives
    // 1 - exp(-1), about 0.632; with fog off it is 0.
    for (int mode : {1, 3}) {
        m_Settings->SetFog(true);
        m_Settings->SetFogMode(mode);
        EXPECT_NEAR(m_Settings->FogFactorExp2(100.0f), 1.0f - std::exp(-1.0f), 1e-5f);
        m_Settings->SetFog(false);
        EXPECT_EQ(m_Settings->FogFactorExp2(100.0f), 0.0f);
    }

    // After the file and the consistency check a density of 2 reads as 1 and a halo strength of -1
    // as 0. The fade speed of 7 has no such upper limit and comes back unchanged.
    m_Settings->SetFogDensity(2.0f);
    m_Settings->SetHaloStrength(-1.0f);
    m_Settings->SetFlareFadeSpeed(7.0f);
    auto* loaded = CreateSceneObject<RenderSettings>(ClassIDs::RenderSettings);
    ReadObjectFromBytes(*loaded, Bytes(*m_Settings), kSerializedFileData);
    loaded->CheckConsistency();
    EXPECT_EQ(loaded->GetFogDensity(), 1.0f);
    EXPECT_EQ(loaded->GetHaloStrength(), 0.0f);
    EXPECT_EQ(loaded->GetFlareFadeSpeed(), 7.0f);
    EXPECT_EQ(loaded->GetAmbientLight().r, 0.4f);

    TypeTree tree;
    BuildTypeTree(*loaded, tree, 0);
    EXPECT_EQ(tree.m_Type, "RenderSettings");
    const char* names[] = {"m_Fog",           "m_FogColor",       "m_FogMode",       "m_FogDensity",
                           "m_LinearFogStart", "m_LinearFogEnd",  "m_AmbientLight",  "m_SkyboxMaterial",
                           "m_HaloStrength",   "m_FlareStrength", "m_FlareFadeSpeed", "m_HaloTexture",
                           "m_SpotCookie"};
    ASSERT_GE(tree.m_Children.size(), std::size(names));
    auto child = tree.m_Children.end();
    // As with the light, the settings' own 13 fields are the last children, and their order is
    // part of what is compared.
    std::advance(child, -static_cast<long>(std::size(names)));
    for (const char* name : names)
        EXPECT_EQ((child++)->m_Name, name);
}

TEST_F(LightTest, WakingBindsTheLightTexturesAndTurnsOffDeviceLights)
{
    // Without a halo texture in the settings the built-in one is bound; a texture set there takes
    // its place.
    const struct {
        Texture2D* haloTexture;
        bool useBuiltin;
    } cases[] = {{nullptr, true}, {MakeTexture(4, 4), false}};
    for (const auto& c : cases) {
        m_Settings->SetHaloTexture(PPtr<Texture2D>(c.haloTexture));
        m_Device.calls.clear();
        m_Settings->OnAwake(0);
        // The textures leave no trace in the device log, because they are bound through the global
        // property sheet, which is read next.
        EXPECT_EQ(m_Device.calls, (std::vector<std::string>{"DisableLights 0"}));
        Tintscript::PropertySheet& globals = Tintscript::GlobalShaderPropertySheet();
        const auto* halo = globals.FindTextureEntry(ShaderPropertyID::FromName("_HaloFalloff"));
        ASSERT_NE(halo, nullptr);
        const Texture* expected = c.useBuiltin ? m_HaloFalloff : c.haloTexture;
        EXPECT_EQ(halo->record.texture, expected->GetTextureID());
        const auto* attenuation = globals.FindTextureEntry(ShaderPropertyID::FromName("_LightTextureB0"));
        ASSERT_NE(attenuation, nullptr);
        EXPECT_EQ(attenuation->record.texture, m_Attenuation->GetTextureID());
    }
}

TEST_F(LightTest, HaloAndFlareEntriesFollowTheLightsState)
{
    auto* halos = CreateSceneObject<HaloManager>(ClassIDs::HaloManager);
    // The light has no direct link to the halo manager, so the slot has to be filled before a
    // light needs to add its halo.
    SetManagerSlot(kHaloManagerSlot, halos);
    auto* flare = CreateSceneObject<Flare>(ClassIDs::Flare);
    m_Settings->SetFlareStrength(0.75f);
    const struct {
        bool active;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        // The object is built inactive and set up completely before it is activated, so the
        // entries are created from the final layer, range and colour.
        GameObject* go = MakeGameObject("lamp", false, false);
        go->SetLayer(2);
        auto* light = static_cast<Light*>(AddComponentByName(*go, "Light"));
        light->SetDrawHalo(true);
        light->SetFlare(PPtr<Flare>(flare));
        light->SetRange(4.0f);
        light->SetColor(ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f));
        if (c.active)
            go->Activate();
        // The two handles mark absence differently: 0 means no halo, -1 means no flare.
        EXPECT_EQ(light->GetHaloHandle() != 0, c.active);
        EXPECT_EQ(light->GetFlareHandle() != -1, c.active);
        EXPECT_EQ(halos->GetHalos().size(), c.active ? 1u : 0u);
        // An inactive light has added no halo, so there is no first entry to look at below.
        if (!c.active)
            continue;
        // Halo strength 0.5: size 0.5 x range, colour x (0.5 x intensity x alpha).
        const HaloManager::Entry& halo = halos->GetHalos()[0];
        // With range 4 the size is 0.5 x 4 = 2. The colour (1, 0.5, 0, 1) halves to (0.5, 0.25, 0,
        // 0.5), and times 255 this rounds to 128, 64, 0, 128.
        EXPECT_EQ(halo.size, 2.0f);
        EXPECT_EQ(halo.color, ColorRGBA32(128, 64, 0, 128));
        EXPECT_EQ(halo.layerMask, 1u << 2);
        const FlareEntry& entry = FlareManager::Get().GetEntry(light->GetFlareHandle());
        EXPECT_TRUE(entry.inUse);
        EXPECT_EQ(entry.ignoreMask, 6u);
        EXPECT_EQ(entry.brightness, 0.75f);
        EXPECT_EQ(entry.color.g, light->GetFinalColor().g);
        // Read before the light is disabled, so that the entry it stood for can still be looked up
        // and shown to be free.
        const int flareHandle = light->GetFlareHandle();
        light->SetEnabled(false);
        EXPECT_EQ(light->GetHaloHandle(), 0);
        EXPECT_TRUE(halos->GetHalos().empty());
        EXPECT_FALSE(FlareManager::Get().GetEntry(flareHandle).inUse);
    }
    // TearDown clears the render settings slot only, so this one is emptied here.
    SetManagerSlot(kHaloManagerSlot, nullptr);
}

}  // namespace
