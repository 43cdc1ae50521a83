/*
 * Drives a kit cloth with the output of a skinned mesh renderer and writes the simulated shape
 * back into the same buffers. SetInput copies the skinned vertices into per-cloth-vertex targets
 * and remembers the buffers and the root rotation; WriteResults later uses both to return the
 * result. LateUpdate feeds in acceleration derived from the root's motion and advances a fade that
 * scales how far vertices may leave their targets. Create, Release and SetEnabled keep the
 * renderer's pointer to this cloth in step, and the render map links mesh vertices to cloth
 * vertices throughout.
 */
#include "Runtime/physics/cloth/SkinnedCloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/PhysicsKit/NxCloth.h"
#include "Platform/PhysicsKit/NxClothDesc.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/bindings/RandomGenerator.h"

namespace {

// The stride is in bytes, so with a stride of 24 element 2 starts at byte 48. Copying the bytes
// avoids any demand on the alignment or declared type of the interleaved buffer.
Vector3f ReadVector(const uint8_t* base, int32_t stride, uint32_t i)
{
    Vector3f v;
    std::memcpy(&v, base + size_t(i) * size_t(stride), sizeof(v));
    return v;
}

void WriteVector(uint8_t* base, int32_t stride, uint32_t i, const Vector3f& v)
{
    std::memcpy(base + size_t(i) * size_t(stride), &v, sizeof(v));
}

}  // namespace

SkinnedCloth::SkinnedCloth(MemoryLabel label, ObjectCreationMode mode) : Cloth(label, mode)
{
    m_InverseRoot.MakeIdentity();
}

SkinnedCloth::~SkinnedCloth()
{
    // The base version is called on purpose: this class's Release would also go through
    // m_Registered, which may point to a destroyed renderer.
    Cloth::Release();
    // The node is a member, so the list must not keep it once this object is gone.
    m_LateNode.Unlink();
}

ClassID SkinnedCloth::GetClassID() const { return ClassIDs::SkinnedCloth; }

void SkinnedCloth::Reset()
{
    Cloth::Reset();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
}

// ---- Serialization ----

template <class TransferT>
void SkinnedCloth::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    // These are the unfaded values; ApplyCoefficients scales a copy, so saving during a fade does
    // not store reduced distances.
    transfer.Transfer(m_Coefficients, "m_Coefficients");
}

void SkinnedCloth::TransferWrite(BinaryWriteTransfer& transfer)
{
    Cloth::TransferWrite(transfer);
    TransferFields(transfer);
}

void SkinnedCloth::TransferRead(BinaryReadTransfer& transfer)
{
    Cloth::TransferRead(transfer);
    TransferFields(transfer);
}

void SkinnedCloth::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Cloth::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- The renderer ----

SkinnedMeshRenderer* SkinnedCloth::Renderer() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr
               ? static_cast<SkinnedMeshRenderer*>(go->QueryComponentDerived(ClassIDs::SkinnedMeshRenderer))
               : nullptr;
}

