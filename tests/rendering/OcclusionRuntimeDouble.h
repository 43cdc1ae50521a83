/*
 * Replaces the occlusion library with plain script fields that a test fills in and record fields
 * that it reads afterwards. Handles carry no real state: the data handle is the address of a
 * member, queries, buffers and cullers are the caller's own memory blocks cast to the handle type,
 * and a visibility is a position in a table. Queries therefore ignore most of their arguments and
 * copy scripted lists into the caller's index lists. The scope class at the end makes such an
 * object the process's runtime and clears it again.
 */
#pragma once

#include <functional>
#include <vector>

#include "Platform/OcclusionRuntime/OcclusionRuntime.h"

// An occlusion runtime that answers from a script: the data's objects and
// portals, the result codes, the static objects the camera query reports, the
// boxes that are visible and the casters the shadow queries return. It keeps
// what it was asked (the frustum, the gates, the boxes handed to the culler).
class OcclusionRuntimeDouble : public occlusion::Runtime {
public:
    // ---- Script ----
    std::vector<int> objectUserIndices;
    int portalCount = 0;
    // Any value other than kResultOk makes the portal query return it at once, leaving the output
    // list untouched.
    int portalResult = occlusion::kResultOk;
    std::vector<int> visibleObjects;
    // Boxes and lights count as visible by default, so a test scripts just the ones it wants
    // hidden.
    std::function<bool(const Vector3f& min, const Vector3f& max)> boxVisible = [](const Vector3f&, const Vector3f&) {
        return true;
    };
    std::function<bool(const Vector3f& centre, float radius)> lightVisible = [](const Vector3f&, float) {
        return true;
    };
    // Reported through the status pointer alone; the culler handle is returned whatever this
    // holds.
    int cullerStatus = occlusion::kResultOk;
    int staticCasterResult = occlusion::kResultOk;
    int dynamicCasterResult = occlusion::kResultOk;
    std::vector<int> staticCasters;
    std::vector<int> dynamicCasters;

    // ---- Record ----
    occlusion::Frustum lastFrustum;
    int portalQueries = 0;
    std::vector<uint8_t> gates;
    // Stays at -1 until a culler is created, which tells that case from a culler given zero boxes.
    int cullerBoxCount = -1;
    std::vector<int> cullerCameraVisible;
    int queriesCreated = 0;
    int queriesDestroyed = 0;

    // The address serves as a non-null identity and must not be read as real data. Every load
    // yields this same handle, so releasing it has nothing to free.
    occlusion::Data* Data() { return reinterpret_cast<occlusion::Data*>(&m_DataTag); }

    occlusion::Data* LoadData(const uint8_t*, size_t) override { return Data(); }
    bool IsDeprecatedFormat(const occlusion::Data*) const override { return false; }
    void ReleaseData(occlusion::Data*) override {}
    size_t GetDataSize(const occlusion::Data*) const override { return 0; }
    int GetObjectCount(const occlusion::Data*) const override { return static_cast<int>(objectUserIndices.size()); }
    int GetObjectUserIndex(const occlusion::Data*, int object) const override
    {
        // There is no range check, so the object must be at least 0 and below GetObjectCount.
        return objectUserIndices[static_cast<size_t>(object)];
    }
    int GetPortalCount(const occlusion::Data*) const override { return portalCount; }
    int GetPortalUserIndex(const occlusion::Data*, int portal) const override { return portal; }
    // One bit per portal, rounded up to whole bytes: 8 portals take 1 byte, 9 take 2 and none take
    // 0.
    size_t GetGateStateSize(const occlusion::Data*) const override { return static_cast<size_t>((portalCount + 7) / 8); }

    occlusion::Query* CreateQuery(const occlusion::Data*, void* block, size_t) override
    {
        ++queriesCreated;
        // The block stays the caller's and nothing is written into it, which is why DestroyQuery
        // just counts.
        return static_cast<occlusion::Query*>(block);
    }
    // Keeps the pointer and not a copy, so AttachedGates shows gates changed after this call, as
    // long as the caller keeps the array alive.
    void AttachGateStates(occlusion::Query*, uint8_t* gateStates) override { m_Gates = gateStates; }
    void SetGate(uint8_t* gateStates, int portal, bool open) override
    {
        // Portal 9 lives in byte 1 under mask 2. Setting ors the mask in and clearing ands with
        // its inverse, so the other seven gates of the byte keep their state.
        if (open)
            gateStates[portal / 8] |= static_cast<uint8_t>(1 << (portal % 8));
        else
            gateStates[portal / 8] &= static_cast<uint8_t>(~(1 << (portal % 8)));
    }
    void DestroyQuery(occlusion::Query*) override { ++queriesDestroyed; }

