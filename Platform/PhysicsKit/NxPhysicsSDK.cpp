/*
 * Creates the single SDK object and owns what is made through it: scenes, skeletons, meshes and
 * height fields, with one list of raw pointers for each kind. The create methods check or read
 * their input and add the result to its list; bad input is reported and gives null. The release
 * methods find the object by address, so one from elsewhere is reported and left alone, and meshes
 * and fields must also have a reference count of zero. Destruction starts with the scenes, whose
 * shapes refer to the rest.
 */
#include "Platform/PhysicsKit/NxPhysicsSDK.h"

#include "Platform/PhysicsKit/NxClothMesh.h"

#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxConvexMesh.h"
#include "Platform/PhysicsKit/NxHeightField.h"
#include "Platform/PhysicsKit/NxTriangleMesh.h"
#include "Platform/PhysicsKit/NxUserOutputStream.h"

namespace {

// True from a successful creation until the release. Being atomic, it lets only one of two
// simultaneous creations succeed.
std::atomic<bool> s_SDKExists{false};

}  // namespace

NxPhysicsSDK* NxCreatePhysicsSDK(uint32_t version, NxUserAllocator* allocator, NxUserOutputStream* stream,
                                 const NxPhysicsSDKDesc& desc, int* errorCode)
{
    int error = NxSDKCreateNoError;
    // The version is tested first, so a wrong one never reaches the exchange and leaves the flag
    // as it was. An exchange that finds the flag already true changes nothing either.
    if (version != kNxPhysicsSDKVersion)
        error = NxSDKCreateWrongVersion;
    else if (s_SDKExists.exchange(true))
        error = NxSDKCreateAlreadyExists;
    // Written on success too, so the caller can rely on the value either way.
    if (errorCode != nullptr)
        *errorCode = error;
    if (error != NxSDKCreateNoError)
        return nullptr;
    // Installed before the SDK object is made and taken out only after it is deleted, so the same
    // allocator is in place for the object's whole life.
    kit_memory::SetAllocator(allocator);
    // A body at rest falls asleep once its wake-up counter runs out.
    gDeactivationTime = kNxDefaultWakeUpCounter;
    return new NxPhysicsSDK(allocator, stream, desc);
}

void NxReleasePhysicsSDK(NxPhysicsSDK* sdk)
{
    if (sdk == nullptr)
        return;
    delete sdk;
    kit_memory::SetAllocator(nullptr);
    // Cleared last: an SDK created earlier than this could have its new allocator reset by the
    // line above.
    s_SDKExists.store(false);
}

NxPhysicsSDK::NxPhysicsSDK(NxUserAllocator* allocator, NxUserOutputStream* stream, const NxPhysicsSDKDesc& desc)
    : m_Allocator(allocator), m_Stream(stream), m_Desc(desc)
{
    // Starting values, which setParameter can replace. The sleep thresholds are stored squared:
    // 0.15 becomes 0.0225 and 0.14 becomes 0.0196.
    m_Parameters[NxSkinWidth] = 0.025f;
    m_Parameters[NxDefaultSleepLinearVelocitySq] = 0.15f * 0.15f;
    m_Parameters[NxDefaultSleepAngularVelocitySq] = 0.14f * 0.14f;
    m_Parameters[NxBounceThreshold] = -2.0f;
    m_Parameters[NxMaxAngularVelocity] = 7.0f;
}

NxPhysicsSDK::~NxPhysicsSDK()
{
    // releaseScene erases from m_Scenes, so the loop takes the last scene until none is left
    // instead of iterating over a changing list.
    while (!m_Scenes.empty())
        releaseScene(*m_Scenes.back());
    // With the scenes gone, the remaining objects are deleted directly, without the reference
    // count test that Release makes.
    for (NxCCDSkeleton* skeleton : m_Skeletons)
        delete skeleton;
    for (NxTriangleMesh* mesh : m_TriangleMeshes)
        delete mesh;
    for (NxConvexMesh* mesh : m_ConvexMeshes)
        delete mesh;
    for (NxClothMesh* mesh : m_ClothMeshes)
        delete mesh;
    for (NxHeightField* field : m_HeightFields)
        delete field;
}

void NxPhysicsSDK::reportError(int code, const char* message, const char* file, int line) const
{
    // Without a stream the message is dropped, and the caller has only the return value to go by.
    if (m_Stream != nullptr)
        m_Stream->reportError(code, message, file, line);
}

