/*
 * Holds a terrain's shared data and tells the game objects that use it when something changes.
 * Loading reads the three serialized members, repairs what cannot be used, and then awakening
 * brings textures, trees and physics up to date. Users are kept as instance ids rather than
 * pointers, so one that has vanished is simply skipped when NotifyUsers resolves it. The class
 * callbacks at the end install and remove the terrain manager that colliders and terrain instances
 * look up.
 */
#include "Runtime/terrain/TerrainData.h"

#include <type_traits>
#include <vector>

#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/terrain/TerrainManager.h"

namespace {

// Meta flag of the three member blocks; their children inherit it.
constexpr int32_t kMemberBlockFlags = 1;

InstanceID UserID(const GameObject* user)
{
    return user == nullptr ? InstanceID(0) : user->GetInstanceID();
}

}  // namespace

// The detail database receives the tree database's address, so the tree member must stay declared
// before it: it is then constructed earlier and destroyed later.
TerrainData::TerrainData(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_SplatDatabase(*this),
      m_TreeDatabase(*this),
      m_DetailDatabase(*this, &m_TreeDatabase),
      m_Heightmap(this)
{
}

TerrainData::~TerrainData()
{
    // Sent from the destructor body because handlers reach back into the members; a
    // TerrainCollider, for one, unlinks itself from the heightmap.
    NotifyUsers(kTerrainDataDestroyed);
}

void TerrainData::OnAwake(int32_t mode)
{
    NamedObject::OnAwake(mode);
    m_SplatDatabase.Init(mode);
    m_DetailDatabase.SetDetailPrototypesDirty();
    // On the threaded path the details just marked dirty are updated at once; otherwise they stay
    // marked for a later update.
    const bool threaded = (mode & kAwakeThreaded) != 0;
    if (threaded)
        m_DetailDatabase.UpdateIfDirty();
    m_TreeDatabase.RefreshPrototypes();
    NotifyUsers(FlushRenderers);
    m_Heightmap.RefreshPhysics();
    if (threaded)
        m_SplatDatabase.UploadBasemap();
    else
        m_SplatDatabase.RecalculateBasemapIfDirty();
}

void TerrainData::OnAwakeThreaded()
{
    // Passing false holds back the upload, which OnAwake makes up for later through UploadBasemap.
    m_SplatDatabase.RecalculateBasemap(false);
    m_DetailDatabase.SetDetailPrototypesDirty();
    m_DetailDatabase.SetupPreloadTextureAtlas();
}

void TerrainData::CheckConsistency()
{
    m_TreeDatabase.ValidateTrees();
}

ClassID TerrainData::GetClassID() const
{
    return ClassIDs::TerrainData;
}

// The one list behind all four transfers; changing its order or names changes the serialized
// layout.
template <class TransferT>
void TerrainData::TransferMembers(TransferT& transfer)
{
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kMemberBlockFlags);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kMemberBlockFlags);
    transfer.Transfer(m_Heightmap, "m_Heightmap", kMemberBlockFlags);
}

void TerrainData::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferMembers(transfer);
}

// Data the members cannot use is replaced (a flat heightmap) or dropped (bad
// detail patches), each with its error, so the asset stays usable.
void TerrainData::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferMembers(transfer);
    // Runs after the base class read, so the name passed along is the one just loaded.
    m_Heightmap.CheckAfterRead(GetName());
    m_DetailDatabase.CheckPatches();
}

void TerrainData::TransferReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferReferences(transfer);
    TransferMembers(transfer);
}

void TerrainData::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferMembers(transfer);
}

bool TerrainData::HasUser(const GameObject* user) const
{
    return m_Users.count(UserID(user)) != 0;
}

void TerrainData::AddUser(const GameObject* user)
{
    // The ids form a set: adding a user twice stores it once, and a single RemoveUser ends it.
    m_Users.insert(UserID(user));
}

void TerrainData::RemoveUser(const GameObject* user)
{
    m_Users.erase(UserID(user));
}

void TerrainData::NotifyUsers(int flags)
{
    // A copy: a user may add or remove itself while it handles the message.
    const std::vector<InstanceID> users(m_Users.begin(), m_Users.end());
    for (InstanceID id : users) {
        // Resolved one at a time inside the loop, so a user destroyed by an earlier handler is not
        // called through a stale pointer.
        GameObject* user = PPtr<GameObject>::Resolve(id);
        if (user == nullptr)
            continue;
        MessagePayload payload = MessagePayload::FromInt(flags);
        user->SendInternalMessage(kOnTerrainChanged, payload);
    }
}

void DeclareTerrainDataClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::TerrainData, ClassIDs::NamedObject, "TerrainData", sizeof(TerrainData),
                           &ProduceObject<TerrainData>, false);
}

void InitializeTerrainDataClass()
{
    // An interface that is already installed is kept, so a second call allocates nothing.
    if (TerrainManagerInterface() == nullptr)
        SetTerrainManagerInterface(new TerrainManager());
}

void CleanupTerrainDataClass()
{
    delete TerrainManagerInterface();
    // Cleared so that later callers, which test the interface for null, do not reach the deleted
    // manager.
    SetTerrainManagerInterface(nullptr);
}