    occlusion::Buffer* CreateBuffer(void* block, size_t) override { return static_cast<occlusion::Buffer*>(block); }
    occlusion::Visibility* CreateVisibility(occlusion::IndexList* objects, occlusion::Buffer* buffer,
                                            occlusion::IndexList*) override
    {
        // The handle is the table size after the push, so the first one is 1 and no handle is ever
        // null. Entries are not removed on destroy, since that would shift the positions later
        // handles stand for.
        m_Visibilities.push_back({objects, buffer});
        return reinterpret_cast<occlusion::Visibility*>(m_Visibilities.size());
    }
    void DestroyVisibility(occlusion::Visibility*) override {}
    occlusion::IndexList* GetVisibilityIndexList(occlusion::Visibility* visibility) override
    {
        return Entry(visibility).objects;
    }
    occlusion::Buffer* GetVisibilityBuffer(occlusion::Visibility* visibility) override
    {
        return Entry(visibility).buffer;
    }
    int QueryPortalVisibility(occlusion::Query*, int, occlusion::Visibility* visibility,
                              const occlusion::Frustum& frustum) override
    {
        // Counted and recorded before the scripted result is looked at, so a failing query still
        // leaves its frustum behind.
        ++portalQueries;
        lastFrustum = frustum;
        if (portalResult != occlusion::kResultOk)
            return portalResult;
        WriteList(*Entry(visibility).objects, visibleObjects);
        return occlusion::kResultOk;
    }
    bool IsBoxVisible(const occlusion::Buffer*, const Vector3f& min, const Vector3f& max) const override
    {
        return boxVisible(min, max);
    }
    bool IsLightVisible(const occlusion::Buffer*, const Vector3f& centre, float radius) const override
    {
        return lightVisible(centre, radius);
    }

    occlusion::ShadowCasterCuller* CreateShadowCasterCuller(void* block, size_t, const occlusion::Data*,
                                                            occlusion::Visibility*, const Vector3f&,
                                                            const occlusion::Box*, int boxCount,
                                                            const occlusion::IndexList* cameraVisible,
                                                            int* status) override
    {
        cullerBoxCount = boxCount;
        // The indices are copied, so a test can look at them after the caller has reused its list.
        // The list must not be null here.
        cullerCameraVisible.assign(cameraVisible->indices, cameraVisible->indices + cameraVisible->count);
        *status = cullerStatus;
        return static_cast<occlusion::ShadowCasterCuller*>(block);
    }
    int QueryStaticShadowCasters(occlusion::Query*, occlusion::ShadowCasterCuller*,
                                 occlusion::IndexList* output) override
    {
        // The list is filled even when the scripted result is a failure, unlike in the portal
        // query, so a caller's handling of output it should ignore can be tested.
        WriteList(*output, staticCasters);
        return staticCasterResult;
    }
    int QueryDynamicShadowCasters(occlusion::Query*, occlusion::ShadowCasterCuller*, occlusion::IndexList* output,
                                  const occlusion::Box*, int) override
    {
        WriteList(*output, dynamicCasters);
        return dynamicCasterResult;
    }

    const uint8_t* AttachedGates() const { return m_Gates; }

private:
    struct VisibilityEntry {
        occlusion::IndexList* objects;
        occlusion::Buffer* buffer;
    };
    VisibilityEntry& Entry(occlusion::Visibility* visibility)
    {
        // Undoes the offset of one given out by CreateVisibility. The reference must not be held
        // across another creation, as the vector may move its entries.
        return m_Visibilities[reinterpret_cast<size_t>(visibility) - 1];
    }
    static void WriteList(occlusion::IndexList& list, const std::vector<int>& values)
    {
        // Values beyond the capacity are dropped: with room for 2, the script 4, 5, 6 stores 4 and
        // 5 and sets the count to 2. An empty script sets the count to 0, clearing what the list
        // held before.
        int count = 0;
        for (int value : values)
            if (count < list.capacity)
                list.indices[count++] = value;
        list.SetCount(count);
    }

    int m_DataTag = 0;
    uint8_t* m_Gates = nullptr;
    std::vector<VisibilityEntry> m_Visibilities;
};

// Installs the double as the process's runtime for the scope.
class ScopedOcclusionRuntime {
public:
    // The runtime is installed by address, so it must outlive this object.
    explicit ScopedOcclusionRuntime(occlusion::Runtime& runtime) { occlusion::SetRuntime(&runtime); }
    // Sets null and does not bring back an earlier runtime, so after an inner scope ends an outer
    // one has none installed either.
    ~ScopedOcclusionRuntime() { occlusion::SetRuntime(nullptr); }
    // A copy's destructor would clear the runtime while the first object is still in scope.
    ScopedOcclusionRuntime(const ScopedOcclusionRuntime&) = delete;
    ScopedOcclusionRuntime& operator=(const ScopedOcclusionRuntime&) = delete;
};
