#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/OcclusionRuntime/OcclusionRuntime.h"

namespace occlusion {

// An occlusion runtime over a simple baked format of its own: the boxes of
// the static objects and of the portals with their user indices. It knows no
// occluders, so its answers are conservative: whatever lies in the view's
// frustum (and its extra planes) is visible, every portal is passable, and
// every caster may throw a shadow. That is always correct, since occlusion
// only narrows the set the frustum gives.
//
// The block, little-endian: "OCCL", a uint32 version, a uint32 object count,
// a uint32 portal count, then per object and then per portal a record of
// six floats (box minimum, box maximum) and an int32 user index. Version 2
// is current; version 1 blocks load but are reported as deprecated. A block
// whose size does not match its counts, of another version, or with a box
// that is not finite and ordered or a negative user index is refused with a
// warning.
class StandInRuntime : public Runtime {
public:
    static constexpr uint32_t kVersion = 2;
    static constexpr uint32_t kDeprecatedVersion = 1;
    static constexpr size_t kHeaderSize = 16;
    static constexpr size_t kRecordSize = 28;

    struct Record {
        Box box;
        int32_t userIndex = 0;
    };

    // The block for these objects and portals.
    static std::vector<uint8_t> Encode(const std::vector<Record>& objects, const std::vector<Record>& portals,
                                       uint32_t version = kVersion);

    Data* LoadData(const uint8_t* bytes, size_t size) override;
    bool IsDeprecatedFormat(const Data* data) const override;
    void ReleaseData(Data* data) override;
    size_t GetDataSize(const Data* data) const override;
    // The data's block as it was loaded (empty for none).
    const std::vector<uint8_t>& GetDataBytes(const Data* data) const;
    int GetObjectCount(const Data* data) const override;
    int GetObjectUserIndex(const Data* data, int object) const override;
    int GetPortalCount(const Data* data) const override;
    int GetPortalUserIndex(const Data* data, int portal) const override;
    size_t GetGateStateSize(const Data* data) const override;

    Query* CreateQuery(const Data* data, void* block, size_t blockSize) override;
    void AttachGateStates(Query* query, uint8_t* gateStates) override;
    void SetGate(uint8_t* gateStates, int portal, bool open) override;
    void DestroyQuery(Query* query) override;

    Buffer* CreateBuffer(void* block, size_t blockSize) override;
    Visibility* CreateVisibility(IndexList* objects, Buffer* buffer, IndexList* output) override;
    void DestroyVisibility(Visibility* visibility) override;
    IndexList* GetVisibilityIndexList(Visibility* visibility) override;
    Buffer* GetVisibilityBuffer(Visibility* visibility) override;
    // Lists the objects whose boxes meet the frustum and keeps the frustum in
    // the buffer for the box and light tests.
    int QueryPortalVisibility(Query* query, int flags, Visibility* visibility, const Frustum& frustum) override;
    // Before any query every box and light is visible.
    bool IsBoxVisible(const Buffer* buffer, const Vector3f& min, const Vector3f& max) const override;
    bool IsLightVisible(const Buffer* buffer, const Vector3f& centre, float radius) const override;

    ShadowCasterCuller* CreateShadowCasterCuller(void* block, size_t blockSize, const Data* data,
                                                 Visibility* cameraVisibility, const Vector3f& toLight,
                                                 const Box* boxes, int boxCount, const IndexList* cameraVisibleBoxes,
                                                 int* status) override;
    // Every static object / every box, as far as the output holds.
    int QueryStaticShadowCasters(Query* query, ShadowCasterCuller* culler, IndexList* output) override;
    int QueryDynamicShadowCasters(Query* query, ShadowCasterCuller* culler, IndexList* output, const Box* boxes,
                                  int boxCount) override;
};

} // namespace occlusion
