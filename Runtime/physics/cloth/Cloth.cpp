/*
 * Turns a mesh into kit cloth buffers, keeps the kit cloth in step with the stored settings and
 * maps simulated vertices back to drawable ones. SetupMeshData welds the mesh and sizes the
 * buffers, FillClothDescriptor points the kit at them, and UpdateRenderData carries vertices added
 * by tearing into the render arrays. The kit works on vectors owned here, so their storage must
 * not move while m_Cloth lives. Setters mark m_ParametersChanged when a value differs, and
 * FixedUpdate turns that into a wake. Sleeping follows m_SuspendCount, which counts the reasons to
 * stand still.
 */
#include "Runtime/physics/cloth/Cloth.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Platform/PhysicsKit/NxCloth.h"
#include "Platform/PhysicsKit/NxClothDesc.h"
#include "Platform/PhysicsKit/NxClothMeshDesc.h"
#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxTriangleMeshDesc.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/objects/EngineHookList.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/MemoryStream.h"
#include "Runtime/physics/MeshCooking.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

const char* const kAtLeastZero = "value must be greater than or equal to 0";
const char* const kAtMostOne = "value must be smaller than or equal to 1";
const char* const kAboveZero = "value must be greater than 0";

// The shared cloth random generator (128-bit xorshift).
struct ClothRandomState {
    // The four words must not all be zero, because a xorshift generator would then return zero for
    // good.
    uint32_t x, y, z, w;
};
// ReseedClothRandom repeats these seeds, so the two places have to change together. All cloths
// draw from this one state, and the order of their updates decides who gets which number.
ClothRandomState s_ClothRandom{1u, 1812433254u, 1900727103u, 3690981084u};


bool IsFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

NxVec3 ToKit(const Vector3f& v) { return {v.x, v.y, v.z}; }

// Colours are the fallback branch: a type other than Vector2f or Vector4f is read through the
// colour accessor.
template <class T>
StrideIterator<T> ChannelStart(const VertexData& data, int channel)
{
    if constexpr (std::is_same_v<T, Vector2f>)
        return data.Vector2Channel(channel);
    else if constexpr (std::is_same_v<T, Vector4f>)
        return data.Vector4Channel(channel);
    else
        return data.ColorChannel(channel);
}

// The channel's first count values into out (sized to capacity); out stays
// empty when the mesh lacks the channel or stores it otherwise.
template <class T>
void CopyChannel(const VertexData& data, int channel, uint8_t format, uint8_t dimension, std::vector<T>& out,
                 uint32_t count, size_t capacity)
{
    const ChannelInfo& info = data.GetChannel(channel);
    // Clearing before the checks keeps values of an earlier mesh from surviving when this one
    // lacks the channel.
    out.clear();
    if (data.GetDataPtr() == nullptr || info.dimension != dimension || info.format != format)
        return;
    // The entries past count are spare room for vertices that tearing adds; CopyRenderAttributes
    // fills them later. The count must not exceed the capacity.
    out.resize(capacity);
    StrideIterator<T> it = ChannelStart<T>(data, channel);
    for (uint32_t i = 0; i < count; ++i, ++it)
        out[i] = *it;
}

}  // namespace

float Cloth::AtLeastZero(float value)
{
    if (value < 0.0f) {
        ErrorString(kAtLeastZero);
        return 0.0f;
    }
    return value;
}

float Cloth::ZeroToOne(float value)
{
    // The two limits are tested in turn, so one bad value logs one error: 1.5 becomes 1 here, and
    // -0.5 goes on to AtLeastZero and becomes 0.
    if (value > 1.0f) {
        ErrorString(kAtMostOne);
        return 1.0f;
    }
    return AtLeastZero(value);
}

float Cloth::AboveZero(float value)
{
    // The negated comparison also catches NaN, which a test for value <= 0 would let through.
    if (!(value > 0.0f)) {
        ErrorString(kAboveZero);
        return 0.0f;
    }
    return value;
}

