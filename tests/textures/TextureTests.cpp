/*
 * Checks how a texture passes its settings on, both to the device and to the texture environments
 * that show it. Calls are read back from the recording device as text, mostly after clearing the
 * list so that only the step under test counts. Environments register in their texture's user
 * list, through which mip bias and UV scale reach them, and property sheets take part through the
 * entries they hold. Environments and sheets are locals, so they leave the list before TearDown
 * destroys the textures.
 */
#include <gtest/gtest.h>

#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/TextureEnvironment.h"
#include "Runtime/textures/TextureFormat.h"
#include "tests/textures/TextureTestSupport.h"

using Tintscript::TextureEnvironment;

TEST_F(TextureTest, EffectiveAnisotropyFollowsTheFilterAndTheModeLimits)
{
    struct Case {
        int32_t filter;
        int32_t aniso;
        int32_t mode;
        int expected;
    };
    // The stored level is clamped to the limits of the mode: 4 becomes 9 in mode 2, and 20 becomes
    // 16. Filter 0 gives 1 even in mode 2, where the minimum is 9, and mode 0 brings 12 down to 1.
    const Case cases[] = {
        {2, 0, 1, 1}, {1, 4, 2, 9}, {1, 12, 1, 12}, {1, 20, 1, 16}, {2, 12, 0, 1}, {0, 12, 2, 1}, {1, 12, 5, 12},
        {1, 20, 5, 16}, {1, 1, 2, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.filter << " " << c.aniso << " " << c.mode);
        // Forced, so the limits are set again even when a row repeats the current mode.
        SetAnisotropicFilteringMode(c.mode, true);
        GLTextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_Aniso = c.aniso;
        EXPECT_EQ(EffectiveAnisoLevel(settings), c.expected);
    }
}

TEST_F(TextureTest, ApplySendsTheFilterKeptAndTheEffectiveAnisotropy)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(4, 4, TextureFormat::RGBA32));
    texture->SetAnisoLevel(0);
    device.calls.clear();
    texture->SetFilterMode(2);
    // Setting the same filter again must not reach the device, which is why one call is expected.
    texture->SetFilterMode(2);
    ASSERT_EQ(device.calls.size(), 1u);
    // After the id, the second number is the filter and the fourth the effective anisotropy: the
    // stored level 0 is sent as 1.
    EXPECT_EQ(device.calls[0], "SetTextureParams " + Id(texture->GetTextureID()) + " 2 2 0 1 1 0");
}

TEST_F(TextureTest, AFilteringModeReappliesEveryLiveTextureOnceUnlessForced)
{
    Texture2D* a = Make();
    Texture2D* b = Make();
    a->InitTexture(4, 4, TextureFormat::RGBA32);
    b->InitTexture(4, 4, TextureFormat::RGBA32);
    a->SetAnisoLevel(4);
    device.calls.clear();
    SetAnisotropicFilteringMode(2, false);
    SetAnisotropicFilteringMode(2, false);
    // Level 4 is sent as 9, the minimum of mode 2. The prefix ends in a space, so a longer id or
    // number that begins with the same digits does not match.
    EXPECT_EQ(CountCalls("SetTextureParams " + Id(a->GetTextureID()) + " 2 1 0 9 "), 1);
    EXPECT_EQ(CountCalls("SetTextureParams " + Id(b->GetTextureID()) + " "), 1);
    SetAnisotropicFilteringMode(2, true);
    SetAnisotropicFilteringMode(2, true);
    // One call from the first unforced change plus one from each of the two forced ones; the
    // repeated unforced call adds none.
    EXPECT_EQ(CountCalls("SetTextureParams " + Id(a->GetTextureID()) + " "), 3);
}

TEST_F(TextureTest, AMasterTextureLimitReuploadsEveryTextureOnce)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(8, 8, TextureFormat::RGBA32));
    texture->Apply(false, false);
    device.calls.clear();
    SetMasterTextureLimit(1, true);
    // The old device texture is deleted before the new upload. The 340 bytes in that upload are
    // the whole mip chain: 256 + 64 + 16 + 4.
    EXPECT_EQ(CountCalls("DeleteTexture " + Id(texture->GetTextureID())), 1);
    // Four levels on the device, the top one skipped, a full upload.
    EXPECT_EQ(CountCalls("UploadTexture2D " + Id(texture->GetTextureID()) + " 2 340 8x8 4 4 1 1 0 0"), 1);
    device.calls.clear();
    // An unchanged limit must not touch the device, even with the second argument true.
    SetMasterTextureLimit(1, true);
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(TextureTest, RemovingAUserMovesTheLastIntoItsPlace)
{
    Texture2D* texture = Make();
    TextureEnvironment users[3];
    for (TextureEnvironment& user : users)
        texture->AddUser(&user);
    EXPECT_EQ(users[2].ownerIndex, 2);
    // The second argument is the user's place in the list. The list goes from 0, 1, 2 to 2, 1, so
    // the moved user needs its ownerIndex rewritten, or its own later removal would take out the
    // wrong entry.
    texture->RemoveUser(&users[0], 0);
    EXPECT_EQ(texture->GetUserCount(), 2);
    EXPECT_EQ(texture->GetUser(0), &users[2]);
    EXPECT_EQ(users[2].ownerIndex, 0);
    EXPECT_EQ(users[0].ownerTexture, nullptr);
    EXPECT_EQ(users[0].ownerIndex, -1);

    texture->SetMipMapBias(0.5f);
    EXPECT_EQ(users[1].mipBias, 0.5f);
    EXPECT_EQ(users[2].mipBias, 0.5f);
    // A removed user no longer receives changes and keeps its old bias.
    EXPECT_EQ(users[0].mipBias, 0.0f);

    // Releasing detaches the remaining users as well, so none keeps a pointer to the texture.
    texture->ReleaseMainThreadResources();
    EXPECT_EQ(users[1].ownerTexture, nullptr);
    EXPECT_EQ(users[2].ownerIndex, -1);
    EXPECT_EQ(texture->GetUserCount(), 0);
    EXPECT_EQ(texture->GetTextureID(), kNoTextureID);
}

