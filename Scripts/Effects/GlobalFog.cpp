/*
 * Lays fog over the camera image by giving the shader a ray to each far corner of the view.
 * OnRenderImage rebuilds those rays from the camera on each call, sends them with the fog
 * settings, and leaves the drawing to DrawFrustumQuad. The two share a contract: the row order of
 * the corner matrix must match the z values given to the quad's vertices.
 */
#include "Scripts/Effects/GlobalFog.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GL.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector4.h"

namespace Effects {

using OrvaneEngine::GL;
using OrvaneEngine::Graphics;
using OrvaneEngine::RenderTexture;
using OrvaneEngine::Vector3;
using OrvaneEngine::Vector4;
namespace Properties = EffectProperties;

namespace {

// Pi / 180, because std::tan takes radians while the field of view is in degrees.
constexpr float kFogDegreesToRadians = 0.017453292f;
constexpr int32_t kFogQuads = 7;

// Works on a copy, so the caller's vector keeps its length.
Vector3 UnitOrZero(Vector3 v)
{
    v.NormalizeInPlace();
    return v;
}

// Packs three components with w = 0; used for the corner rays and also for the camera position.
Vector4 CornerRow(Vector3 v) { return Vector4{v.x, v.y, v.z, 0.0f}; }

}  // namespace

const PostEffectsBase::Operations GlobalFog::kOperations = {
    [](PostEffectsBase* self) { return static_cast<GlobalFog*>(self)->PrepareResources(); }};

bool GlobalFog::PrepareResources()
{
    VerifySupport(true);
    fogMaterial = EnsureMaterial(fogShader, fogMaterial);
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void GlobalFog::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    auto* camera = static_cast<OrvaneEngine::Camera*>(get_camera());
    cameraNear = camera->get_nearClipPlane();
    cameraFar = camera->get_farClipPlane();
    cameraFov = camera->get_fieldOfView();
    cameraAspect = camera->get_aspect();

    OrvaneEngine::Transform* eye = camera->get_transform();
    const Vector3 right = eye->get_rightDirection();
    const Vector3 up = eye->get_upDirection();
    const Vector3 forward = eye->get_forwardDirection();
    const float n = cameraNear;
    // Half the vertical angle: 60 degrees gives tan(30°), about 0.577, so a near plane at 0.3 has
    // a half height of about 0.173.
    const float t = std::tan(cameraFov * 0.5f * kFogDegreesToRadians);
    const Vector3 toRight = right * n * t * cameraAspect;
    const Vector3 toTop = up * n * t;
    Vector3 topLeft = forward * n - toRight + toTop;
    // Stretches the near corner's length to the far plane. With near 0.3, far 1000, 60 degrees and
    // aspect 1 the length is about 0.387 and scale about 1291. The four corners are equally far
    // from the eye, so one scale serves them all. It must be taken before topLeft is overwritten
    // below.
    const float scale = topLeft.get_length() * cameraFar / n;
    topLeft = UnitOrZero(topLeft) * scale;
    const Vector3 topRight = UnitOrZero(forward * n + toRight + toTop) * scale;
    const Vector3 bottomRight = UnitOrZero(forward * n + toRight - toTop) * scale;
    const Vector3 bottomLeft = UnitOrZero(forward * n - toRight - toTop) * scale;

    OrvaneEngine::Matrix4x4 corners = OrvaneEngine::Matrix4x4::get_identityMatrix();
    // Rows run clockwise from the top left, and all four are replaced, so nothing of the identity
    // matrix remains.
    corners.SetRowVector(0, CornerRow(topLeft));
    corners.SetRowVector(1, CornerRow(topRight));
    corners.SetRowVector(2, CornerRow(bottomRight));
    corners.SetRowVector(3, CornerRow(bottomLeft));

    fogMaterial->SetMatrix(ScriptString::NewUtf8(Properties::kCornerRays), corners);
    fogMaterial->SetVector4(Properties::Id(Properties::kCameraPosition), CornerRow(eye->get_position()));
    // With a start of 200 and a scale of 1291 this sends 0.005 and 1091.
    fogMaterial->SetVector4(Properties::Id(Properties::kStartParams),
                            Vector4{1.0f / startDistance, scale - startDistance, 0.0f, 0.0f});
    fogMaterial->SetVector4(Properties::Id(Properties::kHeightParams), Vector4{height, 1.0f / heightScale, 0.0f, 0.0f});
    // A density of 1 in the settings reaches the shader as 0.01.
    fogMaterial->SetFloat(Properties::Id(Properties::kGlobalDensity), globalDensity * 0.01f);
    fogMaterial->SetColor(Properties::Id(Properties::kFogColor), fogColor);
    DrawFrustumQuad(source, destination, fogMaterial, fogMode);
}

void GlobalFog::DrawFrustumQuad(OrvaneEngine::Texture* source, RenderTexture* destination,
                                OrvaneEngine::Material* material, int32_t pass)
{
    RenderTexture::set_active(destination);
    // This draw does not go through Blit, so the source has to be bound by hand.
    material->SetTexture(Properties::Id(Properties::kMainTex), source);
    // Saved here and restored by PopMatrix, so the orthographic setup does not leak into later
    // drawing.
    GL::PushMatrix();
    GL::LoadOrtho();
    // Comes after the properties are set and before Begin, so that the quad is drawn with this
    // pass and its current values.
    material->SetPass(pass);
    GL::Begin(kFogQuads);
    GL::MultiTexCoord2(0, 0.0f, 0.0f);
    // The z value is no depth but the row of this corner's ray: 3 is bottom left, then 2 bottom
    // right, 1 top right and 0 top left. Each texture coordinate has to precede its vertex.
    GL::Vertex3(0.0f, 0.0f, 3.0f);
    GL::MultiTexCoord2(0, 1.0f, 0.0f);
    GL::Vertex3(1.0f, 0.0f, 2.0f);
    GL::MultiTexCoord2(0, 1.0f, 1.0f);
    GL::Vertex3(1.0f, 1.0f, 1.0f);
    GL::MultiTexCoord2(0, 0.0f, 1.0f);
    GL::Vertex3(0.0f, 1.0f, 0.0f);
    GL::End();
    GL::PopMatrix();
}

}  // namespace Effects

// The private entries are values the effect fills in itself, namely the camera readings and the
// material; the others are its settings.
ORVANE_SCRIPT_CLASS(Effects::GlobalFog, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Rendering/Global Fog"),
                    FIELD(fogMode), PRIVATE_FIELD(cameraNear), PRIVATE_FIELD(cameraFar), PRIVATE_FIELD(cameraFov),
                    PRIVATE_FIELD(cameraAspect), FIELD(startDistance), FIELD(globalDensity), FIELD(heightScale),
                    FIELD(height), FIELD(fogColor), FIELD(fogShader), PRIVATE_FIELD(fogMaterial),
                    VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnRenderImage), VIRTUAL_METHOD(DrawFrustumQuad),
                    VIRTUAL_METHOD(Main));