void ReseedClothRandom() { s_ClothRandom = {1u, 1812433254u, 1900727103u, 3690981084u}; }

uint32_t NextClothRandom()
{
    ClothRandomState& s = s_ClothRandom;
    // From the seeds above, the first call gets t = 1 ^ 2048 = 2049, and t >> 8 adds 8 below.
    const uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    // The right-hand side still reads the old w; it has already been copied to z, so overwriting
    // it here loses nothing.
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

Cloth::Cloth(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Cloth::~Cloth()
{
    // The kit cloth holds pointers into this object's vectors and the object itself as userData,
    // so it has to go before the members are destroyed.
    Release();
    m_FixedNode.Unlink();
}

void Cloth::Reset()
{
    // Only the fields are written; a live cloth takes them when OnAwake runs the setters.
    Behaviour::Reset();
    m_BendingStiffness = 0.0f;
    m_StretchingStiffness = 1.0f;
    m_Damping = 0.0f;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = m_RandomAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
}

// ---- Serialization ----

template <class TransferT>
void Cloth::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_SelfCollision, "m_SelfCollision");
    // The two flags before this leave the stream off a four-byte boundary, and the vectors after
    // it start on one.
    transfer.AlignTo4();
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration");
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration");
}

void Cloth::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Cloth::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void Cloth::TransferReferences(ReferenceRemapTransfer& transfer) { Behaviour::TransferReferences(transfer); }

void Cloth::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Life cycle ----

void Cloth::OnAwake(int32_t mode)
{
    // Loaded fields have bypassed the setters, so each is passed through its own again to be
    // clamped and handed to the kit. The accelerations are missing here because FixedUpdate sends
    // them on each step.
    if (m_Cloth != nullptr) {
        SetThickness(m_Thickness);
        SetBendingStiffness(m_BendingStiffness);
        SetStretchingStiffness(m_StretchingStiffness);
        SetDamping(m_Damping);
        SetUseGravity(m_UseGravity);
        SetSelfCollision(m_SelfCollision);
        if (!IsFinite(m_ExternalAcceleration) || !IsFinite(m_RandomAcceleration))
            m_ParametersChanged = true;
    }
    Behaviour::OnAwake(mode);
    GameObject* go = GetGameObjectPtr();
    // An inactive or missing game object must not keep a kit cloth. Otherwise an existing cloth is
    // only marked for waking, and a missing one is created.
    if (go == nullptr || !go->IsActiveInHierarchy())
        Release();
    else if (m_Cloth != nullptr)
        m_ParametersChanged = true;
    else
        Create();
    // This comes after creation so that a cloth made for a disabled or suspended component is put
    // to sleep at once.
    if (!GetEnabled() || m_SuspendCount != 0)
        Sleep();
}

void Cloth::Deactivate(int32_t mode)
{
    Behaviour::Deactivate(mode);
    Release();
}

void Cloth::Release()
{
    if (m_Cloth != nullptr) {
        // The mesh is reachable only through the cloth, so it is fetched before the cloth is
        // released. The cloth goes first because it still uses the mesh.
        NxClothMesh* mesh = m_Cloth->getClothMesh();
        m_Scene->releaseCloth(*m_Cloth);
        if (NxPhysicsSDK* sdk = GetPhysicsSDK())
            sdk->releaseClothMesh(*mesh);
        m_Cloth = nullptr;
        m_Scene = nullptr;
    }
    // The counts are cleared even without a cloth, since SetupMeshData takes m_ReportedVertexCount
    // into its capacity and a stale value would inflate the next buffers.
    m_SleptByComponent = false;
    m_VertexCount = m_ReportedVertexCount = m_RenderVertexCount = 0;
    m_IndexCount = m_ReportedIndexCount = m_RenderIndexCount = 0;
}

