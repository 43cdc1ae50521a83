/*
 * Runs the tree shaders on a real OpenGL ES device and reads the picture back. All shaders are
 * first built and applied once with a green texture; then a billboard mesh for a single tree is
 * drawn with the first of them and the green pixels are counted. No TreeRenderer takes part, so
 * the test sets the camera matrices and the global shader values itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/DrawHelpers.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/terrain/TreeBillboardBatchNode.h"
#include "Runtime/terrain/TreeDatabase.h"
#include "Tools/DataBuilder/TreeShaders.h"
#include "devices/gles/MesaScreen.h"
#include "scene/GameObjectTestSupport.h"
#include "terrain/TerrainHostStub.h"
#include "textures/PictureTextures.h"

namespace TreeShadersMesaTests {

constexpr int kSize = 64;

// Global values are seen by every material, so they need not be set on each one.
void SetGlobal(const char* name, const Vector4f& value)
{
    Tintscript::GlobalShaderPropertySheet().SetVector(ShaderPropertyID::FromName(name), value);
}

Shader* MakeShader(const std::string& text)
{
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    // ASSERT macros return from a void function only, so a function with a result has to use
    // EXPECT.
    EXPECT_TRUE(shader->SetScriptText(text.c_str()));
    return shader;
}

// Steps through pixels of four bytes. Strong green with little red counts, so neither the black
// background nor a white quad would be taken for the tree.
int CountLit(const std::vector<uint8_t>& pixels)
{
    int count = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        count += pixels[i + 1] > 128 && pixels[i] < 64;
    return count;
}

}  // namespace TreeShadersMesaTests


// Every tree and detail shader builds and links on the OpenGL ES 3.0 device
// over Mesa, and a billboard quad of one tree, grown on the GPU from its
// corner offsets, covers the screen's middle in the picture's colour.
TEST(TreeShadersMesaTest, TheShadersLinkAndABillboardReachesTheScreen)
{
    // Started first, so that messages from every later step are caught for the check at the end.
    ConsoleCapture console;
    MesaScreen screen(TreeShadersMesaTests::kSize);
    ASSERT_TRUE(screen.mesa.started);
    StartSceneRuntime();
    // The device needs the screen's GL context, so it is declared after it and destroyed before
    // it.
    GfxDeviceGLES30 device;
    SetCurrentGfxDevice(&device);

    const std::string texts[] = {BillboardTreeShaderText(), DetailShaderText(0), DetailShaderText(1),
                                 DetailShaderText(2), SoftOcclusionShaderText(), SoftOcclusionRendertexShaderText()};
    std::vector<Material*> materials;
    for (const std::string& text : texts) {
        Shader* shader = TreeShadersMesaTests::MakeShader(text);
        ASSERT_TRUE(shader->IsSupported()) << text;
        materials.push_back(Material::NewFromShader(shader, 0));
    }
    Texture2D* green = MakeSolidTexture(ColorRGBA(0, 1, 0, 1));
    for (Material* material : materials) {
        material->SetTextureProperty(ShaderPropertyID::FromName("_MainTex"), green);
        Shader* shader = material->ShaderOrDefault();
        EXPECT_NE(material->ApplyPass(0, shader->GetActiveSubShaderIndex()), nullptr) << shader->GetName();
    }

    // A tree 2 wide and 2 high at (0, -1, 10), seen from the origin down +z.
    TerrainHostStub host;
    // A unit size makes the normalized tree position equal to world units.
    host.size = Vector3f(1, 1, 1);
    TreeDatabase trees(host);
    TreeInstance tree;
    tree.position = Vector3f(0, -1, 10);
    tree.widthScale = 2.0f;
    tree.heightScale = 2.0f;
    trees.GetInstances().push_back(tree);
    Mesh* mesh = CreateMeshObject(4, MemoryLabel::BaseObject);
    BuildBillboardMesh(*mesh, trees, nullptr, {0}, Vector3f(0, 0, 0), Vector3f(1, 1, 1), true);

    GameObject* go = MakeGameObject("camera", false);
    auto* camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
    // Matches the square screen, so the quad keeps its proportions.
    camera->SetAspect(1.0f);
    CurrentCameraRegistry()->SetCurrentCamera(camera);
    device.SetViewport(0, 0, TreeShadersMesaTests::kSize, TreeShadersMesaTests::kSize);
    device.SetProjectionMatrix(camera->ProjectionMatrix());
    device.SetViewMatrix(camera->ViewMatrix());
    // The billboard's corners are spread along these right and up vectors, which match the
    // unrotated camera.
    TreeShadersMesaTests::SetGlobal("_TreeBillboardCameraRight", Vector4f(1, 0, 0, 0));
    TreeShadersMesaTests::SetGlobal("_TreeBillboardCameraUp", Vector4f(0, 1, 0, 0.1f));
    TreeShadersMesaTests::SetGlobal("_TreeBillboardCameraPos", Vector4f(0, 0, 0, 0));
    // A squared distance: 10000 is 100 units, while the tree's squared distance is only 1 + 100 =
    // 101.
    TreeShadersMesaTests::SetGlobal("_TreeBillboardDistances", Vector4f(10000, 0, 0, 0));
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    // The loop above left the last material's pass active, so the billboard shader, first in the
    // list, has to be applied again before drawing.
    const ChannelAssigns* channels =
        materials[0]->ApplyPass(0, materials[0]->ShaderOrDefault()->GetActiveSubShaderIndex());
    ASSERT_NE(channels, nullptr);
    ChannelAssigns assigns = *channels;
    Matrix4x4f identity;
    identity.MakeIdentity();
    DrawMeshImmediate(assigns, *mesh, identity, 0);
    std::vector<uint8_t> pixels(TreeShadersMesaTests::kSize * TreeShadersMesaTests::kSize * 4);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, TreeShadersMesaTests::kSize, TreeShadersMesaTests::kSize, pixels.data()));
    // Two units at depth 10 under 60 degrees: about 11 pixels a side.
    EXPECT_GT(TreeShadersMesaTests::CountLit(pixels), 60);
    EXPECT_LT(TreeShadersMesaTests::CountLit(pixels), 200);
    // The missing first letter lets the search match both "Error" and "error".
    EXPECT_EQ(ConsoleCapture::Count("rror"), 0u) << ConsoleCapture::Text();

    // The device is a local variable, so it must stop being the current one before it is
    // destroyed.
    SetCurrentGfxDevice(nullptr);
}
