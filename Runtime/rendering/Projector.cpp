/*
 * Draws visible renderers that touch the projector's frustum a second time, using the projector's
 * own material and matrices that map each object into projector space. AddToManager registers the
 * object with the camera registry at the queue GetRenderQueue picks; during a camera's render,
 * RenderRenderable fetches that camera's cull results and hands them to Render. Render lets
 * ComputeMatrices combine the projection with the inverse of the transform, tests bounds against
 * the resulting planes and draws pass by pass. The graphics device is shared state, so its view
 * and world matrices are saved before the loop and put back after it.
 */
#include "Runtime/rendering/Projector.h"

#include <cmath>

#include "Runtime/core/math/Intersection.h"
#include "Runtime/core/math/Plane.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/BaseRenderer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRenderLoop.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/SubShader.h"

namespace {

constexpr int32_t kProjectorMetaFlags = 0x800;
constexpr int kOpaqueQueue = 2000;
constexpr int kAfterOpaqueQueue = 2501;
constexpr float kMinimumPlaneGap = 0.01f;
constexpr float kMinimumMagnitude = 1e-8f;

// Matrices act on column vectors, so in a product a * b the factor b is applied first. The chains
// in ComputeMatrices therefore read from right to left, starting with the view.
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out = a;
    out *= b;
    return out;
}

Matrix4x4f ScaleMatrix(float x, float y, float z)
{
    Matrix4x4f m;
    m.MakeScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f TranslationMatrix(float x, float y, float z)
{
    Matrix4x4f m;
    m.MakeTranslation(Vector3f(x, y, z));
    return m;
}

// The identity with its first row (0, 0, 1, 0): x receives z.
Matrix4x4f DepthToX()
{
    Matrix4x4f m;
    m.MakeIdentity();
    // With row 0 changed to (0, 0, 1, 0), the point (2, 3, 7, 1) becomes (7, 3, 7, 1): depth lands
    // in x while the other rows stay as they were.
    m.Get(0, 0) = 0.0f;
    m.Get(0, 2) = 1.0f;
    return m;
}

// Keeps the sign even for zero: 0.0 becomes 1e-8 and -0.0 becomes -1e-8. A NaN fails the
// comparison too, so it is also replaced by the tiny magnitude.
float AwayFromZero(float value)
{
    if (std::fabs(value) >= kMinimumMagnitude)
        return value;
    return std::signbit(value) ? -kMinimumMagnitude : kMinimumMagnitude;
}

// Indices of the three built-in matrices the projector writes. They start at -1, the value
// SetBuiltinMatrix treats as "no such parameter".
struct ProjectorParams {
    int texture = -1;
    int distance = -1;
    int clip = -1;
    ProjectorParams()
    {
        FindBuiltinOtherMatrixParam("_Projector", &texture);
        FindBuiltinOtherMatrixParam("_ProjectorDistance", &distance);
        FindBuiltinOtherMatrixParam("_ProjectorClip", &clip);
    }
};

const ProjectorParams& Params()
{
    // A function-local static is constructed on the first call, so the three name lookups run once
    // and later renders reuse the indices.
    static const ProjectorParams params;
    return params;
}

void SetBuiltinMatrix(GfxDevice& device, int index, const Matrix4x4f& value)
{
    if (index >= 0)
        device.GetBuiltinParamValues().GetWritableMatrix(index) = value;
}

// Whether the slot's material asks not to receive projections.
bool IgnoresProjectors(BaseRenderer& renderer, int slot)
{
    const Material* material = renderer.GetMaterial(slot).Resolve();
    // A slot without a material, shader or compiled shader cannot opt out, so the projection is
    // drawn on it.
    if (material == nullptr)
        return false;
    const Shader* shader = material->ShaderOrDefault();
    const Tintscript::CompiledShader* compiled = shader != nullptr ? shader->GetCompiledShader() : nullptr;
    return compiled != nullptr && compiled->ignoreProjector;
}

}  // namespace

Projector::Projector(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Projector::~Projector()
{
    // AddToManager gave the registry a plain pointer to this object, so it is withdrawn before the
    // object disappears. The registry itself may already be gone, hence the test.
    if (CameraRegistry* registry = CurrentCameraRegistry())
        registry->RemoveRenderable(this);
}

ClassID Projector::GetClassID() const
{
    return ClassIDs::Projector;
}

void Projector::Reset()
{
    Behaviour::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers.m_Bits = 0;
    m_Material = PPtr<Material>();
}

void Projector::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (m_Orthographic) {
        // An orthographic projector may have a negative near plane, or a far plane below the near
        // one; only the distance between them is enforced, in the direction it already has. Near 5
        // with far 4.995 gives far 4.99, while near 5 with far 5 gives 5.01.
        const float gap = m_FarClipPlane - m_NearClipPlane;
        if (std::fabs(gap) < kMinimumPlaneGap)
            m_FarClipPlane = m_NearClipPlane + (gap >= 0.0f ? kMinimumPlaneGap : -kMinimumPlaneGap);
    } else {
        // Near is corrected before far because far's lower bound is built from it: near 0 and far
        // 0 become 0.01 and 0.02.
        if (m_NearClipPlane < kMinimumPlaneGap)
            m_NearClipPlane = kMinimumPlaneGap;
        if (m_FarClipPlane < m_NearClipPlane + kMinimumPlaneGap)
            m_FarClipPlane = m_NearClipPlane + kMinimumPlaneGap;
    }
    m_FieldOfView = AwayFromZero(m_FieldOfView);
    m_AspectRatio = AwayFromZero(m_AspectRatio);
    m_OrthographicSize = AwayFromZero(m_OrthographicSize);
}