TEST_F(TextureTest, EnvironmentsShowingATextureStayInItsUserListUntilTheyLeave)
{
    Texture2D* a = Make();
    Texture2D* b = Make();
    a->SetMipMapBias(-1.5f);
    {
        TextureEnvironment env;
        Vector4f st(0, 0, 0, 0);
        env.SetScale(2.0f, 3.0f);
        env.SetTexture(a->GetTextureID(), a->GetDimension(), a, &st);
        EXPECT_EQ(env.ownerTexture, a);
        EXPECT_EQ(env.mipBias, -1.5f);
        {
            TextureEnvironment copy(env);
            EXPECT_EQ(a->GetUserCount(), 2);
            EXPECT_EQ(copy.ownerTexture, a);
            // A copy joins the user list but does not take over the link to the tiling vector, so
            // pushing a UV scale into it cannot overwrite the vector of the source.
            EXPECT_EQ(copy.scaleOffsetTarget, nullptr);
        }
        // The copy left on destruction; the same texture again keeps one entry.
        EXPECT_EQ(a->GetUserCount(), 1);
        env.SetTexture(a->GetTextureID(), a->GetDimension(), a, &st);
        EXPECT_EQ(a->GetUserCount(), 1);

        // A pushed UV scale reaches the linked tiling vector.
        env.SetUVScale(0.5f, 0.25f);
        // Scale times UV scale: 2 * 0.5 = 1 and 3 * 0.25 = 0.75. The offsets stay 0.
        EXPECT_EQ(st, Vector4f(1.0f, 0.75f, 0, 0));

        // No texture object keeps the owner; another one moves it.
        env.SetTexture(kNoTextureID, Tintscript::kTexDimNone, nullptr, nullptr);
        EXPECT_EQ(env.ownerTexture, a);
        env.SetTexture(b->GetTextureID(), b->GetDimension(), b, nullptr);
        EXPECT_EQ(a->GetUserCount(), 0);
        EXPECT_EQ(b->GetUserCount(), 1);
    }
    EXPECT_EQ(b->GetUserCount(), 0);
}

TEST_F(TextureTest, ASheetReadsTheTexelSizeOfTheSurfaceTheDeviceSamples)
{
    // Mip maps on a restricted device pad 100 x 60 to 128 x 64.
    GetGraphicsCaps().npotSupport = 1;
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(100, 60, TextureFormat::RGBA32, kTextureOptionMipMaps));
    Tintscript::PropertySheet sheet;
    const int32_t id = ShaderPropertyID::FromName("_MainTex");
    sheet.SetTexture(id, texture);
    // The size comes from the padded surface, not from 100 x 60. Powers of two and their
    // reciprocals are exact in a float, so the vectors can be compared directly.
    EXPECT_EQ(*sheet.GetVector(ShaderPropertyID::FromName("_MainTex_TexelSize")),
              Vector4f(1.0f / 128, 1.0f / 64, 128, 64));
    EXPECT_EQ(sheet.FindTexEnv(id)->ownerTexture, texture);
    EXPECT_EQ(texture->GetUserCount(), 1);
}

TEST_F(TextureTest, ConsistencyClampsTheFilterAndWrapModes)
{
    Texture2D* texture = Make();
    // Setters do not clamp; data read from files is repaired.
    texture->SetFilterMode(7);
    texture->SetWrapMode(-3);
    // 7 is brought down to the highest filter, 2, and -3 up to the lowest wrap mode, 0.
    texture->CheckConsistency();
    EXPECT_EQ(texture->GetFilterMode(), 2);
    EXPECT_EQ(texture->GetWrapMode(), 0);
}

TEST_F(TextureTest, ASheetAndItsCopyFollowTheTexturesMipBiasAndUVScale)
{
    Texture2D* texture = Make();
    texture->SetMipMapBias(-1.0f);
    Tintscript::PropertySheet sheet;
    const int32_t id = ShaderPropertyID::FromName("_MainTex");
    const int32_t st = ShaderPropertyID::FromName("_MainTex_ST");
    sheet.SetTextureWithScaleOffset(id, texture, 2.0f, 4.0f, 0.0f, 0.0f);
    EXPECT_EQ(sheet.FindTextureEntry(id)->record.mipBias, -1.0f);
    Tintscript::PropertySheet copy(sheet);
    // The copied sheet registers an entry of its own. Without it, later changes to the texture
    // would reach only the first sheet.
    ASSERT_EQ(texture->GetUserCount(), 2);

    // What the device binds follows the texture in both sheets.
    texture->SetMipMapBias(-3.0f);
    for (int i = 0; i < texture->GetUserCount(); ++i)
        texture->GetUser(i)->SetUVScale(0.5f, 0.25f);
    for (const Tintscript::PropertySheet* s : {&sheet, &copy}) {
        const Tintscript::TextureProperty& record = s->FindTextureEntry(id)->record;
        EXPECT_EQ(record.mipBias, -3.0f);
        EXPECT_EQ(record.scaleX, 0.5f);
        EXPECT_EQ(record.scaleY, 0.25f);
        // The tiling vector is the scale set by the caller times the UV scale: 2 * 0.5 and 4 *
        // 0.25, both 1. The record holds the bare UV scale.
        EXPECT_EQ(*s->GetVector(st), Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    }
    // The copy's tiling vector is its own.
    EXPECT_NE(copy.GetVector(st), sheet.GetVector(st));
}