void Cloth::SetEnabled(bool enabled)
{
    // Returning on an unchanged state makes each real switch count once; a repeated disable would
    // otherwise need two enables to undo.
    if (enabled == GetEnabled())
        return;
    Behaviour::SetEnabled(enabled);
    // A cloth loaded disabled never counted that reason: enabling does not go below 0.
    m_SuspendCount = enabled ? std::max(0, m_SuspendCount - 1) : m_SuspendCount + 1;
    if (m_Cloth != nullptr) {
        if (m_SuspendCount != 0)
            Sleep();
        else
            Wake();
    }
}

void Cloth::AddSuspendReason(bool suspend)
{
    // Reasons add up: after two suspends one resume leaves the count at 1 and the cloth asleep,
    // and the second resume wakes it. Surplus resumes stop at 0.
    m_SuspendCount = suspend ? m_SuspendCount + 1 : std::max(0, m_SuspendCount - 1);
    if (m_Cloth != nullptr) {
        if (m_SuspendCount != 0)
            Sleep();
        else
            Wake();
    }
}

void Cloth::Sleep()
{
    // A cloth that the kit has already put to rest is not marked as slept by the component, so a
    // later Wake leaves it resting.
    if (m_Cloth == nullptr || m_Cloth->isSleeping())
        return;
    m_SleptByComponent = true;
    m_Cloth->putToSleep();
}

void Cloth::Wake()
{
    // Wake only undoes the component's own Sleep.
    if (!m_SleptByComponent)
        return;
    m_SleptByComponent = false;
    if (m_Cloth != nullptr)
        m_Cloth->wakeUp(kWakeCounter);
}

void Cloth::AddToManager() { FixedBehaviourManagerInstance().AddBehaviour(m_FixedNode, kExecutionOrder); }

void Cloth::RemoveFromManager() { m_FixedNode.Unlink(); }

// ---- Fixed update ----

void Cloth::FixedUpdate()
{
    if (m_Cloth != nullptr) {
        float axes[3];
        // Maps 23 random bits to a factor between about -1 and 1: 0 gives 1, 0x400000 gives 0 and
        // 0x7FFFFF gives about -1. Three numbers are drawn even when the random acceleration is
        // zero, so the settings do not change how far the shared sequence advances.
        for (float& axis : axes)
            axis = 1.0f - 2.0f * float(NextClothRandom() & 0x7FFFFF) * 1.192093e-7f;
        // With an external 2 and a random 3 on one axis, the result falls between about -1 and 5.
        const Vector3f acceleration(m_ExternalAcceleration.x + m_RandomAcceleration.x * axes[0],
                                    m_ExternalAcceleration.y + m_RandomAcceleration.y * axes[1],
                                    m_ExternalAcceleration.z + m_RandomAcceleration.z * axes[2]);
        // The kit refuses what is not finite; such a cloth is only woken.
        if (IsFinite(acceleration))
            m_Cloth->setExternalAcceleration(ToKit(acceleration));
        // A changed setting has to reach a cloth the kit let fall asleep, but it must not end a
        // sleep that the component asked for.
        if (m_ParametersChanged && !m_SleptByComponent)
            m_Cloth->wakeUp(kWakeCounter);
    }
    m_ParametersChanged = false;
}

// ---- Parameters ----

void Cloth::SetClothFlag(uint32_t flag, bool value)
{
    if (m_Cloth == nullptr)
        return;
    // The current flags are read back first so that only the one bit changes.
    const uint32_t flags = m_Cloth->getFlags();
    m_Cloth->setFlags(value ? flags | flag : flags & ~flag);
}

void Cloth::SetBendingStiffness(float value)
{
    // Limiting comes before the comparison, so an out-of-range value that ends at the stored one
    // does not count as a change.
    value = ZeroToOne(value);
    if (value != m_BendingStiffness)
        m_ParametersChanged = true;
    m_BendingStiffness = value;
    if (m_Cloth == nullptr)
        return;
    // Zero is not handed over as a stiffness; the feature is switched off through its flag
    // instead. Going from 0.3 to 0 leaves 0.3 in the kit with bending disabled. SetDamping works
    // the same way.
    if (value > 0.0f)
        m_Cloth->setBendingStiffness(value);
    SetClothFlag(NxClothBending, value > 0.0f);
}

