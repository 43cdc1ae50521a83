/*
 * Compares the camera's present view with the one remembered from an earlier frame and blurs the
 * image by the difference. OnRenderImage drives a frame: it sizes the velocity and tile textures,
 * refreshes the current matrix, hands both views to the material, fills the velocity buffer or
 * computes one direction, and lets Output run the final passes. The previous-view fields are the
 * state carried between frames, so they must be read before RememberFrame overwrites them. Start
 * seeds that history, and a component whose object has just become active seeds it again.
 */
#include "Scripts/Effects/CameraMotionBlur.h"

#include <algorithm>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectBlits.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/GL.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/SystemInfo.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"

namespace Effects {

using OrvaneEngine::Camera;
using OrvaneEngine::FilterMode;
using OrvaneEngine::Graphics;
using OrvaneEngine::Matrix4x4;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;
using OrvaneEngine::RenderTextureFormat;
using OrvaneEngine::TextureWrapMode;
using OrvaneEngine::Vector3;
using OrvaneEngine::Vector4;
namespace Properties = EffectProperties;
using namespace EffectBlits;

// Shared by all instances; it caps maxVelocity in modes 2 and 4 and when mode 3 falls back.
int32_t CameraMotionBlur::maximumRadius = 10;

namespace {

// Lower bound for the soft depth distance, so a softZDistance of 0 or less still reaches the
// shaders as a small positive number.
constexpr float kMotionSoftZFloor = 0.00025f;

// The values are pass indices handed to Blit with motionBlurMaterial, so they have to follow the
// pass order of its shader. The tiled material has its own numbering and is addressed with plain 0
// to 2 in Output.
enum Pass : int32_t {
    kVelocityPass = 0,
    kVelocityDisplayPass = 1,
    kTileMaxPass = 2,
    kNeighbourMaxPass = 3,
    kReconstructPass = 4,
    kLocalBlurPass = 5,
    kDirectionalPass = 6,
    kReconstructVariantPass = 7,
};

// A matrix property by its cached id (no name string per frame).
void SetMatrixById(OrvaneEngine::Material* material, const char* name, Matrix4x4 matrix)
{
    // The matrix parameter is a by-value copy, so there is an address to pass even when the caller
    // supplies a temporary product.
    OrvaneEngine::Material::INTERNAL_CALL_SetMatrix(material, Properties::Id(name), &matrix);
}

// Together with the camera's name these form the key by which ExclusionCamera looks up an existing
// object, so creation and search have to use the same text.
const char kExclusionPrefix[] = "Motion blur exclusion of ";
const char kExclusionSuffix[] = " (hidden)";

}  // namespace

const PostEffectsBase::Operations CameraMotionBlur::kOperations = {
    [](PostEffectsBase* self) { return static_cast<CameraMotionBlur*>(self)->PrepareResources(); }};

// The cast is unchecked and relies on the Camera requirement declared in the class registration at
// the end.
Camera* CameraMotionBlur::OwnCamera() { return static_cast<Camera*>(get_camera()); }

// The product applies the world-to-camera matrix first and the projection second. It only
// refreshes the current matrix; the previous one stays until RememberFrame copies it.
void CameraMotionBlur::UpdateViewProjection()
{
    Camera* camera = OwnCamera();
    currentViewProjection = Matrix4x4::op_Multiply(
        OrvaneEngine::GL::GetGPUProjectionMatrix(camera->get_projectionMatrix(), true),
        camera->get_worldToCameraMatrix());
}

// Copies currentViewProjection as it stands, so UpdateViewProjection has to run first or an older
// matrix is remembered. The axes and the position serve CameraBlurDirection, the matrix serves the
// velocity pass.
void CameraMotionBlur::RememberFrame()
{
    previousViewProjection = currentViewProjection;
    OrvaneEngine::Transform* transform = get_transform();
    previousForward = transform->get_forwardDirection();
    previousRight = transform->get_rightDirection();
    previousUp = transform->get_upDirection();
    previousPosition = transform->get_position();
}

// Moves the remembered position three quarters of the way to the present one, which shortens the
// offset CameraBlurDirection measures later in the frame. If both positions lie in the same
// direction from the origin, at 4 and 8 units, the result is 7 and an offset of 1 remains.
void CameraMotionBlur::StartFrame()
{
    previousPosition = Vector3::Slerp(previousPosition, get_transform()->get_position(), 0.75f);
}

// Integer ceiling for positive input: 1921 by 2 gives 1922 / 2 + 0 = 961, so a partial last tile
// still gets a texel. A divisor of 0 yields 0, which the callers raise to 1.
int32_t CameraMotionBlur::DivideRoundingUp(int32_t x, int32_t d) { return d == 0 ? 0 : (x + d - 1) / d; }

// Finds or creates the hidden object, then copies the transform and camera settings again on every
// call, so it follows the real camera although the object itself is kept.
Camera* CameraMotionBlur::ExclusionCamera()
{
    Camera* camera = OwnCamera();
    if (Object::op_Equality(exclusionCamera, nullptr))
    {
        const std::string name =
            kExclusionPrefix + ScriptString::ToUtf8(camera->get_name()) + kExclusionSuffix;
        ScriptString* scriptName = ScriptString::NewUtf8(name.c_str());
        // Searching by name before creating means an object that already carries this name is
        // taken over instead of being duplicated.
        exclusionCamera = OrvaneEngine::GameObject::Find(scriptName);
        if (Object::op_Equality(exclusionCamera, nullptr))
        {
            Array<System::Type*>* components = Array<System::Type*>::New(1);
            (*components)[0] = ScriptCasts::TypeOf<Camera>();
            exclusionCamera = OrvaneEngine::GameObject::New(scriptName, components);
        }
    }
    exclusionCamera->set_hideFlags(4);
    OrvaneEngine::Transform* own = get_transform();
    OrvaneEngine::Transform* other = exclusionCamera->get_transform();
    other->set_position(own->get_position());
    other->set_rotation(own->get_rotation());
    other->set_localScale(own->get_localScale());
    auto* hidden = static_cast<Camera*>(exclusionCamera->get_camera());
    // CopyFrom overwrites the camera's settings, so the adjustments below have to follow it. Being
    // disabled, the camera draws only when RenderExclusions asks it to.
    hidden->CopyFrom(camera);
    hidden->set_enabled(false);
    hidden->set_depthTextureMode(0);
    hidden->set_clearFlags(4);
    return hidden;
}

void CameraMotionBlur::Start()
{
    PrepareResources();
    wasActive = get_gameObject()->get_activeInHierarchy();
    UpdateViewProjection();
    RememberFrame();
    // Left false so that the first rendered frame of an active object counts as newly active and
    // OnRenderImage takes the history from that frame.
    wasActive = false;
}

void CameraMotionBlur::OnEnable()
{
    Camera* camera = OwnCamera();
    // The bit is added with OR so that depth modes already requested on this camera stay set.
    camera->set_depthTextureMode(camera->get_depthTextureMode() | 1);
}

// Each reference is cleared after its object is destroyed, so that PrepareResources and
// ExclusionCamera start afresh when the component is used again.
void CameraMotionBlur::OnDisable()
{
    if (Object::op_Implicit(motionBlurMaterial))
        Object::DestroyImmediate(motionBlurMaterial);
    motionBlurMaterial = nullptr;
    if (Object::op_Implicit(tiledMaterial))
        Object::DestroyImmediate(tiledMaterial);
    tiledMaterial = nullptr;
    if (Object::op_Implicit(exclusionCamera))
        Object::DestroyImmediate(exclusionCamera);
    exclusionCamera = nullptr;
}

bool CameraMotionBlur::PrepareResources()
{
    VerifySupport(true, true);
    motionBlurMaterial = EnsureMaterial(motionBlurShader, motionBlurMaterial);
    // The tiled material is requested only for mode 3 with compute support. If it stays null,
    // OnRenderImage treats mode 3 as a fallback to the ordinary tiled passes.
    if (computeSupported && blurMode == 3)
        tiledMaterial = EnsureMaterial(tiledShader, tiledMaterial);
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void CameraMotionBlur::SetMatrices(const Matrix4x4& inverse)
{
    SetMatrixById(motionBlurMaterial, Properties::kInverseViewProjection, inverse);
    SetMatrixById(motionBlurMaterial, Properties::kPreviousViewProjection, previousViewProjection);
    // The combined matrix takes a current clip-space position to world space and on into the
    // previous clip space in one multiplication.
    SetMatrixById(motionBlurMaterial, Properties::kToPreviousViewProjection,
              Matrix4x4::op_Multiply(previousViewProjection, inverse));
}

// Draws the excluded layers over the finished velocity buffer with the replacement shader. Without
// a usable clearShader it returns quietly and those layers keep the velocity they already have.
void CameraMotionBlur::RenderExclusions(RenderTexture* velocity)
{
    Camera* hidden = ExclusionCamera();
    if (!Object::op_Implicit(hidden) || !Object::op_Implicit(clearShader) || !clearShader->get_isSupported())
        return;
    hidden->set_targetTexture(velocity);
    // Target and mask are set after ExclusionCamera returns, because its CopyFrom would replace
    // them with the real camera's.
    hidden->set_cullingMask(OrvaneEngine::LayerMask::op_Implicit(excludeLayers));
    hidden->RenderWithShader(clearShader, ScriptString::NewUtf8(""));
}

Vector4 CameraMotionBlur::CameraBlurDirection(int32_t sourceWidth)
{
    OrvaneEngine::Transform* transform = get_transform();
    const float fov = OwnCamera()->get_fieldOfView();
    // Preview ignores real motion: a scale of 1 on each axis and a field of view of 60 give 30,
    // 30, 0, 30.
    if (previewMode)
        return Vector4{previewScale.y, previewScale.x, 0.0f, previewScale.z} * 0.5f * fov;
    const Vector3 position = transform->get_position();
    const Vector3 forward = transform->get_forwardDirection();
    const Vector3 right = transform->get_rightDirection();
    const Vector3 up = transform->get_upDirection();
    const Vector3 d = previousPosition - position;
    // 1 for an upright camera and 0 when its up axis is horizontal. It divides the forward
    // rotation between y and z below: at 0.9, nine tenths go to y and one tenth to z.
    const float upness = Vector3::DotProduct(up, Vector3{0.0f, 1.0f, 0.0f});
    const auto width = static_cast<float>(sourceWidth);
    const float aUp = Vector3::AngleBetween(up, previousUp);
    const float aForward = Vector3::AngleBetween(forward, previousForward);
    // Angles are taken relative to the field of view and scaled to the image width: an angle of 6
    // with a field of view of 60, scale 1 and width 1920 gives 6 / 60 * 0.75 * 1920 = 144.
    Vector4 direction{rotationScale * aUp / fov * 0.75f * width,
                      upness * rotationScale * aForward / fov * 0.75f * width,
                      (1.0f - upness) * rotationScale * aForward / fov * 0.75f * width, 0.0f};
    // Movement contributes only for a positive movementScale and a real offset; at the default
    // scale of 0 the rotation terms stand alone. An offset of 0.01 along up, at scale 1 and width
    // 1920, adds 9.6 to x.
    if (d.get_length() > kSmallestNormal && movementScale > kSmallestNormal)
    {
        direction.x += movementScale * Vector3::DotProduct(up, d) * 0.5f * width;
        direction.y += movementScale * Vector3::DotProduct(right, d) * 0.5f * width;
        direction.w = movementScale * Vector3::DotProduct(forward, d) * 0.5f * width;
    }
    return direction;
}

// The order matters throughout: matrices are updated before they are sent, sent before the history
// is replaced, and the temporaries are released only after Output has read them.
void CameraMotionBlur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    if (blurMode == 0)
        StartFrame();

    const auto format = RenderTextureFormat(
        OrvaneEngine::SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat(kFormatTwoChannelHalf))
            ? kFormatTwoChannelHalf
            : kFormatHalfFloat);
    // A down-sample of 0 (or below) keeps the velocity buffer at one texel at
    // least, as every temporary of the effects.
    RenderTexture* velocity = RenderTexture::GetTemporary(
        std::max(DivideRoundingUp(source->get_width(), velocityDownsample), 1),
        std::max(DivideRoundingUp(source->get_height(), velocityDownsample), 1), 0, format);

