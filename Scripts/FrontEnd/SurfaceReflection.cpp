/*
 * Renders a planar reflection once a frame and feeds it to a set of materials. LateUpdate leads
 * through UpdateNearestSurface and SurfaceBeingRendered to RenderHelpCameras, which makes the
 * hidden camera if needed and calls RenderReflectionFor. The chosen surface travels in
 * currentSurface rather than as a parameter, so it must be set before the render. Start saves the
 * materials' textures before the first render replaces them, and OnDisable puts them back.
 */
#include "Scripts/FrontEnd/SurfaceReflection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GL.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/SystemInfo.h"
#include "Scripts/FrontEnd/ComponentErrors.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace FrontEnd {

using OrvaneEngine::Camera;
using OrvaneEngine::Matrix4x4;
using OrvaneEngine::Object;
using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;
using OrvaneEngine::Vector4;

void SurfaceReflection::Start()
{
    const int32_t count = materials == nullptr ? 0 : materials->Count();
    savedTextures = Array<OrvaneEngine::Texture*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*savedTextures)[static_cast<uintptr_t>(i)] =
            Racing::Required((*materials)[static_cast<uintptr_t>(i)])->GetTexture(textureProperty);
    // This check follows the saving loop because disabling leads to RestoreTextures, which needs
    // savedTextures to be filled.
    if (!OrvaneEngine::SystemInfo::get_supportsRenderTextures())
        set_enabled(false);
}

void SurfaceReflection::RestoreTextures()
{
    if (savedTextures == nullptr || materials == nullptr)
        return;
    // The smaller count keeps the index inside both arrays if materials was replaced by an array
    // of another length after Start.
    const int32_t count = std::min(savedTextures->Count(), materials->Count());
    for (int32_t i = 0; i < count; ++i)
        if (OrvaneEngine::Material* material = (*materials)[static_cast<uintptr_t>(i)]; Live(material))
            material->SetTexture(textureProperty, (*savedTextures)[static_cast<uintptr_t>(i)]);
}

void SurfaceReflection::SetMaterialTextures(OrvaneEngine::Texture* texture)
{
    const int32_t count = materials == nullptr ? 0 : materials->Count();
    for (int32_t i = 0; i < count; ++i)
        if (OrvaneEngine::Material* material = (*materials)[static_cast<uintptr_t>(i)]; Live(material))
            material->SetTexture(textureProperty, texture);
}

Transform* SurfaceReflection::SurfaceAt(int32_t i)
{
    Transform* surface = (*surfaces)[static_cast<uintptr_t>(i)];
    if (!Live(surface) || !Live(surface->get_renderer())) {
        // One error, not one a frame; disabling puts the textures back.
        set_enabled(false);
        ComponentErrors::Raise(this, "NullReferenceException",
                               "surface " + std::to_string(i) + " is not set or has no renderer");
    }
    return surface;
}

// Squared distances are enough to find the nearest surface and avoid a square root. The comparison
// is strict, so of two equally distant surfaces the earlier one in the array wins.
void SurfaceReflection::UpdateNearestSurface()
{
    Camera* main = Racing::Required(Camera::get_main());
    const Vector3 p = main->get_transform()->get_position();
    Transform* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    const int32_t count = surfaces == nullptr ? 0 : surfaces->Count();
    for (int32_t i = 0; i < count; ++i) {
        Transform* surface = SurfaceAt(i);
        if (!static_cast<OrvaneEngine::Renderer*>(surface->get_renderer())->get_isVisible())
            continue;
        const float d = Vector3::LengthSquaredOf(surface->get_position() - p);
        if (d < best) {
            best = d;
            nearest = surface;
        }
    }
    // With no visible surface nothing is rendered, and the materials keep the texture they have.
    if (nearest == nullptr)
        return;
    SurfaceBeingRendered(nearest, main);
    // Emptying the list lets the same camera render again next frame; without it RenderHelpCameras
    // would find the camera listed and return early.
    if (helperCameras != nullptr)
        helperCameras->Clear();
}

void SurfaceReflection::SurfaceBeingRendered(Transform* surface, Camera* cam)
{
    if (surface == nullptr)
        return;
    currentSurface = surface;
    RenderHelpCameras(cam);
}

// Renders at most once for each camera until helperCameras is cleared. A camera joins the list
// only after its render, so one skipped for its size is tried again on the next call.
void SurfaceReflection::RenderHelpCameras(Camera* cam)
{
    if (helperCameras == nullptr)
        helperCameras = NewScriptObject<List<Camera*>>();
    for (int32_t i = 0; i < helperCameras->get_Count(); ++i)
        if ((*helperCameras)[i] == cam)
            return;
    // A camera without pixels would ask for a texture of none.
    const float s = TextureScale();
    // The test uses the same rounding as CreateTextureFor: one pixel at scale 0.5 gives floor(0.5)
    // = 0 and is skipped, two pixels give 1 and pass.
    if (std::floor(Racing::Required(cam)->get_pixelWidth() * s) < 1.0f || std::floor(cam->get_pixelHeight() * s) < 1.0f)
        return;
    // The texture is sized when it is made, not on each render, so UseHighQuality affects its size
    // only if called before that.
    if (!Live(reflectionCamera)) {
        reflectionCamera = CreateReflectionCameraFor(cam);
        SetMaterialTextures(reflectionCamera->get_targetTexture());
    }
    RenderReflectionFor(cam, reflectionCamera);
    helperCameras->Add(cam);
}

