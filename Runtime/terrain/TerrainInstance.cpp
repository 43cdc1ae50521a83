/*
 * Keeps one set of heightmap, tree and detail renderers per camera for a terrain and keeps those
 * sets in step with the terrain data. GetOrCreateRenderers makes a set on demand and stamps it
 * with the frame, and ExpireRenderers uses that stamp to drop idle ones. Change messages either
 * act at once or gather in m_PendingChangeFlags until ApplyPendingChanges runs. Since sets can be
 * rebuilt from the data whenever needed, flushing them is the plain answer to larger changes. A
 * static list of live instances backs the pointer check and the cleaning of neighbour links.
 */
#include "Runtime/terrain/TerrainInstance.h"

#include <algorithm>
#include <vector>

#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/terrain/DetailRenderer.h"
#include "Runtime/terrain/ITerrainManager.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/terrain/TerrainRenderer.h"
#include "Runtime/terrain/TreeRenderer.h"

namespace {

Camera* InstanceCamera()
{
    CameraRegistry* registry = CurrentCameraRegistry();
    return registry != nullptr ? registry->GetCurrentCamera() : nullptr;
}

// The time manager's frame count; 0 while there is none.
int32_t InstanceFrame()
{
    GameManager* manager = ManagerFromSlot(kTimeManagerSlot);
    return manager != nullptr ? static_cast<TimeManager*>(manager)->GetFrameCount() : 0;
}

}  // namespace

// IsLive compares these as bare addresses, so a stale pointer can be tested without being
// dereferenced.
std::vector<const void*> TerrainInstance::s_LiveInstances;

// Defaulted here and not in the header because the unique_ptr members need the complete renderer
// types, which the header only forward-declares.
TerrainRenderers::TerrainRenderers() = default;
TerrainRenderers::TerrainRenderers(TerrainRenderers&&) noexcept = default;
TerrainRenderers& TerrainRenderers::operator=(TerrainRenderers&&) noexcept = default;

TerrainRenderers::~TerrainRenderers()
{
    // Left to itself, the language would destroy the members in reverse declaration order:
    // details, trees, heightmap. The explicit resets set the order instead.
    trees.reset();
    heightmap.reset();
    details.reset();
}

TerrainInstance::TerrainInstance(GameObject* gameObject) : m_GameObject(gameObject)
{
    s_LiveInstances.push_back(this);
}

TerrainInstance::~TerrainInstance()
{
    std::vector<const void*>& live = s_LiveInstances;
    if (const auto found = std::find(live.begin(), live.end(), this); found != live.end())
        live.erase(found);
    // Scripts may forget to unlink a neighbour before it goes: no live
    // instance keeps a link to this one.
    for (const void* other : s_LiveInstances)
        static_cast<TerrainInstance*>(const_cast<void*>(other))->ForgetNeighbour(this);
    // The interface may already be cleared when an instance goes, hence the test.
    if (ITerrainManager* manager = TerrainManagerInterface())
        manager->RemoveTerrain(this);
}

void TerrainInstance::ForgetNeighbour(const TerrainInstance* gone)
{
    // No early exit, because the same terrain may be linked on more than one side.
    for (TerrainInstance** link : {&m_Left, &m_Right, &m_Bottom, &m_Top})
        if (*link == gone)
            *link = nullptr;
}

GameObject* TerrainInstance::GetGameObject() const { return m_GameObject.Resolve(); }

Vector3f TerrainInstance::GetPosition() const
{
    GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : m_CachedPosition;
}

int TerrainInstance::GetLayer() const
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
}

TerrainData* TerrainInstance::ResolveTerrainData() const { return m_TerrainData.Resolve(); }

void TerrainInstance::OnEnable()
{
    if (TerrainData* data = ResolveTerrainData())
        data->AddUser(GetGameObject());
    if (ITerrainManager* manager = TerrainManagerInterface())
        manager->AddTerrainAndSetActive(this);
}

void TerrainInstance::OnDisable()
{
    if (ITerrainManager* manager = TerrainManagerInterface())
        manager->RemoveTerrain(this);
    if (TerrainData* data = ResolveTerrainData())
        data->RemoveUser(GetGameObject());
    Flush();
}

void TerrainInstance::Flush()
{
    // Each set destroys its tree, heightmap and detail renderers in that order.
    m_Renderers.clear();
    // Clearing alone may keep the capacity; this asks for the memory to be given back as well.
    m_Renderers.shrink_to_fit();
}