    // The limits are written back to the field, not just used for this frame. With maximumRadius
    // 10, a value of 40 becomes 10 in mode 2 and is still 10 after a switch to mode 3.
    maxVelocity = std::max(2.0f, maxVelocity);
    const bool fallback = blurMode == 3 && Object::op_Equality(tiledMaterial, nullptr);
    if (blurMode == 2 || blurMode == 4 || fallback)
        maxVelocity = std::min(maxVelocity, static_cast<float>(maximumRadius));
    const auto tileSize = static_cast<int32_t>(maxVelocity);
    const int32_t tileWidth = std::max(DivideRoundingUp(velocity->get_width(), tileSize), 1);
    const int32_t tileHeight = std::max(DivideRoundingUp(velocity->get_height(), tileSize), 1);
    // Integer division gives the span the tiles really cover, which can be below tileSize. For
    // maxVelocity 9.5 and a velocity width of 1920, tileSize is 9, there are 214 tiles and the
    // span is 8.
    const auto tileSpan = static_cast<float>(velocity->get_width() / tileWidth);
    RenderTexture* tileMax = RenderTexture::GetTemporary(tileWidth, tileHeight, 0, format);
    RenderTexture* neighbourMax = RenderTexture::GetTemporary(tileWidth, tileHeight, 0, format);

