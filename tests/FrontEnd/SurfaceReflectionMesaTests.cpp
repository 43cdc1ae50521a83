// orvane-test: own-program (the OpenGL ES 3.0 device on Mesa)
// orvane-test: game-scripts
// The planar reflection drawn for real through the OpenGL ES 3.0 device on
// Mesa into a 160 x 120 framebuffer: a red cube stands above a reflective
// floor and a green one lies just under it. The floor shows what the hidden
// camera rendered into its texture: the red cube mirrored below the floor
// line, and nothing of the green cube, which the oblique near plane cuts
// away (without it the green cube's mirror image would stand on the floor in
// front of the red one's). The frames after the first make no script
// objects. The picture is kept as SurfaceReflection.png in the test's working
// folder.
#include <gtest/gtest.h>

#include <vector>

#include "FrontEnd/ReflectionMesaScene.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "devices/gles/NoLeakCheckAtExit.h"
#include "textures/PictureTextures.h"

namespace SurfaceReflectionMesaTests {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

class ReflectionOnMesa : public ::testing::Test {
protected:
    ReflectionOnMesa() : scene(kWidth, kHeight) {}

    void SetUp() override
    {
        if (!scene.screen.mesa.started || !scene.screen.complete)
            GTEST_SKIP() << "no OpenGL ES 3.0 context";
        ASSERT_TRUE(scene.Start()) << scene.console.Text();
    }

    ReflectionMesaScene::Scene scene;
};

TEST_F(ReflectionOnMesa, TheRedCubeShowsMirroredInTheFloorAndNothingBelowTheFloorReachesIt)
{
    // The first frame sees the floor; the second renders its reflection.
    scene.Frame();
    scene.Frame();
    ASSERT_TRUE(scene.Read());
    WriteScreenPicture(scene.pixels, kWidth, kHeight, "SurfaceReflection.png");
    FrontEnd::SurfaceReflection* reflection = scene.reflection;
    ASSERT_NE(reflection->reflectionCamera, nullptr) << scene.console.Text();
    EXPECT_EQ(reflection->reflectionCamera->get_targetTexture()->get_width(), kWidth / 2);
    EXPECT_EQ(reflection->reflectionCamera->get_targetTexture()->get_height(), kHeight / 2);

    // The cube itself, and its mirror image on the floor below the floor line
    // (the cube's middle mirrored in the plane 0.07 above the floor).
    const Camera& camera = *scene.camera;
    EXPECT_EQ(scene.AtWorld(Vector3f(0.0f, 1.0f, 0.0f)), (std::vector<int>{255, 0, 0}));
    const Vector3f floorLine = camera.WorldToScreenPoint(Vector3f(0.0f, 0.0f, -0.5f));
    const Vector3f mirrored = camera.WorldToScreenPoint(Vector3f(0.0f, 0.14f - 1.0f, 0.0f));
    ASSERT_LT(mirrored.y, floorLine.y);
    EXPECT_EQ(scene.At(static_cast<int>(mirrored.x), static_cast<int>(mirrored.y)), (std::vector<int>{255, 0, 0}));
    // Elsewhere the floor shows the reflection's background.
    EXPECT_EQ(scene.AtWorld(Vector3f(-2.5f, 0.0f, -2.0f)), (std::vector<int>{0, 0, 255}));
    // The green cube under the floor is neither seen nor reflected.
    EXPECT_EQ(scene.CountPixels(0, 255, 0), 0);
    EXPECT_GT(scene.CountPixels(255, 0, 0), 100);

    // Later frames render again and make no script objects.
    const size_t objects = ScriptRuntime::Get().Heap().ObjectCount();
    for (int i = 0; i < 5; ++i)
        scene.Frame();
    EXPECT_EQ(ScriptRuntime::Get().Heap().ObjectCount(), objects);
    EXPECT_EQ(reflection->helperCameras->get_Count(), 0);
}

}  // namespace SurfaceReflectionMesaTests
