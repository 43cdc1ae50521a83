/*
 * Keeps the state that all textures share in step with the graphics device, the texture-id map and
 * the texture environments that use them. A setter stores a changed value and calls ApplySettings,
 * which sends filter, wrap and anisotropy to the device and then hands the mip bias to the users.
 * Users form an unordered list in which each entry knows its own index, so removal needs no
 * search. Release takes an id out of the map, frees it on the device and zeroes it, which makes a
 * second release harmless. The free functions at the end walk the live textures to reload or
 * reapply them.
 */
#include "Runtime/textures/Texture.h"

#include <algorithm>

#include <sparsehash/dense_hash_map>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/TextureQualityLimits.h"
#include "Runtime/textures/procedural/ProceduralMaterial.h"
#include "Runtime/shading/TextureEnvironment.h"

namespace {

// Ids count up from 1: 0 (no texture) and -1 are never listed, and mark the
// table's empty and erased slots. Textures leave it as often as they are
// destroyed, so a lookup or an erase is one probe of a flat table.
using TextureTable = google::dense_hash_map<TextureID, Texture*>;
constexpr TextureID kEmptySlotID = kNoTextureID;
constexpr TextureID kErasedSlotID = -1;

[[gnu::noinline]] TextureTable MakeTextureIDMap()
{
    TextureTable made;
    // A dense_hash_map needs its empty key before the first insert and its deleted key before the
    // first erase, so both are set before the table is handed out.
    made.set_empty_key(kEmptySlotID);
    made.set_deleted_key(kErasedSlotID);
    return made;
}

// Made on first use; the making stays out of line, so that every use checks
// the guard in place.
[[gnu::always_inline]] inline TextureTable& TextureIDMap()
{
    static TextureTable table = MakeTextureIDMap();
    return table;
}

bool IsListableID(TextureID id) { return id != kEmptySlotID && id != kErasedSlotID; }

}  // namespace

TextureID NewDeviceTextureID()
{
    if (GfxDevice* device = CurrentRealGfxDevice())
        return device->CreateTextureID();
    return CreateTextureID();
}

int EffectiveAnisoLevel(const GLTextureSettings& settings)
{
    if (settings.m_Aniso == 0 || settings.m_FilterMode == 0)
        return 1;
    // With limits of 4 to 8, a request of 2 gives 4, 6 stays 6 and 16 gives 8. A request of 0 has
    // already returned 1, so the minimum never forces anisotropy on such a texture.
    const AnisoLimits limits = GetAnisoLimits();
    if (settings.m_Aniso < limits.minimum)
        return limits.minimum;
    return std::min(settings.m_Aniso, limits.maximum);
}

void TextureSettingsApply(const GLTextureSettings& settings, TextureID textureID, int32_t dimension,
                          bool hasMipMap, int32_t colorSpace)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    // The mip bias is not among these parameters; it reaches the texture environments through
    // NotifyMipBiasChanged.
    device->SetTextureParams(textureID, dimension, settings.m_FilterMode, settings.m_WrapMode,
                             EffectiveAnisoLevel(settings), hasMipMap, colorSpace);
}

Texture::Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_TextureID(NewDeviceTextureID())
{
}

Texture::~Texture()
{
    // A subclass's destructor that already released leaves nothing to do.
    if (m_TextureID != kNoTextureID || m_Users.capacity() != 0)
        Texture::ReleaseMainThreadResources();
}

ClassID Texture::GetClassID() const
{
    return ClassIDs::Texture;
}

bool Texture::ReleaseMainThreadResources()
{
    // Stands in for the second id of ReleaseTextureIDs: being 0, it is skipped, and only the
    // texture's own id is released.
    TextureID noOtherID = kNoTextureID;
    ReleaseTextureIDs(noOtherID);
    return true;
}

namespace {

// Removes the id (unless 0) from the texture-id map, frees it on the device
// (if any) and sets it to 0.
void ReleaseTextureID(TextureID& id, TextureTable& table, GfxDevice* device)
{
    if (id == kNoTextureID)
        return;
    // An id of -1 must not reach the table, where it marks erased slots, but it is still passed to
    // the device below.
    if (IsListableID(id))
        table.erase(id);
    if (device != nullptr)
        device->FreeTextureID(id);
    id = kNoTextureID;
}

}  // namespace

void Texture::ReleaseIDPair(TextureID& otherID)
{
    GfxDevice* device = CurrentRealGfxDevice();
    TextureTable& table = TextureIDMap();
    ReleaseTextureID(otherID, table, device);
    ReleaseTextureID(m_TextureID, table, device);
}

void Texture::CheckConsistency()
{
    // Only the stored values change here, and nothing is sent to the device: a filter mode of 5
    // becomes 2, a wrap mode of -1 becomes 0.
    m_TextureSettings.m_FilterMode = std::clamp(m_TextureSettings.m_FilterMode, 0, 2);
    m_TextureSettings.m_WrapMode = std::clamp(m_TextureSettings.m_WrapMode, 0, 1);
}

void Texture::Reset()
{
    NamedObject::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

int32_t Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    TextureSettingsApply(m_TextureSettings, m_TextureID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace());
    NotifyMipBiasChanged();
}

