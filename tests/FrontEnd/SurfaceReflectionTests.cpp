// orvane-test: game-scripts
// The planar reflection's mathematics and bookkeeping, away from a real
// device: the reflection matrix, the oblique projection whose near plane is
// the clip plane, Sign, where the mirrored camera sits, the hidden camera and
// its texture made once (half or three quarters of the camera's pixels), the
// saved textures, no visible surface, no render textures, a camera without
// pixels and a surface without renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ConsoleCapture.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/MeshRenderer.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/FrontEnd/SurfaceReflection.h"
#include "UIToolkit/PelkTestScene.h"

namespace SurfaceReflectionTests {

namespace OE = OrvaneEngine;
using FrontEnd::SurfaceReflection;
using OE::Matrix4x4;
using OE::Vector3;
using OE::Vector4;
using RaceTests::Add;
using RaceTests::ExpectNear;
using RaceTests::NewObject;

// Set on the native object of the fixture's eye, since the tag goes in there as a plain number.
constexpr uint16_t kMainCameraTag = 5;

// The flat index runs down the columns, so a failure at element 13 means row 1, column 3, the m13
// that the floor case sets to 2.14. The default tolerance suits single matrices with entries near
// 1; the comparison of whole view matrices passes a wider one.
void ExpectMatrixNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance = 1e-5f)
{
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.get_Item(i), expected.get_Item(i), tolerance) << "element " << i;
}

Vector4 Times(const Matrix4x4& m, Vector4 v) { return m * v; }

// The script bindings, which the matrix operations go through.
class SurfaceReflectionMaths : public PelkTestScene::Scene {};

// The horizontal plane has a single non-zero normal component, so its expected matrix can be
// written by hand. The slanted plane then makes a product of two different components non-zero as
// well, which the first case cannot show.
TEST_F(SurfaceReflectionMaths, TheReflectionMatrixIsIMinus2nnTWithTranslationMinus2dn)
{
    // A horizontal surface at height 1 shifted up by the 0.07 clip offset.
    const Matrix4x4 floor = SurfaceReflection::CalculateReflectionMatrix(Vector4(0.0f, 1.0f, 0.0f, -1.07f));
    Matrix4x4 expected = Matrix4x4::get_identityMatrix();
    // With n = (0, 1, 0) the height is scaled by 1 - 2 * 1 * 1 = -1 and shifted by -2 * -1.07 =
    // 2.14. A point at height y goes to 2.14 - y, so height 1.07 maps to itself.
    expected.m11 = -1.0f;
    expected.m13 = 2.14f;
    ExpectMatrixNear(floor, expected);

    // The normal needs length 1 (0.36 + 0.64), because I - 2nnT is a reflection for unit normals
    // alone.
    const Vector4 plane(0.6f, 0.8f, 0.0f, 2.0f);
    const Matrix4x4 m = SurfaceReflection::CalculateReflectionMatrix(plane);
    const float n[3] = {plane.x, plane.y, plane.z};
    for (int32_t row = 0; row < 3; ++row) {
        // For row 0 this gives 1 - 2 * 0.36 = 0.28 on the diagonal and -2 * 0.6 * 0.8 = -0.96
        // beside it.
        for (int32_t column = 0; column < 3; ++column)
            EXPECT_NEAR(m.get_Item(row, column), (row == column ? 1.0f : 0.0f) - 2.0f * n[row] * n[column], 1e-6f);
        // The translation is -2 * 2 * 0.6 = -2.4 in row 0, -3.2 in row 1 and 0 in row 2.
        EXPECT_NEAR(m.get_Item(row, 3), -2.0f * plane.w * n[row], 1e-6f);
        EXPECT_EQ(m.get_Item(3, row), 0.0f);
    }
    // Together with the three zeros checked in the loop this makes the bottom row (0, 0, 0, 1), so
    // a mirrored point keeps w = 1. The values are compared exactly because no arithmetic should
    // touch them.
    EXPECT_EQ(m.m33, 1.0f);
    // Mirroring twice is no mirroring; a point on the plane stays.
    ExpectMatrixNear(m * m, Matrix4x4::get_identityMatrix());
    // The point is on the plane: 0.6 * -1.2 + 0.8 * -1.6 + 2 = 0. Its z of 5 is free, as the
    // normal has no z component.
    ExpectNear(m.MultiplyPointAffine(Vector3(-1.2f, -1.6f, 5.0f)), Vector3(-1.2f, -1.6f, 5.0f));
}

