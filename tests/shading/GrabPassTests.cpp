/*
 * Checks how grab passes share, renew and publish their textures. The fixture installs a fake host
 * that hands out pooled textures and logs grabs and releases, the passes are applied directly, and
 * the results are read from the host's counters and the global property sheet. The grab textures,
 * the host pointer and the global sheet outlive a test, so the fixture resets them after each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CompiledShaderFixture.h"
#include "SizedTexture.h"
#include "Runtime/shading/GrabTextures.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "devices/RecordingGfxDevice.h"

using namespace Tintscript;

namespace {

// Stands in for the camera being rendered and the temporary texture pool.
class RecordingGrabHost : public GrabPassHost {
public:
    bool HasCurrentCamera() override { return cameraCurrent; }
    void GetGrabSize(int& width, int& height) override
    {
        width = 320;
        height = 200;
    }
    bool CameraRendersHDR() override { return false; }
    const Matrix4x4f& GetCameraProjection() override { return projection; }
    Texture* GetTemporary(int width, int height, int depth, int colorFormat) override
    {
        // Checked on each request, so any test that grabs also verifies the depth and format asked
        // for.
        EXPECT_EQ(depth, 2);
        EXPECT_EQ(colorFormat, 7);
        pool.push_back(std::make_unique<SizedTexture>(width, height));
        return pool.back().get();
    }
    // Counts without freeing: the texture stays in the pool, so pointers kept in grabs can still
    // be compared after a release.
    void ReleaseTemporary(Texture*) override { ++released; }
    void GrabInto(Texture* texture) override { grabs.push_back(texture); }

    bool cameraCurrent = true;
    Matrix4x4f projection;
    std::vector<std::unique_ptr<SizedTexture>> pool;
    std::vector<Texture*> grabs;
    int released = 0;
};

class GrabPassTest : public testing::Test {
protected:
    GrabPassTest()
    {
        host.projection.MakeIdentity();
        SetGrabPassHost(&host);
    }
    ~GrabPassTest() override
    {
        // The host and its pool are members that die right after this body, so what refers to them
        // is dropped here first.
        ForgetGrabTextures();
        SetGrabPassHost(nullptr);
        ReleaseGlobalShaderPropertySheet();
    }

    // A grab pass (owned by the test) grabbing into the named texture.
    Pass* GrabPass(const char* textureName)
    {
        Pass* pass = new Pass(kPassTypeGrab);
        // An id of -1 marks a pass without a texture name.
        pass->grabTextureName = textureName != nullptr ? ShaderPropertyID::FromName(textureName) : -1;
        passes.emplace_back(pass);
        return pass;
    }

    struct ReleasePass {
        void operator()(Pass* pass) const { pass->Release(); }
    };
    RecordingGfxDevice device;
    RecordingGrabHost host;
    std::vector<std::unique_ptr<Pass, ReleasePass>> passes;
};

}  // namespace

TEST_F(GrabPassTest, ANamedTextureIsGrabbedOncePerCamera)
{
    Pass* first = GrabPass("_Refraction");
    Pass* second = GrabPass("_Refraction");
    first->ApplyGrabPass();
    second->ApplyGrabPass();
    ASSERT_EQ(host.grabs.size(), 1u);
    const TextureEnvironment* env = GlobalShaderPropertySheet().FindTexEnv(ShaderPropertyID::FromName("_Refraction"));
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->ownerTexture, host.grabs[0]);
    EXPECT_EQ(env->texGenMode, 3);
    // Identity projection: the matrix is clip-to-texture itself (OpenGL ES: y up).
    EXPECT_EQ(env->matrix[0], 0.5f);
    EXPECT_EQ(env->matrix[5], 0.5f);
    // With scale 0.5 and offset 0.5, clip x = -1 maps to 0 and x = 1 maps to 1.
    EXPECT_EQ(env->matrix[12], 0.5f);
    EXPECT_EQ(*GlobalShaderPropertySheet().GetVector(ShaderPropertyID::FromName("_Refraction_TexelSize")),
              Vector4f(1.0f / 320, 1.0f / 200, 320, 200));

    // The next camera: the textures went back to the pool and are grabbed anew.
    ReleaseGrabTextures();
    // Two passes were applied but one texture comes back, since both used the same one.
    EXPECT_EQ(host.released, 1);
    first->ApplyGrabPass();
    second->ApplyGrabPass();
    EXPECT_EQ(host.grabs.size(), 2u);
}

TEST_F(GrabPassTest, AnUnnamedPassGrabsEveryTimeIntoGrabTexture)
{
    Pass* pass = GrabPass(nullptr);
    pass->ApplyGrabPass();
    pass->ApplyGrabPass();
    EXPECT_EQ(host.grabs.size(), 2u);
    // The second grab gives back the first temporary, so two grabs leave one release.
    EXPECT_EQ(host.released, 1);
    EXPECT_EQ(GlobalShaderPropertySheet().FindTexEnv(ShaderPropertyID::FromName("_GrabTexture"))->ownerTexture,
              host.grabs[1]);
}

TEST_F(GrabPassTest, NoCurrentCameraDrawsNothing)
{
    host.cameraCurrent = false;
    GrabPass("_Refraction")->ApplyGrabPass();
    GrabPass(nullptr)->ApplyGrabPass();
    EXPECT_TRUE(host.grabs.empty());
    EXPECT_EQ(GlobalShaderPropertySheet().FindTexEnv(ShaderPropertyID::FromName("_GrabTexture")), nullptr);
}