Vector3f SkinnedCloth::RootPosition() const
{
    SkinnedMeshRenderer* renderer = Renderer();
    Transform* root = renderer != nullptr ? renderer->RootBoneOrTransform() : nullptr;
    // Without a renderer or root the origin is used, so motion tracking reads as standing still.
    return root != nullptr ? root->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void SkinnedCloth::RegisterWith(SkinnedMeshRenderer* renderer)
{
    if (renderer == nullptr)
        return;
    renderer->SetCloth(this);
    m_Registered = renderer;
}

void SkinnedCloth::Unregister()
{
    // Another cloth may have taken the renderer's single slot since, and its pointer must not be
    // cleared.
    if (m_Registered != nullptr && m_Registered->GetCloth() == this)
        m_Registered->SetCloth(nullptr);
    m_Registered = nullptr;
}

void SkinnedCloth::RestartTracking()
{
    // Starting from the present position with zero velocity keeps a jump made before this point
    // from showing up as a burst of acceleration in the next LateUpdate.
    m_LastRootPosition = RootPosition();
    m_LastRootVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}

// ---- Life cycle ----

void SkinnedCloth::Create()
{
    Release();
    SkinnedMeshRenderer* renderer = Renderer();
    Mesh* mesh = renderer != nullptr ? renderer->SharedMesh() : nullptr;
    if (mesh == nullptr)
        return;
    RestartTracking();
    RegisterWith(renderer);
    // Mesh and vertex count are noted before the steps that can fail. SetInput compares against
    // them, so a mesh that cannot become cloth is not tried again on every call.
    m_CreatedMesh = mesh;
    m_CreatedVertexCount = mesh->GetVertexCount();
    m_Mesh = PPtr<Mesh>(mesh);
    if (!SetupMeshData(false, true, 1))
        return;
    NxClothDesc desc;
    FillClothDescriptor(desc, false);
    if (desc.clothMesh == nullptr)
        return;
    desc.flags |= NxClothDisableCollision;
    PhysicsManager* manager = PhysicsManagerIfLoaded();
    m_Scene = manager != nullptr ? manager->ChooseClothScene() : nullptr;
    m_Cloth = m_Scene != nullptr ? m_Scene->createCloth(desc) : nullptr;
    if (m_Cloth == nullptr) {
        m_Scene = nullptr;
        GetPhysicsSDK()->releaseClothMesh(*desc.clothMesh);
    }
    // Runs even when no cloth was made; the coefficient list is then still sized to the vertex
    // count, and nothing is sent.
    ApplyCoefficients();
    // Buffers from an earlier input may not fit the new mesh. WriteResults does nothing until
    // SetInput supplies new ones.
    m_OutPositions = m_OutNormals = m_OutTangents = nullptr;
}

void SkinnedCloth::Release()
{
    Cloth::Release();
    m_OutPositions = m_OutNormals = m_OutTangents = nullptr;
    Unregister();
}

void SkinnedCloth::SetEnabled(bool enabled)
{
    // Returning on an unchanged state keeps a repeated enable from restarting the fade.
    if (enabled == GetEnabled())
        return;
    Cloth::SetEnabled(enabled);
    if (enabled) {
        m_Fade = 0.0f;
        m_FadeTarget = 1.0f;
        m_FadeTime = 0.1f;
        // Makes the next SetInput place the cloth on the skinned pose instead of resuming from
        // where it was when disabled.
        m_FirstInput = true;
        RegisterWith(Renderer());
        RestartTracking();
    } else {
        Unregister();
    }
}

void SkinnedCloth::AddToManager() { LateBehaviourManagerInstance().AddBehaviour(m_LateNode, kExecutionOrder); }

void SkinnedCloth::RemoveFromManager() { m_LateNode.Unlink(); }

// ---- Per frame ----

void SkinnedCloth::ApplyCoefficients()
{
    // Follows the cloth's vertex count: surplus entries are dropped and added ones get the
    // struct's defaults, such as a maximum distance of 0.05.
    m_Coefficients.resize(m_VertexCount);
    if (m_Cloth == nullptr || m_Coefficients.empty())
        return;
    static_assert(sizeof(ClothConstrainCoefficients) == sizeof(NxClothConstrainCoefficients));
    // The exact comparison works because the fade is clamped to its target and so lands on 1
    // precisely.
    if (m_Fade == 1.0f) {
        m_Cloth->setConstrainCoefficients(reinterpret_cast<const NxClothConstrainCoefficients*>(m_Coefficients.data()),
                                          sizeof(ClothConstrainCoefficients));
        return;
    }
    // Only the maximum distance is scaled: 0.05 at a fade of 0.25 becomes 0.0125, and at 0 the
    // vertices are held on their targets.
    std::vector<ClothConstrainCoefficients> faded = m_Coefficients;
    for (ClothConstrainCoefficients& c : faded)
        c.maxDistance *= m_Fade;
    m_Cloth->setConstrainCoefficients(reinterpret_cast<const NxClothConstrainCoefficients*>(faded.data()),
                                      sizeof(ClothConstrainCoefficients));
}

void SkinnedCloth::LateUpdate()
{
    const TimeManager& time = TimeManagerInstance();
    if (m_Cloth != nullptr) {
        RandomGenerator& random = EngineRandomGenerator();
        float u[3];
        // The low 23 bits divided by 2^23 give a number from 0 up to but not including 1, mapped
        // to the range above -1 up to 1. Bits of 0 give 1, and 4194304 gives 0. The three draws
        // advance the engine's shared generator.
        for (float& axis : u)
            axis = 1.0f - 2.0f * float(random.NextStep() & 0x7FFFFF) * (1.0f / 8388608.0f);
        Vector3f a(m_ExternalAcceleration.x + m_RandomAcceleration.x * u[0],
                   m_ExternalAcceleration.y + m_RandomAcceleration.y * u[1],
                   m_ExternalAcceleration.z + m_RandomAcceleration.z * u[2]);
        const Vector3f p = RootPosition();
        const float inverseDelta = time.GetInvDeltaTime();
        // This is the root's velocity reversed, like the wind the cloth feels. A root moving 0.1
        // along x in 0.02 s gives -5.
        const Vector3f v = (m_LastRootPosition - p) * inverseDelta;
        // Drag grows with the square of the speed: -5 * 5 * 0.5 adds -12.5.
        a = a + v * Magnitude(v) * m_WorldVelocityScale;
        // Inertia against a change of speed: coming from rest, (0 + 5) * 50 * 1 is subtracted,
        // giving -262.5 in total. At constant velocity this term is zero.
        a = a - (m_LastRootVelocity - v) * inverseDelta * m_WorldAccelerationScale;
        m_LastRootPosition = p;
        m_LastRootVelocity = v;
        // An overflowing or undefined result is not sent, so the kit keeps the last finite
        // acceleration.
        if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z))
            m_Cloth->setExternalAcceleration({a.x, a.y, a.z});
    }
    if (m_Fade != m_FadeTarget) {
        if (m_FadeTime == 0.0f) {
            m_Fade = m_FadeTarget;
        } else {
            // With 0.02 s frames and a fade time of 0.1 s each step is 0.2, so a full fade takes
            // about five frames.
            const float step = time.GetDeltaTime() / m_FadeTime;
            m_Fade = m_Fade < m_FadeTarget ? std::min(m_FadeTarget, m_Fade + step) : std::max(m_FadeTarget, m_Fade - step);
        }
    }
    ApplyCoefficients();
}