void Cloth::SetStretchingStiffness(float value)
{
    // Picking the check by the upper limit logs at most one error: 1.4 goes to ZeroToOne and
    // becomes 1, everything else to AboveZero.
    value = value > 1.0f ? ZeroToOne(value) : AboveZero(value);
    if (value != m_StretchingStiffness)
        m_ParametersChanged = true;
    m_StretchingStiffness = value;
    if (m_Cloth != nullptr)
        m_Cloth->setStretchingStiffness(value);
}

void Cloth::SetDamping(float value)
{
    value = ZeroToOne(value);
    if (value != m_Damping)
        m_ParametersChanged = true;
    m_Damping = value;
    if (m_Cloth == nullptr)
        return;
    if (value > 0.0f)
        m_Cloth->setDampingCoefficient(value);
    SetClothFlag(NxClothDamping, value > 0.0f);
}

void Cloth::SetThickness(float value)
{
    value = AboveZero(value);
    if (value != m_Thickness)
        m_ParametersChanged = true;
    m_Thickness = value;
    if (m_Cloth != nullptr) {
        // One field drives both thicknesses, as it does in FillClothDescriptor.
        m_Cloth->setThickness(value);
        m_Cloth->setSelfCollisionThickness(value);
    }
}

void Cloth::SetUseGravity(bool value)
{
    if (value != m_UseGravity)
        m_ParametersChanged = true;
    m_UseGravity = value;
    SetClothFlag(NxClothGravity, value);
}

void Cloth::SetSelfCollision(bool value)
{
    if (value != m_SelfCollision)
        m_ParametersChanged = true;
    m_SelfCollision = value;
    SetClothFlag(NxClothSelfCollision, value);
}

void Cloth::SetExternalAcceleration(const Vector3f& value)
{
    // The value is only stored, because FixedUpdate reads it on each step; the mark is what wakes
    // a resting cloth to feel it.
    if (!(value == m_ExternalAcceleration))
        m_ParametersChanged = true;
    m_ExternalAcceleration = value;
}

void Cloth::SetRandomAcceleration(const Vector3f& value)
{
    if (!(value == m_RandomAcceleration))
        m_ParametersChanged = true;
    m_RandomAcceleration = value;
}

// ---- Mesh data ----