// Writing, reading and the type tree share this one field list, so the three cannot drift apart.
// The order of the calls is the serialized order, and the alignment pads after the single bool so
// the next float starts on a 4-byte boundary.
template <class TransferT>
void Projector::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", kProjectorMetaFlags);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", kProjectorMetaFlags);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", kProjectorMetaFlags);
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    transfer.AlignTo4();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material", kProjectorMetaFlags);
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
}

void Projector::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Projector::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void Projector::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferReferences(transfer);
    // The material is the one object reference among the projector's fields, so the plain values
    // are left out of this pass. A new PPtr field has to be added both here and in TransferFields.
    transfer.Transfer(m_Material, "m_Material", kProjectorMetaFlags);
}

void Projector::TransferTypeTree(TypeTreeTransfer& transfer)
{
    // The version is recorded in the type tree only; TransferFields has no branch on it, so
    // reading expects the current layout.
    transfer.SetNodeVersion(kTypeVersion);
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Registration ----

int Projector::GetRenderQueue() const
{
    const Material* material = m_Material.Resolve();
    if (material == nullptr)
        return kAfterOpaqueQueue;
    const int queue = material->RenderQueue();
    // Only the exact value 2000 is moved: a material at 2000 draws at 2501, one at 2450 stays at
    // 2450.
    return queue == kOpaqueQueue ? kAfterOpaqueQueue : queue;
}

void Projector::AddToManager()
{
    CameraRegistry* registry = CurrentCameraRegistry();
    if (registry == nullptr)
        return;
    // Removing first keeps a repeated call from entering the projector twice. The queue is read at
    // this moment, so a later change of material or of its queue takes effect when this runs
    // again.
    registry->RemoveRenderable(this);
    registry->AddRenderable(GetRenderQueue(), this);
}

void Projector::RemoveFromManager()
{
    if (CameraRegistry* registry = CurrentCameraRegistry())
        registry->RemoveRenderable(this);
}

// ---- Matrices ----

Matrix4x4f Projector::GetProjectionMatrix() const
{
    Matrix4x4f projection;
    if (m_Orthographic) {
        // The orthographic size is half the height of the volume. Size 10 with aspect 1.5 spans
        // -15 to 15 across and -10 to 10 up.
        const float halfWidth = m_OrthographicSize * m_AspectRatio;
        projection.MakeOrtho(-halfWidth, halfWidth, -m_OrthographicSize, m_OrthographicSize, m_NearClipPlane,
                             m_FarClipPlane);
    } else {
        projection.MakePerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    }
    return projection;
}

Matrix4x4f Projector::WorldToProjector() const
{
    Matrix4x4f view;
    GameObject* go = GetGameObjectPtr();
    const Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    // Without a transform, projector space coincides with world space. Otherwise only position and
    // rotation are inverted, so the scale of the game object does not change the projection.
    if (transform == nullptr)
        return view.MakeIdentity();
    return view.ComposeInverseTR(transform->GetPosition(), transform->GetRotation());
}

ProjectorMatrices Projector::ComputeMatrices(Material* material) const
{
    ProjectorMatrices out;
    const Matrix4x4f projection = GetProjectionMatrix();
    const Matrix4x4f view = WorldToProjector();
    // Depth in front of the projector is positive along its z axis, as the distance and clip
    // matrices use it; the projection gets the negated z.
    const Matrix4x4f flip = ScaleMatrix(1.0f, 1.0f, -1.0f);
    const Matrix4x4f half = ScaleMatrix(0.5f, 0.5f, 1.0f);

    // Read from the right: world to projector space, x and y halved, z negated, projected, then
    // shifted by 0.5. After the divide by w, x and y run from 0 to 1 instead of -1 to 1: an edge
    // at -1 is halved to -0.5 and shifted to 0. In perspective the shift is multiplied by w, which
    // the divide cancels.
    out.textureMatrix = Multiply(Multiply(Multiply(Multiply(TranslationMatrix(0.5f, 0.5f, 0.0f), projection), flip),
                                          half),
                                 view);
    // With far at 100, a point 25 units ahead gets x = 0.25.
    const float invFar = 1.0f / m_FarClipPlane;
    out.distanceMatrix = Multiply(Multiply(DepthToX(), ScaleMatrix(invFar, invFar, invFar)), view);
    // The translation is applied before the scale, so depth becomes (z - near) / (far - near).
    // With near 0.1 and far 100, a depth of 50.05 gives 49.95 / 99.9 = 0.5.
    const float range = 1.0f / (m_FarClipPlane - m_NearClipPlane);
    out.clipMatrix = Multiply(Multiply(Multiply(DepthToX(), ScaleMatrix(range, range, range)),
                                       TranslationMatrix(-m_NearClipPlane, -m_NearClipPlane, -m_NearClipPlane)),
                              view);
    out.frustumMatrix = Multiply(Multiply(projection, flip), view);

    out.material = material;
    out.shader = material != nullptr ? material->ShaderOrDefault() : nullptr;
    const Tintscript::CompiledShader* compiled = out.shader != nullptr ? out.shader->GetCompiledShader() : nullptr;
    // Passes come from the first sub-shader. A count of 0, when there is no compiled shader or
    // sub-shader, makes the pass loop in Render draw nothing.
    out.passCount = compiled != nullptr && compiled->GetSubShaderCount() > 0
                        ? compiled->GetSubShader(0).GetPassCount()
                        : 0;
    return out;
}

// ---- Drawing ----

void Projector::RenderRenderable(int)
{
    CameraRegistry* registry = CurrentCameraRegistry();
    Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    // Cull results belong to the camera currently rendering; without a registry, a current camera
    // or results there is nothing to project onto.
    const CullResults* results = camera != nullptr ? camera->GetRenderLoop().GetCullResults() : nullptr;
    if (results != nullptr)
        Render(*results, *camera);
}

void Projector::Render(const CullResults& results, const Camera& camera)
{
    Material* material = m_Material.Resolve();
    GfxDevice* device = CurrentGfxDevice();
    if (material == nullptr || results.replacementShader != nullptr || device == nullptr)
        return;
    const GameObject* go = GetGameObjectPtr();
    // Masking with 31 keeps the shift below within 32 bits. A projector without a game object
    // counts as layer 0.
    const uint32_t layer = go != nullptr ? go->GetLayer() & 31u : 0u;
    if ((camera.GetCullingMask() & (1u << layer)) == 0)
        return;

    // These are copies, taken after the early returns, so each path that reaches the loop also
    // reaches the restore at the end.
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const ProjectorMatrices matrices = ComputeMatrices(material);
    Plane planes[6];
    // The matrix starts from world space, so the planes are in world space too and can be compared
    // directly with each node's world bounds.
    ExtractFrustumPlanes(matrices.frustumMatrix, planes);
    const ProjectorParams& params = Params();

    for (const VisibleNode& node : results.nodes) {
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr || !IntersectAABBFrustum(node.transformInfo.worldAABB, planes))
            continue;
        // Bit n stands for layer n: a renderer on layer 4 is skipped when bit 0x10 is set.
        if ((m_IgnoreLayers.m_Bits & (1u << (static_cast<uint32_t>(renderer->GetLayer()) & 31u))) != 0)
            continue;
        const TransformInfo& info = renderer->GetTransformInfo();
        // The object's world matrix is the rightmost factor, so the shader can go from
        // object-space vertices to projector coordinates in one multiplication. These values
        // differ per renderer and must be in place before its draws.
        SetBuiltinMatrix(*device, params.texture, Multiply(matrices.textureMatrix, info.worldMatrix));
        SetBuiltinMatrix(*device, params.distance, Multiply(matrices.distanceMatrix, info.worldMatrix));
        SetBuiltinMatrix(*device, params.clip, Multiply(matrices.clipMatrix, info.worldMatrix));
        device->SetWorldMatrixAndType(info.worldMatrix, static_cast<TransformType>(info.transformType));
        const int slots = renderer->GetMaterialCount();
        for (int pass = 0; pass < matrices.passCount; ++pass) {
            // The projector's pass is applied once and then serves each slot of this renderer. A
            // null result means the pass supplies no channels to draw with, so the next pass is
            // tried.
            const ChannelAssigns* channels = material->ApplyPassWithShader(pass, matrices.shader, 0);
            if (channels == nullptr)
                continue;
            for (int slot = 0; slot < slots; ++slot) {
                // The slot's own material only decides whether it is skipped; the draw itself uses
                // the projector's pass.
                if (!IgnoresProjectors(*renderer, slot))
                    renderer->Draw(renderer->GetSubsetIndex(slot), *channels);
            }
        }
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

void DeclareProjectorClass()
{
    // The base class is declared before the record that names it as parent.
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::Projector, ClassIDs::Behaviour, "Projector", sizeof(Projector),
                           &ProduceObject<Projector>, false, ComponentCallbackTraitsOf<Projector>());
}