void TerrainInstance::ExpireRenderers()
{
    // Unsigned subtraction keeps the age right even if the frame count wraps. A set last used in
    // frame 10 has age 100 in frame 110 and stays; in frame 111 it goes.
    const uint32_t frame = uint32_t(InstanceFrame());
    std::erase_if(m_Renderers, [frame](const TerrainRenderers& set) {
        return set.camera.Resolve() == nullptr || frame - uint32_t(set.lastUsedFrame) > kRendererExpiryFrames;
    });
}

// Brings existing sets up to date with the gathered flags. Delayed height changes only need new
// patch errors, while full height changes rebuild trees, details and heightmap, since trees and
// details stand on the surface.
void TerrainInstance::ApplyPendingChanges()
{
    const int flags = m_PendingChangeFlags;
    if ((flags & ChangedHeightsDelayed) != 0)
        for (TerrainRenderers& set : m_Renderers)
            set.heightmap->RecomputePatchErrors();
    if ((flags & (ChangedHeights | ChangedTreeInstances)) != 0)
        for (TerrainRenderers& set : m_Renderers)
            set.trees->RebuildTrees();
    if ((flags & ChangedHeights) != 0) {
        for (TerrainRenderers& set : m_Renderers)
            set.details->ReloadAllDetails();
        for (TerrainRenderers& set : m_Renderers)
            set.heightmap->ReloadAll();
    }
    // Cleared even when there are no sets: one made later is built from the current data and has
    // nothing to catch up on.
    m_PendingChangeFlags = 0;
}

bool TerrainInstance::CurrentCameraSeesLayer(const Camera* camera) const
{
    // The layer picks one bit of the culling mask, so layer 8 tests the value 256. Masking with 31
    // keeps the shift within the 32-bit range.
    return camera != nullptr && (camera->GetCullingMask() & (1u << (uint32_t(GetLayer()) & 31u))) != 0;
}

TerrainRenderers* TerrainInstance::FindRenderers(const Camera* camera)
{
    // Compares instance ids, so sets whose camera has vanished need not be resolved here.
    for (TerrainRenderers& set : m_Renderers)
        if (set.camera.GetInstanceID() == camera->GetInstanceID())
            return &set;
    return nullptr;
}

// The result points into m_Renderers, so it must not be held across a flush, an expiry or the
// making of another set.
TerrainRenderers* TerrainInstance::GetOrCreateRenderers()
{
    Camera* camera = InstanceCamera();
    if (!CurrentCameraSeesLayer(camera))
        return nullptr;
    const int32_t frame = InstanceFrame();
    if (TerrainRenderers* found = FindRenderers(camera)) {
        if (found->heightmap->GetTerrainData().Resolve() != nullptr) {
            found->lastUsedFrame = frame;
            return found;
        }
        // The data this set was built on is gone. All sets are dropped, which also invalidates the
        // found pointer, and control goes on to build a new set from the current data.
        Flush();
    }
    TerrainData* data = ResolveTerrainData();
    if (data == nullptr)
        return nullptr;
    const Vector3f position = GetPosition();
    TerrainRenderers set;
    set.camera = PPtr<Camera>(camera);
    set.heightmap = std::make_unique<TerrainRenderer>(m_TerrainData, position, m_LightmapIndex);
    set.trees = std::make_unique<TreeRenderer>(data->GetTreeDatabase(), position, m_LightmapIndex);
    set.details = std::make_unique<DetailRenderer>(m_TerrainData, m_LightmapIndex, position);
    set.lastUsedFrame = frame;
    m_Renderers.push_back(std::move(set));
    return &m_Renderers.back();
}

TerrainRenderer* TerrainInstance::GetRendererForCurrentCamera() const
{
    Camera* camera = InstanceCamera();
    if (!CurrentCameraSeesLayer(camera))
        return nullptr;
    // The cast is needed only because FindRenderers is not const; nothing is changed.
    // lastUsedFrame is not touched either, so asking here does not keep a set from expiring.
    TerrainRenderers* found = const_cast<TerrainInstance*>(this)->FindRenderers(camera);
    return found != nullptr ? found->heightmap.get() : nullptr;
}