TEST_F(SurfaceReflectionMaths, SignOfZeroIsZero)
{
    // Negative zero compares equal to zero and so has to give zero too, while -1e-30f must still
    // count as negative: no tolerance around zero is allowed. The corner vector in the oblique
    // projection is built from these signs.
    for (auto [a, sign] : {std::pair{0.0f, 0.0f}, {-0.0f, 0.0f}, {3.5f, 1.0f}, {-1e-30f, -1.0f}})
        EXPECT_EQ(SurfaceReflection::Sign(a), sign) << a;
}

TEST_F(SurfaceReflectionMaths, TheObliqueProjectionPutsTheNearPlaneOnTheClipPlane)
{
    const Matrix4x4 p = Matrix4x4::Perspective(60.0f, 1.5f, 0.3f, 100.0f);
    // The three unit normals cover x zero with y positive, both zero, and x positive with y
    // negative, so different corner vectors are used.
    for (const Vector4 clip : {Vector4(0.0f, 0.6f, -0.8f, 2.0f), Vector4(0.0f, 0.0f, -1.0f, 5.0f),
                               Vector4(0.28f, -0.96f, 0.0f, 1.5f)}) {
        const Matrix4x4 oblique = SurfaceReflection::CalculateObliqueMatrix(p, clip);
        // Rows 0, 1 and 3 give clip x, y and w, which decide where a point lands in the picture.
        // They have to be copied unchanged, hence the exact comparison; the depth row alone may
        // differ.
        for (int32_t column = 0; column < 4; ++column)
            for (int32_t row : {0, 1, 3})
                EXPECT_EQ(oblique.get_Item(row, column), p.get_Item(row, column));
        // Row 3 as given: c * 2 / dot(c, q) - row 3, q from the corner vector
        // (Sign(c.x), Sign(c.y), 1, 1).
        const Vector4 q = Times(Matrix4x4::Inverse(p), Vector4(SurfaceReflection::Sign(clip.x),
                                                               SurfaceReflection::Sign(clip.y), 1.0f, 1.0f));
        // The scaling makes dot(c, q) equal to 2. As row 3 times q is 1, the new depth of q is 2 -
        // 1 = 1, equal to its w, so that corner stays on the far plane. For the clip (0, 0, -1,
        // 5), q is (0, 0, -1, 0.01) and the factor is 2 / 1.05. A dot product of zero would leave
        // no valid factor.
        const Vector4 c = clip * (2.0f / Vector4::DotProduct(clip, q));
        EXPECT_NEAR(oblique.get_Item(2), c.x - p.get_Item(3), 1e-5f);
        EXPECT_NEAR(oblique.get_Item(6), c.y - p.get_Item(7), 1e-5f);
        EXPECT_NEAR(oblique.get_Item(10), c.z - p.get_Item(11), 1e-5f);
        EXPECT_NEAR(oblique.get_Item(14), c.w - p.get_Item(15), 1e-5f);
    }
    // A view-space point on the clip plane z = -5 lands on the near plane.
    const Matrix4x4 oblique = SurfaceReflection::CalculateObliqueMatrix(p, Vector4(0.0f, 0.0f, -1.0f, -5.0f));
    // On the plane, -1 * -5 - 5 = 0, so the scaled plane adds nothing and the depth is minus the
    // clip w: -5 / 5 = -1. The point's x and y play no part because the normal has neither.
    const Vector4 clipped = Times(oblique, Vector4(0.5f, -0.25f, -5.0f, 1.0f));
    EXPECT_NEAR(clipped.z / clipped.w, -1.0f, 1e-4f);
}