void Texture::SetFilterMode(int32_t mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int32_t level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetWrapMode(int32_t mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetLightmapFormat(int32_t usage)
{
    if (m_LightmapFormat == usage)
        return;
    m_LightmapFormat = usage;
    ApplySettings();
}

void Texture::SetColorSpace(int32_t colorSpace)
{
    // While the active colour space is not linear, the device is sent 0 whatever is stored, so a
    // new value shows only once settings are applied under linear.
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::AddUser(Tintscript::TextureEnvironment* user)
{
    user->ownerTexture = this;
    // Taken before the push, the size is the index the user is about to occupy. RemoveUser depends
    // on this match.
    user->ownerIndex = static_cast<int>(m_Users.size());
    if (m_Users.size() == m_Users.capacity())
        m_Users.reserve(std::max<size_t>(1, m_Users.capacity() * 2));
    m_Users.push_back(user);
}

void Texture::RemoveUser(Tintscript::TextureEnvironment* user, int index)
{
    // A stale or foreign index is ignored, leaving both the list and the user untouched.
    if (index < 0 || static_cast<size_t>(index) >= m_Users.size() || m_Users[static_cast<size_t>(index)] != user)
        return;
    // Removing A at index 0 from A, B, C leaves C, B, with C's index set to 0. When the user is
    // itself the last entry, it is briefly given its own index again, so its fields must be
    // cleared after the move.
    Tintscript::TextureEnvironment* last = m_Users.back();
    m_Users[static_cast<size_t>(index)] = last;
    last->ownerIndex = index;
    m_Users.pop_back();
    user->ownerTexture = nullptr;
    user->ownerIndex = -1;
}

void Texture::DetachUsersAndFreeList()
{
    for (Tintscript::TextureEnvironment* user : m_Users) {
        user->ownerTexture = nullptr;
        user->ownerIndex = -1;
    }
    // Swapping with an empty list gives the storage back, whereas clearing would keep the capacity
    // that DetachAllUsers and the destructor test.
    LabeledArray<Tintscript::TextureEnvironment*> empty{m_Users.get_allocator()};
    m_Users.swap(empty);
}

void Texture::NotifyMipBiasChanged()
{
    for (Tintscript::TextureEnvironment* user : m_Users)
        user->SetMipBias(m_TextureSettings.m_MipBias);
}

void Texture::NotifyUVScaleChanged()
{
    for (Tintscript::TextureEnvironment* user : m_Users)
        user->SetUVScale(m_UVScaleX, m_UVScaleY);
}

void AddTextureIDMapEntry(TextureID id, Texture* texture)
{
    if (IsListableID(id))
        TextureIDMap().insert({id, texture});
}

void RemoveTextureIDMapEntry(TextureID id)
{
    if (IsListableID(id))
        TextureIDMap().erase(id);
}

Texture* FindTextureInIDMap(TextureID id)
{
    // 0 and -1 are the table's own slot marks, not keys it may be asked for.
    if (!IsListableID(id))
        return nullptr;
    auto it = TextureIDMap().find(id);
    return it == TextureIDMap().end() ? nullptr : it->second;
}

namespace {

// The live textures other than procedural ones, by ascending instance id.
LabeledArray<Texture*> ReloadableTextures()
{
    LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::DynamicArray)};
    Object::FindInstanceIDsOfClass(ClassIDs::Texture, &ids, true);
    LabeledArray<Texture*> textures{LabelAllocator<Texture*>(MemoryLabel::DynamicArray)};
    textures.reserve(ids.size());
    for (InstanceID id : ids) {
        Object* object = Object::FindInstanceID(id);
        if (object != nullptr && object->GetClassID() != ClassIDs::ProceduralTexture)
            textures.push_back(static_cast<Texture*>(object));
    }
    return textures;
}

}  // namespace

void ReloadAllTextures(bool unload, bool load, bool forceUnloadAll)
{
    // Each texture is unloaded and loaded again before the next one is touched, and sprites are
    // marked only after all these uploads.
    for (Texture* texture : ReloadableTextures()) {
        if (unload) {
            texture->UnloadFromDevice(forceUnloadAll);
            texture->DetachAllUsers();
        }
        if (load)
            texture->UploadToDevice();
    }
    if (load)
        MarkAllSpritesUVDirty();
    // Procedural textures follow their materials: baked ones are uploaded
    // again, generated ones computed again.
    ProceduralMaterial::ReloadAll(unload, load);
}

void ReapplyAllTextureSettings()
{
    LabeledArray<Object*> objects{LabelAllocator<Object*>(MemoryLabel::DynamicArray)};
    Object::FindObjectsOfClass(ClassIDs::Texture, &objects, false);
    for (Object* object : objects)
        static_cast<Texture*>(object)->ApplySettings();
}

void ReuploadAllTextures()
{
    // Unlike ReloadAllTextures, this keeps the users attached and leaves sprites and procedural
    // materials alone.
    for (Texture* texture : ReloadableTextures()) {
        texture->UnloadFromDevice(false);
        texture->UploadToDevice();
    }
}

void DeclareTextureClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::Texture, ClassIDs::NamedObject, "Texture", sizeof(Texture), &ProduceNothing, true);
}
