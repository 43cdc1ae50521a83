// Skinned mesh renderers on Mesa's OpenGL ES 3.0: the frame's skinning pass
// on the GPU (transform feedback) and on the CPU write the same vertices; a
// camera draws a mesh and a skinned mesh, and the pixels are read back.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/ImageReference.h"
#include "Runtime/devices/gles/DataBufferGLES30.h"
#include "Runtime/devices/gles/GLES3VBO.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles/GraphicsCapsGLES30.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "devices/gles/MesaGLES.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Shared by the mesh that is built and the readback, which takes its byte count from it.
constexpr int kSkinnedVertices = 61;
constexpr int kSkinnedBones = 3;

// The floats of stream 0 of the renderer's skinned buffer, read back.
std::vector<float> ReadBackSkinned(const SkinnedMeshRenderer& renderer)
{
    // The cast relies on the current device being the OpenGL ES 3.0 one.
    const auto* vbo = static_cast<const GLES3VBO*>(renderer.GetSkinVBO());
    // An empty result makes the size check in the caller fail, so a missing buffer is not taken
    // for a match.
    if (vbo == nullptr || vbo->GetStreamBuffer(0) == nullptr)
        return {};
    // With the ten floats a vertex that the test expects, the stride is 40 bytes, giving 2440
    // bytes or 610 floats.
    const size_t bytes = static_cast<size_t>(kSkinnedVertices) * vbo->GetStream(0).stride;
    // The filler stays in place if the buffer cannot be mapped, and the caller looks for it.
    std::vector<float> floats(bytes / sizeof(float), -999.0f);
    glBindBuffer(GL_ARRAY_BUFFER, vbo->GetStreamBuffer(0)->GetName());
    if (const void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT)) {
        std::memcpy(floats.data(), mapped, bytes);
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return floats;
}

// An unlit colour in GLSL ES 3.0.
Material* UnlitMaterial(const ColorRGBA& color)
{
    // Both stages are in the "vp" text, told apart by VERTEX and FRAGMENT, so the "fp" program
    // holds only its marker. The colour is not lit, so a covered pixel reads back as exactly the
    // material's colour. Culling is off, so the winding of the quads does not matter.
    const char* text =
        "Shader \"Test/SkinUnlit\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }\n"
        "SubShader { Pass { Cull Off BindChannels { Bind \"vertex\", vertex }\n"
        "Program \"vp\" { SubProgram \"gles3\" { \"!!GLES3#version 300 es\n#ifdef VERTEX\n"
        "in highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nout lowp vec4 _glesFragColor;\nuniform lowp vec4 _Color;\n"
        "void main() { _glesFragColor = _Color; }\n#endif\n\" } }\n"
        "Program \"fp\" { SubProgram \"gles3\" { \"!!GLES3\" } }\n} } Fallback Off }";
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    shader->SetScriptText(text);
    // On failure the captured console text is shown, since that is where shader errors would be
    // found.
    EXPECT_TRUE(shader->IsSupported()) << ConsoleCapture::Text();
    Material* material = Material::NewFromShader(shader, 0);
    material->SetColorProperty(ShaderPropertyID::FromName("_Color"), color);
    return material;
}

// A quad of side 2 around the origin in the xy plane, every vertex on bone 0.
Mesh* MakeQuad(bool skinned)
{
    const Vector3f vertices[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // The two triangles share the diagonal from vertex 0 to vertex 2 and wind the same way.
    const int32_t triangles[] = {0, 2, 1, 0, 3, 2};
    auto* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    mesh->SetVertices(vertices, 4);
    mesh->SetTrianglesFromScript(triangles, 6);
    if (skinned) {
        // The whole weight is on the first influence; the other three also name bone 0 but add
        // nothing.
        std::vector<BoneInfluence> skin(4, BoneInfluence{{1.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 0, 0}});
        mesh->SetBoneWeights(skin.data(), 4);
        // With an identity bind pose the bone's own transform places the vertices: a bone at x =
        // 2.5 moves the quad's centre to x = 2.5.
        Matrix4x4f bindPose;
        bindPose.MakeIdentity();
        mesh->SetBindPoses(&bindPose, 1);
    }
    // Called last, once vertices, triangles and any skin data are in place.
    mesh->OnAwake(0);
    return mesh;
}

} // namespace