// A main camera over a 200 x 100 window, a reflective surface with a
// renderer, and the reflection on its own object with one material.
class Reflection : public PelkTestScene::DeviceScene {
protected:
    void SetUp() override
    {
        DeviceScene::SetUp();
        // Set again for each test, because WithoutRenderTexturesItSwitchesOffAtStart clears the
        // flag in the shared caps.
        GetGraphicsCaps().hasRenderToTexture = true;
        // The later sizes follow from this window: half is 100 x 50 and three quarters is 150 x
        // 75.
        CurrentCameraRegistry()->SetWindowRect(Rectf(0.0f, 0.0f, 200.0f, 100.0f));
        // The name matters: the hidden camera's name is put together from it, as "Mirror" +
        // "Reflection" + "Main Camera".
        OE::GameObject* eye = Root("Main Camera");
        static_cast<::GameObject*>(eye->nativeObject)->SetTag(kMainCameraTag);
        main = eye->AddComponent<OE::Camera>();
        surface = Root("Floor");
        surface->AddComponent<OE::MeshRenderer>();
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(
            R"(Shader "Wet" { Properties { _ReflectionTex ("r", 2D) = "black" {} } SubShader { Pass { } } })");
        material = Script<OE::Material>(Material::NewFromShader(shader, 0));
        material->SetTexture(RaceTests::Text(SurfaceReflection::kTextureProperty), OE::Texture2D::New(2, 2));
        // Read back through the same call that Shown() uses, so that later comparisons set like
        // against like.
        own = material->GetTexture(RaceTests::Text(SurfaceReflection::kTextureProperty));
        ASSERT_NE(own, nullptr);
        reflection = NewReflection("Mirror");
    }
    // Components made here share one surface and one material, so a second one sees the texture
    // the first has put there. Two with the same name also lead to the same hidden camera name.
    // Start is left to the test, which can change fields before it.
    SurfaceReflection* NewReflection(const char* name)
    {
        auto* component = Root(name)->AddComponent<SurfaceReflection>();
        component->surfaces = Array<OE::Transform*>::New(1);
        (*component->surfaces)[0] = surface->get_transform();
        component->materials = Array<OE::Material*>::New(1);
        (*component->materials)[0] = material;
        // The hidden camera must take over this mask as its culling mask, which the tests check as
        // 1 << 4.
        component->reflectionMask = OE::LayerMask(1 << 4);
        component->clearColor = OE::Color(0.1f, 0.2f, 0.3f, 1.0f);
        return component;
    }
    // What the floor's material shows at the moment: its own texture at rest, the hidden camera's
    // target while the reflection runs.
    OE::Texture* Shown() { return material->GetTexture(RaceTests::Text(SurfaceReflection::kTextureProperty)); }

    OE::Camera* main = nullptr;
    OE::GameObject* surface = nullptr;
    OE::Material* material = nullptr;
    // The material's texture from before the reflection changed it, which has to be back once the
    // component is disabled.
    OE::Texture* own = nullptr;
    SurfaceReflection* reflection = nullptr;
};