    // Point filtering keeps unrelated velocities of neighbouring texels from being blended into
    // motion that neither has.
    velocity->set_filterMode(FilterMode::Point);
    tileMax->set_filterMode(FilterMode::Point);
    neighbourMax->set_filterMode(FilterMode::Point);
    if (Object::op_Implicit(noiseTexture))
        noiseTexture->set_filterMode(FilterMode::Point);
    source->set_wrapMode(TextureWrapMode::Clamp);
    velocity->set_wrapMode(TextureWrapMode::Clamp);
    neighbourMax->set_wrapMode(TextureWrapMode::Clamp);
    tileMax->set_wrapMode(TextureWrapMode::Clamp);

    UpdateViewProjection();
    const bool active = get_gameObject()->get_activeInHierarchy();
    // After a spell of inactivity the remembered view is out of date and would smear the whole
    // image. Copying the current one makes previous and current equal, so this frame shows no
    // camera motion in the matrices.
    if (active && !wasActive)
        RememberFrame();
    wasActive = active;

    const Matrix4x4 inverse = Matrix4x4::Inverse(currentViewProjection);
    SetMatrices(inverse);
    // Velocity limit and radius both receive the tile span rather than maxVelocity, so they agree
    // with the tiles in use.
    motionBlurMaterial->SetFloat(Properties::Id(Properties::kMaxVelocity), tileSpan);
    motionBlurMaterial->SetFloat(Properties::Id(Properties::kMaxRadius), tileSpan);
    motionBlurMaterial->SetFloat(Properties::Id(Properties::kMinVelocity), minVelocity);
    motionBlurMaterial->SetFloat(Properties::Id(Properties::kVelocityScale), velocityScale);
    motionBlurMaterial->SetFloat(Properties::Id(Properties::kJitter), jitter);
    motionBlurMaterial->SetTexture(Properties::Id(Properties::kNoiseTex), noiseTexture);
    motionBlurMaterial->SetTexture(Properties::Id(Properties::kVelocityTex), velocity);
    // The tile textures are bound here before anything is written to them; the tiled branches of
    // Output fill them ahead of the final pass.
    motionBlurMaterial->SetTexture(Properties::Id(Properties::kNeighbourMaxTex), neighbourMax);
    motionBlurMaterial->SetTexture(Properties::Id(Properties::kTileTex), tileMax);