// ---- Exchange with the renderer and the cloth pass ----

void SkinnedCloth::SetInput(const Vector3f* positions, const Vector3f* normals, const float* tangents, int32_t stride)
{
    SkinnedMeshRenderer* renderer = Renderer();
    Mesh* mesh = renderer != nullptr ? renderer->SharedMesh() : nullptr;
    if (mesh != m_CreatedMesh || (mesh != nullptr && mesh->GetVertexCount() != m_CreatedVertexCount))
        Create();
    if (m_Cloth == nullptr || positions == nullptr)
        return;
    Transform* root = renderer->RootBoneOrTransform();
    const Quaternionf rotation = root != nullptr ? root->GetRotation() : Quaternionf();
    // For a unit quaternion the conjugate is the inverse. Only rotation is undone; the root's
    // position and scale play no part. Keeping the matrix lets WriteResults work without reading
    // the transform.
    QuaternionToMatrix4x4(Conjugate(rotation), m_InverseRoot);
    const auto* positionBytes = reinterpret_cast<const uint8_t*>(positions);
    const auto* normalBytes = reinterpret_cast<const uint8_t*>(normals);
    m_Targets.assign(m_VertexCount, Vector3f(0.0f, 0.0f, 0.0f));
    m_TargetNormals.assign(normals != nullptr ? m_VertexCount : 0, Vector3f(0.0f, 0.0f, 0.0f));
    const uint32_t meshVertices = static_cast<uint32_t>(m_RenderMap.size());
    for (uint32_t i = 0; i < meshVertices; ++i) {
        // Mesh vertices that share a cloth vertex write the same target and the last one stays:
        // with a map of 0, 1, 0, vertex 2 overrides vertex 0.
        m_Targets[m_RenderMap[i]] = ReadVector(positionBytes, stride, i);
        if (normals != nullptr)
            m_TargetNormals[m_RenderMap[i]] = ReadVector(normalBytes, stride, i);
    }
    // The flag is cleared only here, past the early return, so it waits until there is a cloth to
    // place.
    if (m_FirstInput) {
        m_FirstInput = false;
        m_Cloth->setPositions(m_Targets.data(), sizeof(Vector3f));
    }
    m_Cloth->setConstrainPositions(m_Targets.data(), sizeof(Vector3f));
    if (normals != nullptr)
        m_Cloth->setConstrainNormals(m_TargetNormals.data(), sizeof(Vector3f));
    // The input buffers double as output, hence the dropped const. The caller must keep them valid
    // and writable until WriteResults has run.
    m_OutPositions = const_cast<uint8_t*>(positionBytes);
    m_OutNormals = const_cast<uint8_t*>(normalBytes);
    m_OutTangents = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(tangents));
    m_OutStride = stride;
}

void SkinnedCloth::WriteResults()
{
    if (m_OutPositions == nullptr)
        return;
    // Rotates in place and once per cloth vertex, before the copies for shared mesh vertices are
    // made. Each call therefore needs newly simulated positions and normals, or they would be
    // rotated twice.
    for (uint32_t v = 0; v < m_VertexCount; ++v) {
        m_Positions[v] = m_InverseRoot.MultiplyVector3(m_Positions[v]);
        m_Normals[v] = m_InverseRoot.MultiplyVector3(m_Normals[v]);
    }
    const uint32_t meshVertices = static_cast<uint32_t>(m_RenderMap.size());
    for (uint32_t i = 0; i < meshVertices; ++i) {
        WriteVector(m_OutPositions, m_OutStride, i, m_Positions[m_RenderMap[i]]);
        if (m_OutNormals != nullptr)
            WriteVector(m_OutNormals, m_OutStride, i, m_Normals[m_RenderMap[i]]);
        // Tangents are not simulated: the skinned ones are read from the buffer, rotated and put
        // back, leaving whatever follows the vector in each element untouched.
        if (m_OutTangents != nullptr)
            WriteVector(m_OutTangents, m_OutStride, i,
                        m_InverseRoot.MultiplyVector3(ReadVector(m_OutTangents, m_OutStride, i)));
    }
}

// ---- Class ----

void DeclareSkinnedClothClass()
{
    Object::DeclareBaseClass(ClassIDs::Cloth);
    Object::AddClassRecord(ClassIDs::SkinnedCloth, ClassIDs::Cloth, "SkinnedCloth", sizeof(SkinnedCloth),
                           &ProduceObject<SkinnedCloth>, false, ComponentCallbackTraitsOf<SkinnedCloth>());
}
