#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/NxCCDSkeleton.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxSceneDesc.h"

class NxClothMesh;
class NxConvexMesh;
class NxHeightField;
struct NxHeightFieldDesc;
class NxStream;
class NxTriangleMesh;
class NxUserAllocator;
class NxUserOutputStream;

// The version word NxCreatePhysicsSDK accepts.
constexpr uint32_t kNxPhysicsSDKVersion = 0x2080300;

// The seven set-up words of the SDK, kept as given.
struct NxPhysicsSDKDesc {
    uint32_t pageSize = 0x10000;
    uint32_t pageMax = 256;
    uint32_t convexMax = 2048;
    uint32_t threadMask = 0;
    uint32_t flags = 0;
    uint32_t heapSize = 128;
    int32_t meshCacheSize = -1;
};

// Global parameters by index. Unlisted indices hold 0 unless set.
enum NxParameter : int {
    NxSkinWidth = 1,                    // default 0.025
    NxDefaultSleepLinearVelocitySq = 2, // squared speed below which bodies may sleep; default 0.0225
    NxDefaultSleepAngularVelocitySq = 3,// default 0.0196
    NxBounceThreshold = 4,              // negated: approach speeds below -value do not bounce; default -2
    NxMaxAngularVelocity = 7,           // cap of bodies that set none; default 7
    NxParameterCount = 128,
};

// Creation failures NxCreatePhysicsSDK reports through its error code.
enum NxSDKCreateError : int {
    NxSDKCreateNoError = 0,
    NxSDKCreateWrongVersion = 1,
    NxSDKCreateAlreadyExists = 2,
};

// The kit's root: global parameters and the scenes. One exists at a time;
// NxCreatePhysicsSDK makes it, NxReleasePhysicsSDK ends it (its scenes first).
class btCollisionConfiguration;

class NxPhysicsSDK : public NxKitObject {
public:
    NxPhysicsSDK(NxUserAllocator* allocator, NxUserOutputStream* stream, const NxPhysicsSDKDesc& desc);
    ~NxPhysicsSDK();
    NxPhysicsSDK(const NxPhysicsSDK&) = delete;
    NxPhysicsSDK& operator=(const NxPhysicsSDK&) = delete;

    const NxPhysicsSDKDesc& getDesc() const { return m_Desc; }
    NxUserAllocator* getAllocator() const { return m_Allocator; }
    NxUserOutputStream* getOutputStream() const { return m_Stream; }

    // False (and error 1) for an index out of range or a value that is not finite.
    bool setParameter(int parameter, float value);
    float getParameter(int parameter) const;

    // Null (and error 1) for an invalid descriptor.
    NxScene* createScene(const NxSceneDesc& desc);
    void releaseScene(NxScene& scene);
    uint32_t getNbScenes() const { return static_cast<uint32_t>(m_Scenes.size()); }
    NxScene* getScene(uint32_t index) const { return index < m_Scenes.size() ? m_Scenes[index] : nullptr; }

    // Null (and error 1) for a mesh without points or with an index out of range.
    NxCCDSkeleton* createCCDSkeleton(const NxSimpleTriangleMesh& mesh);
    void releaseCCDSkeleton(NxCCDSkeleton& skeleton);
    uint32_t getNbCCDSkeletons() const { return static_cast<uint32_t>(m_Skeletons.size()); }

    // Cooked meshes, read from a stream NxCookTriangleMesh or NxCookConvexMesh
    // wrote: null (and error 1) when the stream does not hold one. A mesh
    // still used by a shape is not released (error 2).
    NxTriangleMesh* createTriangleMesh(NxStream& stream);
    void releaseTriangleMesh(NxTriangleMesh& mesh);
    uint32_t getNbTriangleMeshes() const { return static_cast<uint32_t>(m_TriangleMeshes.size()); }
    NxConvexMesh* createConvexMesh(NxStream& stream);
    void releaseConvexMesh(NxConvexMesh& mesh);
    uint32_t getNbConvexMeshes() const { return static_cast<uint32_t>(m_ConvexMeshes.size()); }

    // Height fields, from a description: null (and error 1) when it is not
    // valid. A field still used by a shape is not released (error 2).
    NxHeightField* createHeightField(const NxHeightFieldDesc& desc);
    void releaseHeightField(NxHeightField& field);
    uint32_t getNbHeightFields() const { return static_cast<uint32_t>(m_HeightFields.size()); }

    // Cloth meshes, read from a stream NxCookClothMesh wrote: null (and error
    // 1) when it holds none. A mesh still used by a cloth is not released (error 2).
    NxClothMesh* createClothMesh(NxStream& stream);
    void releaseClothMesh(NxClothMesh& mesh);
    uint32_t getNbClothMeshes() const { return static_cast<uint32_t>(m_ClothMeshes.size()); }

    void reportError(int code, const char* message, const char* file, int line) const;

    // Inside the kit: Bullet's collision set-up (its algorithms and the pools
    // of contact manifolds), made once and shared by the SDK's scenes, so a
    // scene made again after a level unload does not allocate and clear the
    // pools anew. The pools are not locked: the scenes sharing them are
    // stepped on one thread at a time.
    btCollisionConfiguration& collisionConfiguration();

private:
    NxUserAllocator* m_Allocator;
    NxUserOutputStream* m_Stream;
    NxPhysicsSDKDesc m_Desc;
    std::array<float, NxParameterCount> m_Parameters{};
    std::vector<NxScene*> m_Scenes;
    std::vector<NxCCDSkeleton*> m_Skeletons;
    std::vector<NxTriangleMesh*> m_TriangleMeshes;
    std::vector<NxConvexMesh*> m_ConvexMeshes;
    std::vector<NxClothMesh*> m_ClothMeshes;
    std::vector<NxHeightField*> m_HeightFields;
    std::unique_ptr<btCollisionConfiguration> m_CollisionConfiguration;
};

// Null when the version word is not kNxPhysicsSDKVersion or an SDK exists;
// errorCode (may be null) then tells which.
NxPhysicsSDK* NxCreatePhysicsSDK(uint32_t version, NxUserAllocator* allocator, NxUserOutputStream* stream,
                                 const NxPhysicsSDKDesc& desc, int* errorCode);
void NxReleasePhysicsSDK(NxPhysicsSDK* sdk);