bool Cloth::SetupMeshData(bool transformToWorld, bool skinned, int growth)
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh == nullptr)
        return false;
    LabeledArray<Vector3f> welded{LabelAllocator<Vector3f>(MemoryLabel::TempAlloc)};
    LabeledArray<uint16_t> indices{LabelAllocator<uint16_t>(MemoryLabel::TempAlloc)};
    LabeledArray<uint16_t> remap{LabelAllocator<uint16_t>(MemoryLabel::TempAlloc)};
    // Nothing in the component has changed up to here, so a failure leaves the old buffers and
    // counts as they were.
    if (!GetCollisionData(*mesh, welded, indices, remap))
        return false;
    m_VertexCount = static_cast<uint32_t>(welded.size());
    m_IndexCount = static_cast<uint32_t>(indices.size());
    const uint32_t meshVertices = mesh->GetVertexCount();
    const VertexData& data = mesh->GetVertexData();

    // Duplicated vertices that draw the same render from the simulated
    // buffers. That needs the welded vertices to be the mesh's first ones.
    m_RenderMap.assign(remap.begin(), remap.end());
    bool separate = true;
    // A skinned cloth skips this test and keeps its render map.
    if (!skinned) {
        std::vector<Vector2f> uv0(meshVertices), uv1(meshVertices);
        const bool hasUV0 = mesh->GetUV(0, uv0.data()), hasUV1 = mesh->GetUV(1, uv1.data());
        std::vector<ColorRGBA32> colors;
        CopyChannel(data, kChannelColor, kChannelFormatColor, 4, colors, meshVertices, meshVertices);
        bool same = true;
        for (uint32_t i = 0; i < m_VertexCount && same; ++i)
            same = remap[i] == i;
        // A vertex past the welded ones is a duplicate of remap[i]. With four welded vertices and
        // remap[4] = 1, vertex 4 must match vertex 1 in both UV sets and in colour, as far as the
        // mesh has them; one difference makes separate render buffers necessary.
        for (uint32_t i = m_VertexCount; i < meshVertices && same; ++i) {
            const uint32_t j = remap[i];
            same = (!hasUV0 || uv0[i] == uv0[j]) && (!hasUV1 || uv1[i] == uv1[j]) &&
                   (colors.empty() || colors[i] == colors[j]);
        }
        if (same) {
            // The empty map is the signal for the other methods that render and simulated vertices
            // have the same numbers.
            m_RenderMap.clear();
            separate = false;
        }
    }

    // A growth of 2 doubles the room: 100 welded vertices get 200 slots, and the upper half waits
    // for vertices split off by tearing.
    const size_t capacity = std::max({size_t(m_VertexCount), size_t(m_ReportedVertexCount), size_t(growth) * m_VertexCount});
    m_Positions.assign(capacity, Vector3f(0.0f, 0.0f, 0.0f));
    std::copy(welded.begin(), welded.end(), m_Positions.begin());
    m_Normals.assign(capacity, Vector3f(0.0f, 0.0f, 0.0f));
    m_Indices.assign(size_t(growth) * m_IndexCount, 0);
    std::copy(indices.begin(), indices.end(), m_Indices.begin());
    // Parent indices tell which vertex a torn one came from. FillClothDescriptor offers them to
    // the kit only when this array is not empty.
    if (growth == 2)
        m_ParentIndices.assign(capacity, 0);
    else
        m_ParentIndices.clear();

    size_t renderCapacity = capacity;
    if (!separate || skinned) {
        m_RenderPositions.clear();
        m_RenderNormals.clear();
        m_RenderIndices.clear();
        m_RenderVertexCount = m_VertexCount;
        m_RenderIndexCount = m_IndexCount;
    } else {
        std::vector<uint32_t> triangles;
        mesh->GetAllTriangles(triangles);
        m_RenderIndices.assign(triangles.begin(), triangles.end());
        // The count is taken before the resize below, so it covers the real triangles and not the
        // zero padding for growth.
        m_RenderIndexCount = static_cast<uint32_t>(m_RenderIndices.size());
        m_RenderIndices.resize(m_RenderIndices.size() + size_t(growth - 1) * m_IndexCount, 0);
        // Tearing adds simulated vertices, so the spare room follows the welded count: a cube with
        // 24 mesh vertices welded to 8 gets 24 + 8 = 32 at a growth of 2.
        renderCapacity = meshVertices + size_t(growth - 1) * m_VertexCount;
        m_RenderPositions.assign(renderCapacity, Vector3f(0.0f, 0.0f, 0.0f));
        m_RenderNormals.assign(renderCapacity, Vector3f(0.0f, 0.0f, 0.0f));
        m_RenderVertexCount = meshVertices;
    }

    if (data.HasChannel(kChannelNormal) && data.GetChannel(kChannelNormal).format == kChannelFormatFloat) {
        StrideIterator<Vector3f> it = data.Vector3Channel(kChannelNormal);
        for (uint32_t i = 0; i < meshVertices; ++i, ++it)
            m_Normals[m_RenderMap.empty() ? i : m_RenderMap[i]] = *it;
    } else {
        // Missing normals only warn; setup goes on with the zero vectors assigned above.
        WarningString("Cloth simulation requires normals!");
    }

    if (!skinned) {
        // The attributes are stored per render vertex, so without separate buffers only the welded
        // vertices are needed.
        const uint32_t drawn = separate ? meshVertices : m_VertexCount;
        CopyChannel(data, kChannelUV, kChannelFormatFloat, 2, m_UV0, drawn, renderCapacity);
        CopyChannel(data, kChannelUV2, kChannelFormatFloat, 2, m_UV1, drawn, renderCapacity);
        CopyChannel(data, kChannelColor, kChannelFormatColor, 4, m_Colors, drawn, renderCapacity);
        CopyChannel(data, kChannelTangent, kChannelFormatFloat, 4, m_Tangents, drawn, renderCapacity);
    } else {
        m_UV0.clear(), m_UV1.clear(), m_Colors.clear(), m_Tangents.clear();
    }

    if (transformToWorld) {
        Transform* transform = GetGameObject().GetTransform();
        const Matrix4x4f matrix = transform->GetLocalToWorldMatrix();
        // Only the filled part is transformed; the spare slots hold no vertices yet.
        for (uint32_t i = 0; i < m_VertexCount; ++i) {
            m_Positions[i] = matrix.MultiplyPoint3(m_Positions[i]);
            const Vector3f n = matrix.MultiplyVector3(m_Normals[i]);
            // A scale in the matrix changes the length, so the normal is brought back to 1.
            // Near-zero results, such as those of missing normals, become zero instead of being
            // divided by almost nothing.
            const float length = Magnitude(n);
            m_Normals[i] = length > 1e-5f ? n / length : Vector3f(0.0f, 0.0f, 0.0f);
        }
        for (Vector4f& tangent : m_Tangents) {
            const Vector3f t = matrix.MultiplyVector3(Vector3f(tangent.x, tangent.y, tangent.z));
            const float length = Magnitude(t);
            const Vector3f unit = length > 1e-5f ? t / length : Vector3f(0.0f, 0.0f, 0.0f);
            // Only the direction is transformed; w is carried over as it was.
            tangent = Vector4f(unit.x, unit.y, unit.z, tangent.w);
        }
        // Starting the reported count at the real one keeps UpdateRenderData from seeing growth
        // before the kit reports any.
        m_ReportedVertexCount = m_VertexCount;
    }
    return true;
}