bool NxPhysicsSDK::setParameter(int parameter, float value)
{
    // The range test guards the array index, and NaN or infinity is refused before it can be
    // stored.
    if (parameter < 0 || parameter >= NxParameterCount || !std::isfinite(value)) {
        reportError(NxErrorInvalidParameter, "NxPhysicsSDK::setParameter: invalid parameter or value", __FILE__,
                    __LINE__);
        return false;
    }
    m_Parameters[parameter] = value;
    return true;
}

float NxPhysicsSDK::getParameter(int parameter) const
{
    if (parameter < 0 || parameter >= NxParameterCount) {
        reportError(NxErrorInvalidParameter, "NxPhysicsSDK::getParameter: invalid parameter", __FILE__, __LINE__);
        // A stored parameter can be 0 as well, so only the report tells the two cases apart.
        return 0.0f;
    }
    return m_Parameters[parameter];
}

btCollisionConfiguration& NxPhysicsSDK::collisionConfiguration()
{
    // Made on first use; later calls return the same object, which the SDK keeps.
    if (m_CollisionConfiguration == nullptr)
        m_CollisionConfiguration = std::make_unique<btDefaultCollisionConfiguration>();
    return *m_CollisionConfiguration;
}

NxScene* NxPhysicsSDK::createScene(const NxSceneDesc& desc)
{
    if (!desc.isValid()) {
        reportError(NxErrorInvalidParameter, "NxPhysicsSDK::createScene: the scene descriptor is invalid", __FILE__,
                    __LINE__);
        return nullptr;
    }
    m_Scenes.push_back(new NxScene(*this, desc));
    return m_Scenes.back();
}

void NxPhysicsSDK::releaseScene(NxScene& scene)
{
    auto it = std::find(m_Scenes.begin(), m_Scenes.end(), &scene);
    if (it == m_Scenes.end()) {
        reportError(NxErrorInvalidParameter, "NxPhysicsSDK::releaseScene: the scene is not this SDK's", __FILE__,
                    __LINE__);
        return;
    }
    // Taken off the list before the delete, so the list does not name a scene whose destructor is
    // running.
    m_Scenes.erase(it);
    delete &scene;
}

NxCCDSkeleton* NxPhysicsSDK::createCCDSkeleton(const NxSimpleTriangleMesh& mesh)
{
    // 12 bytes are three floats of a point or three 32-bit indices of a triangle. Larger strides
    // skip over other data between entries. A mesh of points alone is allowed, and its triangle
    // pointer may then be null.
    const bool shaped = mesh.numVertices > 0 && mesh.points != nullptr && mesh.pointStrideBytes >= 12 &&
                        (mesh.numTriangles == 0 || (mesh.triangles != nullptr && mesh.triangleStrideBytes >= 12));
    std::vector<NxVec3> points;
    std::vector<uint32_t> triangles;
    bool valid = shaped;
    if (valid) {
        const auto* pointBytes = static_cast<const uint8_t*>(mesh.points);
        // The loop ends at the first point that is not finite. That point is still appended, but
        // the vectors are dropped when the mesh is refused.
        for (uint32_t i = 0; i < mesh.numVertices && valid; ++i) {
            NxVec3 point;
            // Copied bytewise, since the stride need not keep the points aligned.
            std::memcpy(&point, pointBytes + size_t(i) * mesh.pointStrideBytes, sizeof(point));
            valid = point.isFinite();
            points.push_back(point);
        }
        const auto* triangleBytes = static_cast<const uint8_t*>(mesh.triangles);
        for (uint32_t i = 0; i < mesh.numTriangles && valid; ++i) {
            uint32_t corners[3];
            std::memcpy(corners, triangleBytes + size_t(i) * mesh.triangleStrideBytes, sizeof(corners));
            for (uint32_t corner : corners) {
                // Indices count from 0: with 4 vertices, 3 passes and 4 fails. Starting from the
                // old value of valid keeps a good corner from hiding an earlier bad one.
                valid = valid && corner < mesh.numVertices;
                triangles.push_back(corner);
            }
        }
    }
    if (!valid) {
        reportError(NxErrorInvalidParameter, "NxPhysicsSDK::createCCDSkeleton: the mesh is invalid", __FILE__,
                    __LINE__);
        return nullptr;
    }
    // The vectors are the SDK's own copies, so the skeleton does not depend on the caller's
    // buffers.
    m_Skeletons.push_back(new NxCCDSkeleton(std::move(points), std::move(triangles)));
    return m_Skeletons.back();
}

void NxPhysicsSDK::releaseCCDSkeleton(NxCCDSkeleton& skeleton)
{
    auto it = std::find(m_Skeletons.begin(), m_Skeletons.end(), &skeleton);
    if (it == m_Skeletons.end()) {
        reportError(NxErrorInvalidParameter, "NxPhysicsSDK::releaseCCDSkeleton: the skeleton is not this SDK's",
                    __FILE__, __LINE__);
        return;
    }
    m_Skeletons.erase(it);
    delete &skeleton;
}