TEST_F(Reflection, TheMirroredCameraSitsBelowTheSurfaceWithItsPitchNegated)
{
    surface->get_transform()->set_position(Vector3(0.0f, 1.0f, 0.0f));
    OE::Transform* eye = main->get_transform();
    eye->set_position(Vector3(2.0f, 5.0f, -3.0f));
    eye->set_eulerAngles(Vector3(20.0f, 30.0f, 0.0f));
    OE::Camera* mirrored = Root("Mirrored")->AddComponent<OE::Camera>();
    // Set by hand because RenderReflectionFor is called directly here, without
    // UpdateNearestSurface choosing a surface first.
    reflection->currentSurface = surface->get_transform();
    reflection->RenderReflectionFor(main, mirrored);

    // The height is 2 * 1.07 - 5 = -2.86. The plane is horizontal, so x and z stay as they are.
    ExpectNear(mirrored->get_transform()->get_position(), Vector3(2.0f, 2.0f * 1.0f + 0.14f - 5.0f, -3.0f), 1e-4f);
    const Vector3 e = mirrored->get_transform()->get_eulerAngles();
    // The pitch of 20 becomes -20, which reads back as 340.
    EXPECT_NEAR(e.x, 340.0f, 1e-3f);
    EXPECT_NEAR(e.y, 30.0f, 1e-3f);
    ExpectNear(reflection->oldPosition, Vector3(2.0f, 5.0f, -3.0f));
    const Matrix4x4 r = SurfaceReflection::CalculateReflectionMatrix(Vector4(0.0f, 1.0f, 0.0f, -1.07f));
    // The reflection stands on the right of the product: the world is mirrored first and then seen
    // through the main camera's view.
    ExpectMatrixNear(mirrored->get_worldToCameraMatrix(), main->get_worldToCameraMatrix() * r, 1e-4f);
    EXPECT_EQ(mirrored->get_clearFlags(), 2);
}

TEST_F(Reflection, TheHiddenCameraAndItsTextureAreMadeOnceAndFoundAgainByName)
{
    reflection->Start();
    EXPECT_EQ((*reflection->savedTextures)[0], own);
    // Lives to the end of the test, so its counts add up the messages of both components: one
    // after the first, two after the second.
    ConsoleCapture console;
    reflection->UpdateNearestSurface();
    EXPECT_EQ(reflection->reflectionCamera, nullptr) << "the surface was never seen";

    // No drawing happens in this test, so the native renderer is told directly that it was seen.
    // Without this the update makes no camera, as the check above shows.
    static_cast<::Renderer*>(static_cast<OE::Component*>(surface->GetComponent<OE::MeshRenderer>())->nativeObject)
        ->NotifyBecameVisible();
    reflection->UpdateNearestSurface();
    OE::Camera* hidden = reflection->reflectionCamera;
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(console.Count("SurfaceReflection: reflection camera MirrorReflectionMain Camera"), 1u) << console.Text();
    EXPECT_EQ(ScriptString::ToUtf8(hidden->get_gameObject()->get_name()), "MirrorReflectionMain Camera");
    EXPECT_FALSE(hidden->get_enabled());
    EXPECT_EQ(hidden->get_cullingMask(), 1 << 4);
    OE::RenderTexture* texture = hidden->get_targetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->get_width(), 100);
    EXPECT_EQ(texture->get_height(), 50);
    EXPECT_EQ(Shown(), texture);
    EXPECT_EQ(reflection->helperCameras->get_Count(), 0) << "cleared after the frame's render";

    // Rendered for a camera once between clears.
    reflection->SurfaceBeingRendered(surface->get_transform(), main);
    // The same camera again before a clear: it is already listed, so the count stays 1.
    reflection->SurfaceBeingRendered(surface->get_transform(), main);
    EXPECT_EQ(reflection->helperCameras->get_Count(), 1);
    // No result is checked; the call without a surface just has to return.
    reflection->SurfaceBeingRendered(nullptr, main);

    // A component made anew finds the camera by name and keeps its texture.
    SurfaceReflection* again = NewReflection("Mirror");
    // High quality would ask for 150 x 75, yet the texture found with the camera is kept at 100 x
    // 50. The quality counts when a texture is made, not when a camera is found again.
    again->UseHighQuality();
    again->Start();
    again->UpdateNearestSurface();
    EXPECT_EQ(again->reflectionCamera, hidden);
    EXPECT_EQ(hidden->get_targetTexture(), texture);
    EXPECT_EQ(console.Count("SurfaceReflection: reflection camera "), 2u);

    // Disabling puts the material's own texture back.
    reflection->set_enabled(false);
    // The first component is the one disabled. It saved the material's own texture at its Start,
    // whereas the second started after the material had been changed.
    EXPECT_EQ(Shown(), own);
}