NxClothMesh* Cloth::CookClothMesh(bool tearable)
{
    NxClothMeshDesc desc;
    desc.numVertices = m_VertexCount;
    // Three indices make a triangle, so 36 indices give 12. The strides below are three floats (12
    // bytes) and three 16-bit indices (6 bytes).
    desc.numTriangles = m_IndexCount / 3;
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 6;
    desc.points = m_Positions.data();
    desc.triangles = m_Indices.data();
    desc.flags = NxMesh16BitIndices | (tearable ? uint32_t(NxClothMeshTearable) : 0u);
    MemoryStream stream(nullptr, 0);
    NxClothMesh* mesh = nullptr;
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    // Cooking writes into a memory stream, and a second stream over the same bytes feeds the SDK.
    // The first must outlive the creation call because the reader uses its data.
    if (sdk != nullptr && NxCookClothMesh(desc, stream)) {
        MemoryStream reader(const_cast<uint8_t*>(stream.GetData()), stream.GetWriteLength());
        mesh = sdk->createClothMesh(reader);
    }
    // One message covers a missing SDK, failed cooking and a failed creation; the caller gets null
    // in each case.
    if (mesh == nullptr)
        ErrorString("Failed cooking cloth");
    return mesh;
}

void Cloth::FillClothDescriptor(NxClothDesc& desc, bool tearable)
{
    // These are raw pointers into the component's vectors. Resizing or reassigning one of them
    // while the cloth exists would leave the kit with dangling pointers.
    NxMeshData& data = desc.meshData;
    data.verticesPosBegin = m_Positions.data();
    data.verticesPosByteStride = 12;
    // The limit is the whole buffer, spare slots included, while the used size comes back through
    // m_ReportedVertexCount. Comparing that with m_VertexCount is how UpdateRenderData notices
    // tearing.
    data.maxVertices = static_cast<uint32_t>(m_Positions.size());
    data.numVerticesPtr = &m_ReportedVertexCount;
    if (!m_Normals.empty()) {
        data.verticesNormalBegin = m_Normals.data();
        data.verticesNormalByteStride = 12;
    }
    data.indicesBegin = m_Indices.data();
    data.indicesByteStride = 2;
    data.maxIndices = static_cast<uint32_t>(m_Indices.size());
    data.numIndicesPtr = &m_ReportedIndexCount;
    if (!m_ParentIndices.empty()) {
        data.parentIndicesBegin = m_ParentIndices.data();
        data.parentIndicesByteStride = 2;
        data.maxParentIndices = static_cast<uint32_t>(m_ParentIndices.size());
        data.numParentIndicesPtr = &m_ReportedParentIndexCount;
    }
    data.flags = NxMeshData16BitIndices;
    desc.collisionGroup = static_cast<uint16_t>(GetGameObject().GetLayer());
    // This is null after failed cooking, and the remaining fields are filled all the same.
    desc.clothMesh = CookClothMesh(tearable);
    desc.bendingStiffness = m_BendingStiffness;
    desc.stretchingStiffness = m_StretchingStiffness;
    desc.dampingCoefficient = m_Damping;
    desc.thickness = desc.selfCollisionThickness = m_Thickness;
    desc.userData = this;
    // Each bit is set or cleared explicitly, so the descriptor's default flags cannot show
    // through. The conditions match those in the setters.
    auto flag = [&](uint32_t bit, bool on) { desc.flags = on ? desc.flags | bit : desc.flags & ~bit; };
    flag(NxClothBending, m_BendingStiffness > 0.0f);
    flag(NxClothDamping, m_Damping > 0.0f);
    flag(NxClothGravity, m_UseGravity);
    flag(NxClothSelfCollision, m_SelfCollision);
}