    if (previewMode)
    {
        Camera* camera = OwnCamera();
        // Inserted between projection and view, the shift acts in camera space and imitates a
        // camera that has moved, so a still camera shows blur. The default scale moves it by
        // 0.3333 on each axis. This block follows SetMatrices because it replaces two of the
        // properties set there.
        const Matrix4x4 shift = Matrix4x4::TRS(previewScale * 0.3333f,
                                               OrvaneEngine::Quaternion::get_identityRotation(), Vector3{1.0f, 1.0f, 1.0f});
        previousViewProjection = Matrix4x4::op_Multiply(
            Matrix4x4::op_Multiply(OrvaneEngine::GL::GetGPUProjectionMatrix(camera->get_projectionMatrix(), true), shift),
            camera->get_worldToCameraMatrix());
        SetMatrixById(motionBlurMaterial, Properties::kPreviousViewProjection, previousViewProjection);
        SetMatrixById(motionBlurMaterial, Properties::kToPreviousViewProjection,
                  Matrix4x4::op_Multiply(previousViewProjection, inverse));
    }

    if (blurMode != 0)
    {
        // The velocity pass writes the buffer first and the excluded layers are drawn over it
        // afterwards; in the other order the pass would overwrite them.
        Graphics::Blit(source, velocity, motionBlurMaterial, kVelocityPass);
        if (OrvaneEngine::LayerMask::op_Implicit(excludeLayers) != 0)
            RenderExclusions(velocity);
    }
    else
        motionBlurMaterial->SetVector4(Properties::Id(Properties::kBlurDirection),
                                       CameraBlurDirection(source->get_width()));

    // The history advances at most once per frame number, and not in preview, where the previous
    // matrix is made up. It has to come after SetMatrices and CameraBlurDirection, which still
    // need the old view.
    if (!previewMode && OrvaneEngine::Time::get_frameCount() != previousFrameCount)
    {
        previousFrameCount = OrvaneEngine::Time::get_frameCount();
        RememberFrame();
    }
    source->set_filterMode(FilterMode::Bilinear);
    Output(source, destination, velocity, tileMax, neighbourMax, fallback, tileSpan);
    RenderTexture::ReleaseTemporary(velocity);
    RenderTexture::ReleaseTemporary(tileMax);
    RenderTexture::ReleaseTemporary(neighbourMax);
}