void TerrainInstance::OnTerrainChanged(int flags)
{
    // Handled before the flush test, so a message of 16 + 8 = 24 drops the patches, then flushes
    // and returns.
    if ((flags & DropDirtyDetails) != 0)
        for (TerrainRenderers& set : m_Renderers)
            set.details->RemoveDirtyPatches();
    if ((flags & FlushRenderers) != 0) {
        Flush();
        return;
    }
    // Added to what earlier messages left, so several changes between two culls are applied
    // together.
    m_PendingChangeFlags |= flags;
}

void TerrainInstance::SetLightmapIndex(int index)
{
    // Kept in the member too, so sets created later start with the same index.
    m_LightmapIndex = index;
    for (TerrainRenderers& set : m_Renderers) {
        set.heightmap->SetLightmapIndex(index);
        set.trees->SetLightmapIndex(index);
        set.details->SetLightmapIndex(index);
    }
}

void TerrainInstance::SetDetailObjectDensity(float value)
{
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    // Compared after clamping: setting 1.5 while the density is 1 gives 1 again and reloads
    // nothing.
    if (clamped == m_DetailObjectDensity)
        return;
    m_DetailObjectDensity = clamped;
    for (TerrainRenderers& set : m_Renderers)
        set.details->ReloadAllDetails();
}

void TerrainInstance::ApplyDelayedHeightmapModification()
{
    TerrainData* data = ResolveTerrainData();
    if (data == nullptr)
        return;
    std::vector<int> refreshed;
    data->GetHeightmap().RefreshStalePatches(refreshed);
    // No patch was stale, so the costlier work on trees and renderers is skipped.
    if (refreshed.empty())
        return;
    // The tree database is shared by all sets, so its positions are recalculated once, ahead of
    // the loop over cameras.
    data->GetTreeDatabase().RecalculateTreePositions();
    for (TerrainRenderers& set : m_Renderers) {
        set.heightmap->RecomputePatchErrors();
        set.heightmap->RecomputePatchBounds();
        set.details->ReloadAllDetails();
    }
}

float TerrainInstance::SampleHeight(const Vector3f& worldPosition) const
{
    TerrainData* data = ResolveTerrainData();
    if (data == nullptr)
        return 0.0f;
    const Vector3f origin = GetPosition();
    const Vector3f size = data->GetHeightmap().GetSize();
    // Turns the world position into fractions of the terrain: with the origin at x = 100 and a
    // width of 500, world x = 225 samples at 0.25.
    return data->GetHeightmap().GetInterpolatedHeight((worldPosition.x - origin.x) / size.x,
                                                      (worldPosition.z - origin.z) / size.z);
}

// Requires terrain data that resolves, since it is used unchecked; AddTreeInstance tests it before
// calling.
void TerrainInstance::ReplaceTreeRenderers()
{
    TerrainData* data = ResolveTerrainData();
    const Vector3f position = GetPosition();
    for (TerrainRenderers& set : m_Renderers) {
        // Destroys the old renderer before the new one is constructed; assignment alone would have
        // both alive for a moment.
        set.trees.reset();
        set.trees = std::make_unique<TreeRenderer>(data->GetTreeDatabase(), position, m_LightmapIndex);
    }
}

void TerrainInstance::AddTreeInstance(const TreeInstance& instance)
{
    TerrainData* data = ResolveTerrainData();
    if (data == nullptr)
        return;
    TreeDatabase& trees = data->GetTreeDatabase();
    // Has to be read before AddTree, which would make the list non-empty.
    const bool hadTrees = !trees.GetInstances().empty();
    if (!trees.AddTree(instance) || m_Renderers.empty())
        return;
    // For the first tree the renderers, made while the database was empty, are replaced; after
    // that they are only told of the addition.
    if (!hadTrees) {
        ReplaceTreeRenderers();
        return;
    }
    for (TerrainRenderers& set : m_Renderers)
        set.trees->OnTreeAdded();
}

void TerrainInstance::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    TerrainData* data = ResolveTerrainData();
    // RemoveTrees reports how many trees went; with zero the renderers are still right and no
    // rebuild is done.
    if (data == nullptr || data->GetTreeDatabase().RemoveTrees(position, radius, prototypeIndex) == 0)
        return;
    for (TerrainRenderers& set : m_Renderers)
        set.trees->RebuildTrees();
}

void TerrainInstance::SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right,
                                   TerrainInstance* bottom)
{
    // Links one way only: the neighbours' own links are not set. The pointers are not owned, and a
    // neighbour's destructor clears them through ForgetNeighbour.
    m_Left = left;
    m_Top = top;
    m_Right = right;
    m_Bottom = bottom;
}