TEST_F(Reflection, TheTextureIsHalfOrThreeQuartersOfTheCamerasPixelsNotSavedWithTheScene)
{
    for (auto [high, width, height] : {std::tuple{false, 100, 50}, std::tuple{true, 150, 75}}) {
        reflection->highQuality = high;
        OE::RenderTexture* texture = reflection->CreateTextureFor(main);
        EXPECT_EQ(texture->get_width(), width);
        EXPECT_EQ(texture->get_height(), height);
        // The caps do not report the preferred format at this point, so the texture has to fall
        // back on another one.
        EXPECT_NE(static_cast<int32_t>(texture->get_format()), SurfaceReflection::kPreferredFormat);
        EXPECT_EQ(static_cast<::Object*>(texture->nativeObject)->GetHideFlags(), 4u);
    }
    // The same call now has to choose the preferred format, so the caps must be asked when a
    // texture is made and not remembered from the earlier ones.
    GetGraphicsCaps().supportsRenderTextureFormat[SurfaceReflection::kPreferredFormat] = true;
    EXPECT_EQ(static_cast<int32_t>(reflection->CreateTextureFor(main)->get_format()),
              SurfaceReflection::kPreferredFormat);

    // A camera without pixels gets no texture and no render.
    static_cast<::Renderer*>(static_cast<OE::Component*>(surface->GetComponent<OE::MeshRenderer>())->nativeObject)
        ->NotifyBecameVisible();
    // Half of a height of 1 leaves no whole pixel for a texture. The surface was marked visible
    // first, so the size and not the visibility is why no camera appears.
    CurrentCameraRegistry()->SetWindowRect(Rectf(0.0f, 0.0f, 200.0f, 1.0f));
    reflection->Start();
    reflection->UpdateNearestSurface();
    EXPECT_EQ(reflection->reflectionCamera, nullptr);
    EXPECT_EQ(Shown(), own);
}

TEST_F(Reflection, WithoutRenderTexturesItSwitchesOffAtStart)
{
    // Cleared after SetUp and before Start, because Start is where the component looks at it and
    // disables itself.
    GetGraphicsCaps().hasRenderToTexture = false;
    reflection->Start();
    EXPECT_FALSE(reflection->get_enabled());
    EXPECT_EQ(Shown(), own);
}

TEST_F(Reflection, ASurfaceWithoutRendererStopsItWithOneErrorNamingTheObject)
{
    static_cast<::Renderer*>(static_cast<OE::Component*>(surface->GetComponent<OE::MeshRenderer>())->nativeObject)
        ->NotifyBecameVisible();
    // A full frame comes first, so that the material already shows the reflection and the error
    // has something to undo.
    Frame();
    ASSERT_NE(reflection->reflectionCamera, nullptr);
    EXPECT_EQ(Shown(), reflection->reflectionCamera->get_targetTexture());

    // Entry 0 stays good and entry 1 lacks a renderer, so the number in the message proves which
    // entry was at fault. The array is replaced while the component runs, so the surfaces have to
    // be checked again after Start.
    auto* surfaces = Array<OE::Transform*>::New(2);
    (*surfaces)[0] = surface->get_transform();
    (*surfaces)[1] = Root("Bare")->get_transform();
    reflection->surfaces = surfaces;
    {
        ConsoleCapture console;
        // Two frames but one message: the component disables itself at the first error and takes
        // no part in the second frame.
        Frame();
        Frame();
        EXPECT_EQ(console.Count("Mirror (SurfaceReflection): surface 1 is not set or has no renderer"), 1u)
            << console.Text();
    }
    EXPECT_FALSE(reflection->get_enabled());
    EXPECT_EQ(Shown(), own) << "the saved texture is back";
}

}  // namespace SurfaceReflectionTests