TEST(SkinnedMeshRendererMesaTest, ACameraDrawsAMeshAndASkinnedMeshWhereTheirBonesPlaceThem)
{
    constexpr int kSize = 64;
    StartSceneRuntime();
    ConsoleCapture console;
    MesaGLES mesa(3);
    if (!mesa.started)
        GTEST_SKIP() << "no OpenGL ES 3.0 context";
    SetGLESExtensionString(nullptr);
    InitCapsGLES30Device(GetGraphicsCaps());
    GLuint renderbuffers[2] = {};
    GLuint framebuffer = 0;
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
    glGenFramebuffers(1, &framebuffer);
    // Still bound when the device is constructed; the test hands the device no surfaces itself.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    auto device = std::make_unique<GfxDeviceGLES30>();
    // Current before any shader, mesh or renderer is made, and cleared again before the device is
    // destroyed.
    SetCurrentGfxDevice(device.get());
    CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, kSize, kSize));

    GameObject* cameraObject = MakeGameObject("camera", false);
    cameraObject->GetTransform()->Reset();
    auto* camera = static_cast<Camera*>(AddComponentByName(*cameraObject, "Camera"));
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
    // The near and far distances enclose z = 10, where both quads should appear.
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);

    // The plain quad on the left.
    GameObject* plain = MakeGameObject("plain", false);
    plain->GetTransform()->Reset();
    // The quad covers x from -3.5 to -1.5, clear of the middle of the picture.
    plain->GetTransform()->SetPosition(Vector3f(-2.5f, 0, 10));
    auto* meshRenderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
    plain->AddComponentInternal(meshRenderer);
    // The slot count is set before slot 0 is filled; the skinned renderer below does the same.
    meshRenderer->SetMaterialCount(1);
    meshRenderer->SetMaterialAt(0, PPtr<Material>(UnlitMaterial(ColorRGBA(1, 0, 0, 1))));
    meshRenderer->SetMeshReference(PPtr<Mesh>(MakeQuad(false)));

    // The skinned quad: its mesh is at the origin, its bone on the right.
    GameObject* bone = MakeGameObject("bone", false);
    bone->GetTransform()->Reset();
    bone->GetTransform()->SetPosition(Vector3f(2.5f, 0, 10));
    // Bones are passed as instance ids of transforms, not of their game objects.
    const InstanceID bones[] = {bone->GetTransform()->GetInstanceID()};
    GameObject* body = MakeGameObject("body", false);
    // The body stays at the origin, level with the camera. Without skinning the quad would lie at
    // z = 0, nearer than the near plane, and would not be seen, so blue pixels prove that the bone
    // was applied.
    body->GetTransform()->Reset();
    auto* skinned = CreateSceneObject<SkinnedMeshRenderer>(ClassIDs::SkinnedMeshRenderer);
    body->AddComponentInternal(skinned);
    skinned->SetMaterialCount(1);
    skinned->SetMaterialAt(0, PPtr<Material>(UnlitMaterial(ColorRGBA(0, 0, 1, 1))));
    skinned->SetMesh(MakeQuad(true));
    skinned->SetBones(bones, 1);
    // Awake comes after the mesh, material and bones are set.
    skinned->OnAwake(0);

    // The order is update, cull, render: the renderers must be up to date before the camera
    // selects them, and rendering draws what was selected.
    UpdateAllRenderers();
    camera->Cull(Camera::kCullFlagNeedsLighting);
    camera->Render(Camera::kRenderFlagSetRenderTarget);
    // Three bytes a pixel without padding, so a row is 192 bytes, the stride given to the image
    // below.
    std::vector<uint8_t> pixels(kSize * kSize * 3, 0);
    constexpr int32_t kRGB24 = 3;
    ImageReference image(kSize, kSize, kSize * 3, kRGB24, pixels.data());
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
    // Pixel (18, 32) starts at byte (32 * 64 + 18) * 3 = 6198.
    auto at = [&](int x, int y) {
        const uint8_t* p = &pixels[static_cast<size_t>((y * kSize + x) * 3)];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // At z = 10 the view is 11.5 wide: the quads' centres at pixels 18 and 46.
    EXPECT_EQ(at(18, 32), (std::vector<int>{255, 0, 0})) << "the mesh";
    EXPECT_EQ(at(46, 32), (std::vector<int>{0, 0, 255})) << "the skinned mesh, moved by its bone";
    // The red quad ends near pixel 24 and the blue one starts near 40, so the middle shows the
    // background.
    EXPECT_EQ(at(32, 32), (std::vector<int>{0, 0, 0})) << "between them";
    // A side of 2 is about 11 pixels here, so the quads cover rows 27 to 37 or so. Row 4 is
    // outside them whether rows count from the top or the bottom.
    EXPECT_EQ(at(32, 4), (std::vector<int>{0, 0, 0}));

    // The renderers go while their device still exists, then the device. The framebuffer and
    // renderbuffers come last and still need the context, which lasts until mesa leaves scope.
    DestroyObjectAndFree(skinned);
    DestroyObjectAndFree(meshRenderer);
    SetCurrentGfxDevice(nullptr);
    device.reset();
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, renderbuffers);
}