// ---- Render data ----

uint16_t Cloth::RenderVertexOf(uint32_t vertex, uint32_t oldVertexCount, uint32_t oldMapSize)
{
    // New vertices are appended to the render map in order, so their place can be computed: with 8
    // old vertices and a map of 24, vertex 9 is render vertex 25.
    if (vertex >= oldVertexCount)
        return static_cast<uint16_t>(oldMapSize + (vertex - oldVertexCount));
    // Several render vertices can share an old simulated one; the first match is taken, and 0 when
    // there is none.
    auto it = std::find(m_RenderMap.begin(), m_RenderMap.end(), static_cast<uint16_t>(vertex));
    return it != m_RenderMap.end() ? static_cast<uint16_t>(it - m_RenderMap.begin()) : 0;
}

void Cloth::CopyRenderAttributes(uint32_t from, uint32_t to)
{
    auto copy = [&](auto& values) {
        // Attributes the mesh lacks are empty arrays, and this test skips them.
        if (from < values.size() && to < values.size())
            values[to] = values[from];
    };
    copy(m_UV0);
    copy(m_UV1);
    copy(m_Colors);
    copy(m_Tangents);
}

void Cloth::UpdateRenderData()
{
    // Both sizes are kept from before the update, because the loop lengthens the map and
    // m_VertexCount is overwritten while RenderVertexOf still counts from the old values.
    const uint32_t oldVertexCount = m_VertexCount;
    const uint32_t oldMapSize = static_cast<uint32_t>(m_RenderMap.size());
    if (m_ReportedVertexCount > m_VertexCount) {
        const uint32_t added = m_ReportedVertexCount - m_VertexCount;
        const uint32_t start = m_RenderMap.empty() ? oldVertexCount : oldMapSize;
        for (uint32_t k = 0; k < added; ++k) {
            const uint32_t vertex = oldVertexCount + k;
            if (!m_RenderMap.empty())
                m_RenderMap.push_back(static_cast<uint16_t>(vertex));
            // Beyond the parent array a vertex counts as its own parent, and the copy below then
            // changes nothing.
            const uint32_t parent = vertex < m_ParentIndices.size() ? m_ParentIndices[vertex] : vertex;
            const uint32_t source = m_RenderMap.empty() ? parent : RenderVertexOf(parent, oldVertexCount, oldMapSize);
            CopyRenderAttributes(source, start + k);
        }
        m_VertexCount = m_ReportedVertexCount;
        m_RenderVertexCount += added;
    }
    // Without a map the renderer uses the simulated buffers themselves, so only the counts have to
    // follow.
    if (m_RenderMap.empty()) {
        if (m_ReportedIndexCount > m_IndexCount)
            m_IndexCount = m_RenderIndexCount = m_ReportedIndexCount;
        return;
    }
    if (m_RenderPositions.size() < m_RenderMap.size()) {
        m_RenderPositions.resize(m_RenderMap.size());
        m_RenderNormals.resize(m_RenderMap.size());
    }
    // Spreads each simulated vertex over all render vertices that stand for it, so duplicates
    // along a UV seam stay together.
    for (size_t r = 0; r < m_RenderMap.size(); ++r) {
        m_RenderPositions[r] = m_Positions[m_RenderMap[r]];
        m_RenderNormals[r] = m_Normals[m_RenderMap[r]];
    }
    // Tearing rewrites triangles to name the vertices it split off: each
    // render index follows its simulated index onto the matching render vertex.
    const uint32_t kept = std::min(m_IndexCount, m_RenderIndexCount);
    // Entry j names the same triangle corner in both arrays. A render index that still maps to its
    // simulated vertex is left alone, which keeps the right duplicate with its own UVs; a lookup
    // could return another one.
    for (uint32_t j = 0; j < kept; ++j)
        if (m_RenderMap[m_RenderIndices[j]] != m_Indices[j])
            m_RenderIndices[j] = RenderVertexOf(m_Indices[j], oldVertexCount, oldMapSize);
    // The kit's count is capped at the buffer's size so that the loop below cannot read past
    // m_Indices.
    const uint32_t reported = std::min<uint32_t>(m_ReportedIndexCount, static_cast<uint32_t>(m_Indices.size()));
    for (uint32_t j = m_IndexCount; j < reported; ++j) {
        // Padding from SetupMeshData is used up first; the array grows only after that.
        if (m_RenderIndexCount >= m_RenderIndices.size())
            m_RenderIndices.push_back(0);
        m_RenderIndices[m_RenderIndexCount++] = RenderVertexOf(m_Indices[j], oldVertexCount, oldMapSize);
    }
    // The maximum keeps the count from shrinking when the kit reports fewer indices than before.
    m_IndexCount = std::max(m_IndexCount, reported);
}

void Cloth::ExtendColors(uint32_t count)
{
    // Existing colours stay, and only the added entries become opaque white.
    if (m_Colors.size() < count)
        m_Colors.resize(count, ColorRGBA32(0xFFFFFFFFu));
}

// ---- Class ----

void DeclareClothClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    // The class is registered with ProduceNothing as its factory, so this record creates no plain
    // Cloth object.
    Object::AddClassRecord(ClassIDs::Cloth, ClassIDs::Behaviour, "Cloth", sizeof(Cloth), &ProduceNothing, true);
}

void InitializeClothClass()
{
    // Removing first keeps a repeated initialisation from registering the callback twice.
    // Reseeding at each level load makes the random sequence start from the same point.
    GetEngineHookLists()[kHookLevelLoaded].Remove(&ReseedClothRandom);
    GetEngineHookLists()[kHookLevelLoaded].Add(&ReseedClothRandom);
}

void CleanupClothClass() { GetEngineHookLists()[kHookLevelLoaded].Remove(&ReseedClothRandom); }
