#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Plane.h"
#include "Runtime/core/math/Vector3f.h"

// The occlusion runtime: loads baked occlusion data and answers which static
// objects and which boxes a camera can see, and which casters can throw a
// shadow into what it sees. The engine sees it only through this interface;
// the objects it hands out are its own (opaque here) and live in blocks the
// caller allocates with the sizes below.
namespace occlusion {

struct Data;
struct Query;
struct Buffer;
struct Visibility;
struct ShadowCasterCuller;

constexpr size_t kQueryBlockSize = 102400;
constexpr size_t kBufferBlockSize = 67584;
constexpr size_t kShadowCasterCullerBlockSize = 40960;

// Result codes of the queries.
constexpr int kResultOk = 0;
constexpr int kResultFailure = 5;

// Flags of QueryPortalVisibility.
constexpr int kQueryFlagDepthBuffer = 2;

// An index list over the caller's int buffer; the count never exceeds the
// capacity.
struct IndexList {
    int* indices = nullptr;
    int capacity = 0;
    int count = 0;

    IndexList() = default;
    IndexList(int* buffer, int bufferCapacity) : indices(buffer), capacity(bufferCapacity) {}
    void SetCount(int value) { count = value < 0 ? 0 : (value > capacity ? capacity : value); }
};

// The view a query is made for: the world-to-clip matrix, the camera position
// and clip planes beyond the six of the frustum.
struct Frustum {
    static constexpr int kMaxExtraPlanes = 4;
    Matrix4x4f worldToClip;
    Vector3f cameraPosition;
    Plane extraPlanes[kMaxExtraPlanes];
    int extraPlaneCount = 0;
};

// A box as its minimum and maximum corner.
struct Box {
    Vector3f min;
    Vector3f max;
};

class Runtime {
public:
    virtual ~Runtime() = default;

    // ---- Data ----
    virtual Data* LoadData(const uint8_t* bytes, size_t size) = 0;
    virtual bool IsDeprecatedFormat(const Data* data) const = 0;
    virtual void ReleaseData(Data* data) = 0;
    // Size of the serialized block, for writing the data back.
    virtual size_t GetDataSize(const Data* data) const = 0;
    virtual int GetObjectCount(const Data* data) const = 0;
    virtual int GetObjectUserIndex(const Data* data, int object) const = 0;
    virtual int GetPortalCount(const Data* data) const = 0;
    virtual int GetPortalUserIndex(const Data* data, int portal) const = 0;
    // Bytes of a gate-state bit vector.
    virtual size_t GetGateStateSize(const Data* data) const = 0;

    // ---- Queries and gates ----
    virtual Query* CreateQuery(const Data* data, void* block, size_t blockSize) = 0;
    virtual void AttachGateStates(Query* query, uint8_t* gateStates) = 0;
    virtual void SetGate(uint8_t* gateStates, int portal, bool open) = 0;
    virtual void DestroyQuery(Query* query) = 0;

    // ---- Camera visibility ----
    virtual Buffer* CreateBuffer(void* block, size_t blockSize) = 0;
    // Joins the list the visible static objects go into and the occlusion
    // buffer; the output list receives further results of the query.
    virtual Visibility* CreateVisibility(IndexList* objects, Buffer* buffer, IndexList* output) = 0;
    virtual void DestroyVisibility(Visibility* visibility) = 0;
    virtual IndexList* GetVisibilityIndexList(Visibility* visibility) = 0;
    virtual Buffer* GetVisibilityBuffer(Visibility* visibility) = 0;
    // Fills the visibility's list with the visible static objects and its
    // buffer with the occluders; kResultFailure when the query fails.
    virtual int QueryPortalVisibility(Query* query, int flags, Visibility* visibility, const Frustum& frustum) = 0;
    virtual bool IsBoxVisible(const Buffer* buffer, const Vector3f& min, const Vector3f& max) const = 0;
    // The light visibility query: whether a light's sphere of influence can
    // reach anything visible in the buffer (false drops the light).
    virtual bool IsLightVisible(const Buffer* buffer, const Vector3f& centre, float radius) const = 0;

    // ---- Shadow casters of a directional light ----
    virtual ShadowCasterCuller* CreateShadowCasterCuller(void* block, size_t blockSize, const Data* data,
                                                         Visibility* cameraVisibility, const Vector3f& toLight,
                                                         const Box* boxes, int boxCount,
                                                         const IndexList* cameraVisibleBoxes, int* status) = 0;
    virtual int QueryStaticShadowCasters(Query* query, ShadowCasterCuller* culler, IndexList* output) = 0;
    virtual int QueryDynamicShadowCasters(Query* query, ShadowCasterCuller* culler, IndexList* output,
                                          const Box* boxes, int boxCount) = 0;
};

// The process's runtime, or null when none is installed (no occlusion data
// can be used then).
Runtime* GetRuntime();
void SetRuntime(Runtime* runtime);

}  // namespace occlusion