namespace {

// Adds a new object to its list and passes it on. Null goes through without being added, so the
// lists hold no nulls and the caller can test the result once.
template <class Mesh>
Mesh* Keep(std::vector<Mesh*>& meshes, Mesh* mesh)
{
    if (mesh != nullptr)
        meshes.push_back(mesh);
    return mesh;
}

// False when the mesh is not in the list or a shape still uses it.
template <class Mesh>
bool Release(std::vector<Mesh*>& meshes, Mesh& mesh)
{
    auto it = std::find(meshes.begin(), meshes.end(), &mesh);
    // The list is searched by address alone, and the reference count is asked for only once the
    // object is known to be in it.
    if (it == meshes.end() || mesh.getReferenceCount() != 0)
        return false;
    meshes.erase(it);
    delete &mesh;
    return true;
}

}  // namespace

NxTriangleMesh* NxPhysicsSDK::createTriangleMesh(NxStream& stream)
{
    // A failed read gives null, which Keep hands back for the report below.
    NxTriangleMesh* mesh = Keep(m_TriangleMeshes, NxTriangleMesh::read(stream));
    if (mesh == nullptr)
        reportError(NxErrorInvalidParameter, "NxPhysicsSDK::createTriangleMesh: the stream holds no cooked triangle mesh",
                    __FILE__, __LINE__);
    return mesh;
}

void NxPhysicsSDK::releaseTriangleMesh(NxTriangleMesh& mesh)
{
    // Both reasons for a refusal share one report; in either case the mesh stays as it was.
    if (!Release(m_TriangleMeshes, mesh))
        reportError(NxErrorInvalidOperation,
                    "NxPhysicsSDK::releaseTriangleMesh: the mesh is not this SDK's or a shape still uses it", __FILE__,
                    __LINE__);
}

NxConvexMesh* NxPhysicsSDK::createConvexMesh(NxStream& stream)
{
    NxConvexMesh* mesh = Keep(m_ConvexMeshes, NxConvexMesh::read(stream));
    if (mesh == nullptr)
        reportError(NxErrorInvalidParameter, "NxPhysicsSDK::createConvexMesh: the stream holds no cooked convex mesh",
                    __FILE__, __LINE__);
    return mesh;
}

void NxPhysicsSDK::releaseConvexMesh(NxConvexMesh& mesh)
{
    if (!Release(m_ConvexMeshes, mesh))
        reportError(NxErrorInvalidOperation,
                    "NxPhysicsSDK::releaseConvexMesh: the mesh is not this SDK's or a shape still uses it", __FILE__,
                    __LINE__);
}

NxClothMesh* NxPhysicsSDK::createClothMesh(NxStream& stream)
{
    NxClothMesh* mesh = Keep(m_ClothMeshes, NxClothMesh::read(stream));
    if (mesh == nullptr)
        reportError(NxErrorInvalidParameter, "NxPhysicsSDK::createClothMesh: the stream holds no cooked cloth mesh",
                    __FILE__, __LINE__);
    return mesh;
}

void NxPhysicsSDK::releaseClothMesh(NxClothMesh& mesh)
{
    // Here the users counted are cloths, not shapes.
    if (!Release(m_ClothMeshes, mesh))
        reportError(NxErrorInvalidOperation,
                    "NxPhysicsSDK::releaseClothMesh: the mesh is not this SDK's or a cloth still uses it", __FILE__,
                    __LINE__);
}

NxHeightField* NxPhysicsSDK::createHeightField(const NxHeightFieldDesc& desc)
{
    // create validates the description itself. The field copies the samples, so the caller may
    // free its buffer after this returns.
    NxHeightField* field = Keep(m_HeightFields, NxHeightField::create(desc));
    if (field == nullptr)
        reportError(NxErrorInvalidParameter, "NxPhysicsSDK::createHeightField: the description is not valid",
                    __FILE__, __LINE__);
    return field;
}

void NxPhysicsSDK::releaseHeightField(NxHeightField& field)
{
    // The count is the number of shapes registered on the field. Each shape's destructor takes it
    // off again, so the field can be released once its last shape is destroyed.
    if (!Release(m_HeightFields, field))
        reportError(NxErrorInvalidOperation,
                    "NxPhysicsSDK::releaseHeightField: the field is not this SDK's or a shape still uses it",
                    __FILE__, __LINE__);
}