// The velocity display wins over every mode, then the tiled shader, then the ordinary tiled
// passes. Mode 1 and numbers outside 0 to 4 end in the local blur pass.
void CameraMotionBlur::Output(RenderTexture* source, RenderTexture* destination, RenderTexture* velocity,
                              RenderTexture* tileMax, RenderTexture* neighbourMax, bool fallback, float tileSpan)
{
    const float softZ = std::max(kMotionSoftZFloor, softZDistance);
    if (showVelocities)
    {
        motionBlurMaterial->SetFloat(Properties::Id(Properties::kDisplayVelocityScale), velocityDisplayScale);
        Graphics::Blit(velocity, destination, motionBlurMaterial, kVelocityDisplayPass);
    }
    else if (blurMode == 3 && !fallback)
    {
        // This material is separate from motionBlurMaterial, so the parameters set in
        // OnRenderImage have to be given to it again.
        tiledMaterial->SetFloat(Properties::Id(Properties::kMinVelocity), minVelocity);
        tiledMaterial->SetFloat(Properties::Id(Properties::kVelocityScale), velocityScale);
        tiledMaterial->SetFloat(Properties::Id(Properties::kJitter), jitter);
        tiledMaterial->SetTexture(Properties::Id(Properties::kNoiseTex), noiseTexture);
        tiledMaterial->SetTexture(Properties::Id(Properties::kVelocityTex), velocity);
        tiledMaterial->SetTexture(Properties::Id(Properties::kNeighbourMaxTex), neighbourMax);
        tiledMaterial->SetFloat(Properties::Id(Properties::kSoftZDistance), softZ);
        tiledMaterial->SetFloat(Properties::Id(Properties::kMaxRadius), tileSpan);
        Graphics::Blit(velocity, tileMax, tiledMaterial, 0);
        Graphics::Blit(tileMax, neighbourMax, tiledMaterial, 1);
        Graphics::Blit(source, destination, tiledMaterial, 2);
    }
    else if (blurMode == 2 || blurMode == 4 || fallback)
    {
        motionBlurMaterial->SetFloat(Properties::Id(Properties::kSoftZDistance), softZ);
        // Each pass reads what the one before it wrote: velocity to tile maximum, tile maximum to
        // neighbourhood maximum, and then the final image.
        Graphics::Blit(velocity, tileMax, motionBlurMaterial, kTileMaxPass);
        Graphics::Blit(tileMax, neighbourMax, motionBlurMaterial, kNeighbourMaxPass);
        Graphics::Blit(source, destination, motionBlurMaterial,
                       blurMode == 4 ? kReconstructVariantPass : kReconstructPass);
    }
    else if (blurMode == 0)
        Graphics::Blit(source, destination, motionBlurMaterial, kDirectionalPass);
    else
        Graphics::Blit(source, destination, motionBlurMaterial, kLocalBlurPass);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::CameraMotionBlur, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Camera/Camera Motion Blur"),
                    STATIC_FIELD(maximumRadius), FIELD(blurMode), FIELD(previewMode), FIELD(previewScale),
                    FIELD(movementScale), FIELD(rotationScale), FIELD(maxVelocity), FIELD(minVelocity),
                    FIELD(velocityScale), FIELD(softZDistance), FIELD(velocityDownsample), FIELD(excludeLayers),
                    FIELD(exclusionCamera), FIELD(motionBlurShader), PRIVATE_FIELD(motionBlurMaterial),
                    FIELD(tiledShader), PRIVATE_FIELD(tiledMaterial), FIELD(clearShader), FIELD(noiseTexture),
                    FIELD(jitter), FIELD(showVelocities), FIELD(velocityDisplayScale),
                    PRIVATE_FIELD(currentViewProjection), PRIVATE_FIELD(previousViewProjection),
                    PRIVATE_FIELD(previousFrameCount), PRIVATE_FIELD(wasActive), PRIVATE_FIELD(previousForward),
                    PRIVATE_FIELD(previousRight), PRIVATE_FIELD(previousUp), PRIVATE_FIELD(previousPosition),
                    VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(Start), VIRTUAL_METHOD(OnEnable),
                    VIRTUAL_METHOD(OnDisable), VIRTUAL_METHOD(OnRenderImage), VIRTUAL_METHOD(RememberFrame),
                    VIRTUAL_METHOD(ExclusionCamera), VIRTUAL_METHOD(StartFrame), VIRTUAL_METHOD(DivideRoundingUp),
                    METHOD(UpdateViewProjection), VIRTUAL_METHOD(Main));