TEST(SkinnedMeshRendererMesaTest, TransformFeedbackAndCpuSkinningAgree)
{
    StartSceneRuntime();
    ConsoleCapture console;
    MesaGLES mesa(3);
    if (!mesa.started)
        GTEST_SKIP() << "no OpenGL ES 3.0 context";
    SetGLESExtensionString(nullptr);
    InitCapsGLES30Device(GetGraphicsCaps());
    // A tiny colour target is enough, because this test compares vertex buffers and reads no
    // pixels.
    GLuint renderbuffer = 0, framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    auto device = std::make_unique<GfxDeviceGLES30>();
    SetCurrentGfxDevice(device.get());

    auto* settings = static_cast<PlayerSettings*>(
        Object::CreateByClassID(ClassIDs::PlayerSettings, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    // The settings object is put in its slot so that the skinning code can find it; changing its
    // flag between two updates is how the test switches from the GPU to the CPU.
    SetManagerSlot(kPlayerSettingsSlot, settings);
    settings->gpuSkinning = true;

    auto* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    std::vector<Vector3f> positions, normals;
    std::vector<Vector4f> tangents;
    std::vector<BoneInfluence> skin(kSkinnedVertices);
    std::vector<int32_t> triangles;
    for (int v = 0; v < kSkinnedVertices; ++v) {
        // The vertices follow a cosine curve, so neighbours differ and a shifted or swapped vertex
        // would show up in the comparison.
        positions.emplace_back(0.1f * v, std::cos(0.3f * v), -0.5f);
        normals.push_back(Normalize(Vector3f(0.3f, 1.0f, 0.05f * v)));
        // The fourth component alternates between 1 and -1, so both signs have to come through
        // skinning.
        tangents.emplace_back(0.0f, 0.0f, 1.0f, v % 2 == 0 ? 1.0f : -1.0f);
        // The weights add up to 1 and the bones rotate with the vertex: vertex 4 uses bones 1, 2
        // and 0 with 0.6, 0.25 and 0.15. A mistake in the order of indices or weights thus changes
        // the result.
        skin[v] = {{0.6f, 0.25f, 0.15f, 0.0f}, {v % kSkinnedBones, (v + 1) % kSkinnedBones, (v + 2) % kSkinnedBones, 0}};
    }
    // Gives 20 triangles over vertices 0 to 59. Vertex 60 belongs to none but is still skinned and
    // compared.
    for (int i = 0; i + 2 < kSkinnedVertices; i += 3)
        triangles.insert(triangles.end(), {i, i + 1, i + 2});
    mesh->SetVertices(positions.data(), kSkinnedVertices);
    mesh->SetNormals(normals.data(), kSkinnedVertices);
    mesh->SetTangents(tangents.data(), kSkinnedVertices);
    mesh->SetTrianglesFromScript(triangles.data(), static_cast<uint32_t>(triangles.size()));
    mesh->SetBoneWeights(skin.data(), kSkinnedVertices);
    std::vector<Matrix4x4f> bindPoses(kSkinnedBones);
    std::vector<InstanceID> bones;
    for (int b = 0; b < kSkinnedBones; ++b) {
        // Each bind pose differs: bone 2 gets a translation of (0, -1, 0).
        bindPoses[b].MakeTranslation(Vector3f(0, -0.5f * b, 0));
        GameObject* bone = MakeGameObject("Bone", false);
        // Position and turn also depend on the bone, so mixing up two bones cannot go unnoticed.
        // Bone 2 stands at (1, 1, -2) and is turned by 0.8 radians about y.
        bone->GetTransform()->SetPosition(Vector3f(0.5f * b, 1.0f, -b));
        bone->GetTransform()->SetRotation(QuaternionFromEulerRadians(Vector3f(0.2f, 0.4f * b, 0.1f)));
        bones.push_back(bone->GetTransform()->GetInstanceID());
    }
    mesh->SetBindPoses(bindPoses.data(), kSkinnedBones);
    mesh->OnAwake(0);

    GameObject* go = MakeGameObject("Body", false);
    auto* renderer = CreateSceneObject<SkinnedMeshRenderer>(ClassIDs::SkinnedMeshRenderer);
    go->AddComponentInternal(renderer);
    renderer->SetMesh(mesh);
    renderer->SetBones(bones.data(), kSkinnedBones);
    renderer->SetQuality(4);
    renderer->OnAwake(0);
    // No camera culls anything in this test, so the renderer is told directly that it is visible.
    renderer->BecameVisible();
    ASSERT_NE(renderer->GetGPUSkinningInfo(), nullptr) << "ES 3.0 skins by transform feedback";

    SkinnedMeshRenderer::UpdateAllSkinning();
    ASSERT_NE(renderer->GetSkinVBO(), nullptr);
    // The stream mode tells which path wrote the buffer: static for the GPU, dynamic for the CPU.
    // Without these two checks, one path running twice would agree with itself and the test would
    // prove nothing.
    EXPECT_EQ(renderer->GetSkinVBO()->GetVertexStreamMode(0), kStreamModeStatic) << "the GPU's output buffer";
    // The GPU must have finished writing before the readback, which is taken now because the CPU
    // pass below gives the renderer new output.
    glFinish();
    const std::vector<float> gpu = ReadBackSkinned(*renderer);

    settings->gpuSkinning = false;
    SkinnedMeshRenderer::UpdateAllSkinning();
    EXPECT_EQ(renderer->GetSkinVBO()->GetVertexStreamMode(0), kStreamModeDynamic);
    const std::vector<float> cpu = ReadBackSkinned(*renderer);

    // Ten floats a vertex, three for position, three for normal and four for tangent, make 610.
    ASSERT_EQ(gpu.size(), static_cast<size_t>(kSkinnedVertices) * 10);
    ASSERT_EQ(cpu.size(), gpu.size());
    float largest = 0.0f;
    for (size_t i = 0; i < cpu.size(); ++i)
        largest = std::max(largest, std::fabs(cpu[i] - gpu[i]));
    // The shader and the CPU code may round differently, so a small absolute difference is allowed
    // instead of exact equality.
    EXPECT_LT(largest, 1e-4f);
    // Guards against both paths passing the input through unchanged, which would also agree.
    EXPECT_NE(gpu[0], positions[0].x) << "the vertices moved";
    // If neither buffer could be mapped, both results would be all filler and differ by 0; this
    // catches that case.
    EXPECT_EQ(std::count(cpu.begin(), cpu.end(), -999.0f), 0) << "every vertex read back";

    // The renderer goes before the mesh it uses, and the settings leave their slot before they are
    // freed, so nothing is left pointing at a destroyed object. The GL names are deleted last,
    // while the context is still alive.
    DestroyObjectAndFree(renderer);
    DestroyObjectAndFree(mesh);
    SetManagerSlot(kPlayerSettingsSlot, nullptr);
    DestroyObjectAndFree(settings);
    SetCurrentGfxDevice(nullptr);
    device.reset();
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
}