Camera* SurfaceReflection::CreateReflectionCameraFor(Camera* cam)
{
    const std::string name =
        Racing::Utf8(get_name()) + kReplacementTag + Racing::Utf8(cam->get_gameObject()->get_name());
    Racing::LogMessage(kCameraCreatedText + name);
    ScriptString* objectName = ScriptString::NewUtf8(name.c_str());
    // The name joins this object's name, the tag and the camera's object name, so a later instance
    // with the same names finds the existing object instead of adding another.
    OrvaneEngine::GameObject* go = OrvaneEngine::GameObject::Find(objectName);
    if (!Live(go))
        go = OrvaneEngine::GameObject::New(objectName);
    auto* camera = go->GetComponent<Camera>();
    if (!Live(camera))
        camera = go->AddComponent<Camera>();
    camera->set_backgroundColor(clearColor);
    camera->set_clearFlags(kClearToColour);
    SetStandardCameraParameter(camera);
    // A camera found by name may already carry a texture, which is then kept.
    if (!Live(camera->get_targetTexture()))
        camera->set_targetTexture(CreateTextureFor(cam));
    return camera;
}

void SurfaceReflection::SetStandardCameraParameter(Camera* camera)
{
    camera->set_backgroundColor(OrvaneEngine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    // The hidden camera stays disabled because RenderReflectionFor draws it explicitly through
    // RenderWithShader.
    camera->set_enabled(false);
    camera->set_cullingMask(reflectionMask.value);
}

// Sizes the texture from the viewing camera: 1280 by 720 pixels give 640 by 360 at scale 0.5 and
// 960 by 540 at 0.75. RenderHelpCameras has already ruled out a side of zero.
OrvaneEngine::RenderTexture* SurfaceReflection::CreateTextureFor(Camera* cam)
{
    const float s = TextureScale();
    const auto width = static_cast<int32_t>(std::floor(cam->get_pixelWidth() * s));
    const auto height = static_cast<int32_t>(std::floor(cam->get_pixelHeight() * s));
    const auto preferred = static_cast<OrvaneEngine::RenderTextureFormat>(kPreferredFormat);
    const auto format = OrvaneEngine::SystemInfo::SupportsRenderTextureFormat(preferred)
                            ? preferred
                            : static_cast<OrvaneEngine::RenderTextureFormat>(kDefaultFormat);
    OrvaneEngine::RenderTexture* texture = OrvaneEngine::RenderTexture::New(width, height, kDepthBits, format);
    texture->set_hideFlags(kDontSave);
    return texture;
}

void SurfaceReflection::SaneCameraSettings(Camera* camera)
{
    camera->set_depthTextureMode(0);
    camera->set_backgroundColor(OrvaneEngine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    camera->set_clearFlags(kClearToColour);
    camera->set_renderingPath(kForwardPath);
}

// Mirrors the view of cam in the plane of currentSurface and draws it with reflectCam. The view
// matrix must be set before the clip plane is computed, and the clip plane before the projection.
void SurfaceReflection::RenderReflectionFor(Camera* cam, Camera* reflectCam)
{
    if (!Live(reflectCam))
        return;
    SaneCameraSettings(reflectCam);
    // This must follow SaneCameraSettings, which sets the background to opaque black and would
    // overwrite clearColor.
    reflectCam->set_backgroundColor(clearColor);
    // A reflection reverses the winding of triangles, so without this switch front faces would be
    // culled as back faces. It is turned off again after the render so that other cameras draw
    // normally.
    OrvaneEngine::GL::SetRevertBackfacing(true);
    Transform* eye = cam->get_transform();
    Transform* mirrored = reflectCam->get_transform();
    const Vector3 e = eye->get_eulerAngles();
    mirrored->set_eulerAngles(Vector3(-e.x, e.y, e.z));
    mirrored->set_position(eye->get_position());

    Transform* surface = Racing::Required(currentSurface);
    const Vector3 pos = surface->get_position();
    const Vector3 n = surface->get_upDirection();
    // The plane is n·x + d = 0, raised by clipPlaneOffset along the normal. With n = (0, 1, 0), a
    // surface at height 2 and offset 0.07, d is -2.07; an eye at height 5 is then mirrored to 2 *
    // 2.07 - 5 = -0.86.
    const float d = -Vector3::DotProduct(n, pos) - clipPlaneOffset;
    const Matrix4x4 reflection = CalculateReflectionMatrix(Vector4(n.x, n.y, n.z, d));
    oldPosition = eye->get_position();
    const Vector3 newPosition = reflection.MultiplyPointAffine(oldPosition);
    // The reflection stands on the right, so world points are mirrored first and then taken into
    // the space of cam.
    reflectCam->set_worldToCameraMatrix(cam->get_worldToCameraMatrix() * reflection);
    const Vector4 clip = CameraSpacePlane(reflectCam, pos, n, 1.0f);
    // The oblique matrix starts from the projection of cam each time, so the clipping of earlier
    // frames does not build up.
    reflectCam->set_projectionMatrix(CalculateObliqueMatrix(cam->get_projectionMatrix(), clip));
    mirrored->set_position(newPosition);
    mirrored->set_eulerAngles(Vector3(-e.x, e.y, e.z));
    if (tagText == nullptr)
        tagText = ScriptString::NewUtf8(kReplacementTag);
    reflectCam->RenderWithShader(replacementShader, tagText);
    OrvaneEngine::GL::SetRevertBackfacing(false);
}

// The formula holds only for a normal of unit length, given in x, y and z, with d in w. For the
// plane (0, 1, 0, -2.07), m11 is -1 and m13 is 4.14, so height y becomes 4.14 - y.
Matrix4x4 SurfaceReflection::CalculateReflectionMatrix(Vector4 p)
{
    Matrix4x4 m;
    m.m00 = 1.0f - 2.0f * p.x * p.x;
    m.m01 = -2.0f * p.x * p.y;
    m.m02 = -2.0f * p.x * p.z;
    m.m03 = -2.0f * p.w * p.x;
    m.m10 = -2.0f * p.y * p.x;
    m.m11 = 1.0f - 2.0f * p.y * p.y;
    m.m12 = -2.0f * p.y * p.z;
    m.m13 = -2.0f * p.w * p.y;
    m.m20 = -2.0f * p.z * p.x;
    m.m21 = -2.0f * p.z * p.y;
    m.m22 = 1.0f - 2.0f * p.z * p.z;
    m.m23 = -2.0f * p.w * p.z;
    m.m33 = 1.0f;
    return m;
}

// The offset is the one used for d in RenderReflectionFor, so the clip plane and the mirror plane
// coincide.
Vector4 SurfaceReflection::CameraSpacePlane(Camera* camera, Vector3 pos, Vector3 normal, float sideSign)
{
    const Vector3 offsetPos = pos + normal * clipPlaneOffset;
    const Matrix4x4 m = camera->get_worldToCameraMatrix();
    const Vector3 cpos = m.MultiplyPointAffine(offsetPos);
    const Vector3 cnormal = Vector3::UnitOf(m.MultiplyDirection(normal)) * sideSign;
    // The last component makes the plane equation zero at cpos: for cpos (0, 0, -3) and normal (0,
    // 0, -1) the dot product is 3 and the component -3.
    return Vector4(cnormal.x, cnormal.y, cnormal.z, -Vector3::DotProduct(cpos, cnormal));
}

Matrix4x4 SurfaceReflection::CalculateObliqueMatrix(Matrix4x4 projection, Vector4 clipPlane)
{
    // This is the camera-space point that projects to the far-plane corner on the side the clip
    // plane's normal faces.
    const Vector4 q = Matrix4x4::Inverse(projection) * Vector4(Sign(clipPlane.x), Sign(clipPlane.y), 1.0f, 1.0f);
    // The scale makes the dot product of c and q equal 2, which puts the new far plane through q
    // and so keeps depth range in use.
    const Vector4 c = clipPlane * (2.0f / Vector4::DotProduct(clipPlane, q));
    // Only the third row changes, so x, y and w of a projected point stay as they were. The near
    // plane is the sum of the third and fourth rows, and after these four lines that sum is
    // exactly c.
    projection.m20 = c.x - projection.m30;
    projection.m21 = c.y - projection.m31;
    projection.m22 = c.z - projection.m32;
    projection.m23 = c.w - projection.m33;
    return projection;
}

// Zero has its own result, so a plane component of 0 picks the middle of the far plane's edge in
// CalculateObliqueMatrix rather than a corner.
float SurfaceReflection::Sign(float a)
{
    if (a > 0.0f)
        return 1.0f;
    if (a < 0.0f)
        return -1.0f;
    return 0.0f;
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SurfaceReflection, OrvaneEngine::ScriptBehaviour, FIELD(surfaces), FIELD(reflectionMask),
                    FIELD(materials), FIELD(currentSurface), FIELD(replacementShader), FIELD(highQuality),
                    FIELD(clearColor), FIELD(textureProperty), FIELD(clipPlaneOffset), FIELD(oldPosition),
                    FIELD(reflectionCamera), FIELD(helperCameras), FIELD(savedTextures),
                    PRIVATE_FIELD(tagText, System::NonSerializedAttribute), METHOD(Start),
                    METHOD(UpdateNearestSurface), METHOD(RestoreTextures), METHOD(SurfaceBeingRendered),
                    METHOD(UseHighQuality), METHOD(LateUpdate), METHOD(OnDisable), METHOD(CalculateReflectionMatrix),
                    METHOD(CalculateObliqueMatrix), METHOD(Sign), METHOD(CameraSpacePlane),
                    METHOD(RenderHelpCameras), METHOD(CreateReflectionCameraFor),
                    METHOD(SetStandardCameraParameter), METHOD(CreateTextureFor), METHOD(RenderReflectionFor),
                    METHOD(SaneCameraSettings));
