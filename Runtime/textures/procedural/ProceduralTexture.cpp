/*
 * Puts one of three kinds of pixels on the graphics device for a texture: a one-pixel placeholder,
 * pixels baked into the asset, or pixels the substance kit generated. OnAwake chooses between the
 * first two, and UploadGenerated replaces either once a result arrives. All three go through
 * UploadPixels, which sets kFlagOnDevice, and UnloadFromDevice clears that flag and returns
 * m_UploadState to kNothing. A clone made for another material remembers the texture ID of its
 * source, and takes the source's place in that material's properties at its first generated
 * upload.
 */
#include "Runtime/textures/procedural/ProceduralTexture.h"

#include <algorithm>

#include "Platform/ProceduralTextureKit/SubstanceKit.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/TextureQualityLimits.h"
#include "Runtime/textures/procedural/ProceduralMaterial.h"
#include "Runtime/textures/procedural/SubstanceSystem.h"

namespace {

constexpr uint32_t kUploadNewTexture = 1;
const uint8_t kPlaceholderPixel[4] = {0xFF, 0x00, 0x00, 0xFF};

}  // namespace

ProceduralTexture::ProceduralTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

// RemoveTexture gets only the texture, so the owner is looked up before the call. The registry
// unlock covers that call alone and ends before the device copy is deleted.
ProceduralTexture::~ProceduralTexture()
{
    if (m_Owner == nullptr && m_SubstanceMaterial.GetInstanceID() != 0)
        m_Owner = dynamic_cast<ProceduralMaterial*>(Object::FindInstanceID(m_SubstanceMaterial.GetInstanceID()));
    if (SubstanceSystem* system = SubstanceSystem::Instance()) {
        RegistryUnlockScope unlocked;
        system->RemoveTexture(this);
    }
    UnloadFromDevice(false);
}

bool ProceduralTexture::ReleaseMainThreadResources()
{
    // This clears kFlagOnDevice, so the same call in the destructor finds nothing left to delete.
    UnloadFromDevice(false);
    return Texture::ReleaseMainThreadResources();
}

ClassID ProceduralTexture::GetClassID() const
{
    return ClassIDs::ProceduralTexture;
}

// One field list serves writing, reading, reference remapping and type trees, so the four cannot
// drift apart. Its names and order are the stored layout: moving a field changes how saved assets
// are read. The settings, lightmap format and colour space come in as arguments because they are
// reached through accessors and not as members here.
template <class TransferT>
void ProceduralTexture::TransferFields(TransferT& transfer, GLTextureSettings& settings, int32_t& lightmapFormat,
                                       int32_t& colorSpace)
{
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Type, "Type");
    transfer.Transfer(m_AlphaSource, "AlphaSource");
    transfer.Transfer(m_AlphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.AlignTo4();
    transfer.Transfer(m_Mipmaps, "m_Mipmaps");
    transfer.Transfer(m_Format, "Format");
    transfer.Transfer(settings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.AlignTo4();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(lightmapFormat, "m_LightmapFormat");
    transfer.Transfer(colorSpace, "m_ColorSpace");
    // The unsigned cast lets one comparison catch negative values too: -1 becomes 4294967295,
    // which is above 3, and falls back to 0. On a write the raw value has already gone out by now.
    if (uint32_t(m_Format) > 3)
        m_Format = 0;
}

void ProceduralTexture::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    // The transfer works on copies, which are dropped afterwards. Only TransferRead stores them
    // back.
    GLTextureSettings settings = GetSettings();
    int32_t lightmapFormat = GetLightmapFormat();
    int32_t colorSpace = GetStoredColorSpace();
    TransferFields(transfer, settings, lightmapFormat, colorSpace);
}

void ProceduralTexture::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    GLTextureSettings settings;
    int32_t lightmapFormat = 0;
    int32_t colorSpace = 0;
    TransferFields(transfer, settings, lightmapFormat, colorSpace);
    // The values were read into locals, so without these three calls the loaded settings would be
    // lost.
    MutableSettings() = settings;
    SetLightmapFormatRaw(lightmapFormat);
    SetStoredColorSpace(colorSpace);
}

void ProceduralTexture::TransferReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferReferences(transfer);
    GLTextureSettings settings = GetSettings();
    int32_t lightmapFormat = GetLightmapFormat();
    int32_t colorSpace = GetStoredColorSpace();
    TransferFields(transfer, settings, lightmapFormat, colorSpace);
}

void ProceduralTexture::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    GLTextureSettings settings = GetSettings();
    int32_t lightmapFormat = GetLightmapFormat();
    int32_t colorSpace = GetStoredColorSpace();
    TransferFields(transfer, settings, lightmapFormat, colorSpace);
}

void ProceduralTexture::UpdateTextureFormat()
{
    // m_Format is the stored choice from 0 to 3, and m_TextureFormat is the device format derived
    // from it. This must run again whenever m_Format changes.
    m_TextureFormat = SubstanceOutputTextureFormat(m_Format);
    if (GetLightmapFormat() == 3)
        SetLightmapFormatRaw(4);
}

void ProceduralTexture::OnAwake(int32_t mode)
{
    Texture::OnAwake(mode);
    if ((mode & 2) == 0)
        m_SubstanceMaterial.Resolve();
    // Baked pixels replace only an empty texture or the placeholder, so a second awake does not
    // overwrite a generated result. The baked parameters carry their own format, so this upload
    // does not depend on m_TextureFormat, which is updated below.
    if (m_BakedParameters.width != 0 && !m_BakedData.empty()) {
        if (m_UploadState == kNothing || m_UploadState == kPlaceholder)
            UploadBaked();
    } else if (m_UploadState == kNothing) {
        UploadPlaceholder();
    }
    UpdateTextureFormat();
}

void ProceduralTexture::UploadPixels(const uint8_t* pixels, int size, int width, int height, int32_t format, int mips,
                                     bool newTexture, int skip, int32_t colorSpace, bool mipMapped)
{
    // With no device the upload is skipped, but the flag and the ID map entry are still set.
    // UnloadFromDevice makes the same check for a device before it deletes.
    if (GfxDevice* device = CurrentGfxDevice())
        device->UploadTexture2D(GetTextureID(), 2, pixels, size, width, height, format, mips,
                                newTexture ? kUploadNewTexture : 0, skip, GetLightmapFormat(), colorSpace);
    AddTextureIDMapEntry(GetTextureID(), this);
    m_Flags |= kFlagOnDevice;
    TextureSettingsApply(GetSettings(), GetTextureID(), 2, mipMapped, colorSpace);
}

void ProceduralTexture::UploadGenerated(KitOutputRecord& record)
{
    int mips = record.mipCount;
    // A count of 0 asks for the full chain. The real count is written back to the record because
    // the mipMapped argument below is taken from it.
    if (mips == 0) {
        mips = int(KitFullMipCount(record.width, record.height));
        record.mipCount = uint8_t(mips);
    }
    const TextureParameters upload{record.width, record.height, mips, m_TextureFormat};
    // A change of size, mip count or format deletes the old device texture and asks for a new one.
    // With equal parameters the upload goes to the same ID without the new-texture flag.
    const bool newTexture = !(upload == m_LastUpload);
    if (newTexture)
        UnloadFromDevice(false);
    const int64_t size = SubstanceChainByteSize(m_TextureFormat, record.width, record.height, mips);
    // The quality limit may drop top levels but must leave at least one. With a limit of 2, a
    // 9-level chain skips 2, while a single-level texture skips min(2, 0) = 0.
    const int skip = std::min(GetMasterTextureLimit(), mips - 1);
    const int32_t colorSpace = GetActiveTextureColorSpace();
    UploadPixels(static_cast<const uint8_t*>(record.pixels), int(size), record.width, record.height, m_TextureFormat,
                 mips, newTexture, skip, colorSpace, record.mipCount != 1);
    m_LastUpload = upload;
    if (m_Owner != nullptr && m_Owner->HasFlag(ProceduralMaterial::kFlagGenerateAll) &&
        (m_TextureFormat == 4 || m_TextureFormat == 5)) {
        const uint8_t* pixels = static_cast<const uint8_t*>(record.pixels);
        m_BakedData.assign(pixels, pixels + size_t(record.width) * record.height * 4);
        m_BakedParameters = upload;
    }
    // A clone enters its material's properties only here, after its own pixels have been uploaded.
    // Binding clears the flag, so it happens once.
    if ((m_Flags & kFlagBindToMaterial) != 0)
        BindToMaterialProperties();
    m_UploadState = kGenerated;
}

void ProceduralTexture::UploadBaked()
{
    // Baked data come from the file: the parameters must name a valid format
    // and the bytes must hold the whole chain they describe.
    const TextureParameters& p = m_BakedParameters;
    const int64_t needed = SubstanceChainByteSize(p.textureFormat, p.width, p.height, p.mipLevels);
    // Surplus bytes are accepted, missing ones are not. The INT32_MAX bound keeps the cast to int
    // in the upload below from overflowing.
    if (needed <= 0 || p.mipLevels < 1 || int64_t(m_BakedData.size()) < needed || m_BakedData.size() > INT32_MAX) {
        ErrorString("Procedural texture baked data do not match their parameters", GetInstanceID());
        UploadPlaceholder();
        return;
    }
    UnloadFromDevice(false);
    UploadPixels(m_BakedData.data(), int(m_BakedData.size()), p.width, p.height, p.textureFormat, p.mipLevels, true,
                 0, GetActiveTextureColorSpace(), p.mipLevels != 1);
    m_UploadState = kBaked;
    m_LastUpload = p;
    // The bytes are dropped once uploaded, and shrink_to_fit is there because clear alone keeps
    // the capacity. m_BakedParameters stays set, which is how UploadToDevice knows that there are
    // baked pixels to fetch again.
    m_BakedData.clear();
    m_BakedData.shrink_to_fit();
}

void ProceduralTexture::UploadPlaceholder()
{
    UnloadFromDevice(false);
    UploadPixels(kPlaceholderPixel, 4, 1, 1, 5, 1, true, 0, 0, false);
    m_UploadState = kPlaceholder;
}

void ProceduralTexture::UnloadFromDevice(bool)
{
    // The flag makes repeated calls harmless: the ID is deleted once for each upload.
    if ((m_Flags & kFlagOnDevice) == 0)
        return;
    if (GfxDevice* device = CurrentGfxDevice())
        device->DeleteTexture(GetTextureID());
    m_Flags &= ~kFlagOnDevice;
    m_UploadState = kNothing;
}

void ProceduralTexture::UploadToDevice()
{
    // A width of 0 means that there are no baked pixels to restore.
    if (m_BakedParameters.width == 0)
        return;
    // UploadBaked has already released the bytes, so the object is read from disk again to get
    // them back.
    if (m_BakedData.empty()) {
        if (PersistentManager* manager = PersistentManagerInstance())
            manager->ReloadObjectFromDisk(this);
        return;
    }
    UploadBaked();
}

void ProceduralTexture::SetOwnerIfUnset(ProceduralMaterial* material)
{
    // Sets the run-time pointer only. SetOwner also changes the serialized reference.
    if (m_Owner == nullptr)
        m_Owner = material;
}

void ProceduralTexture::SetOwner(ProceduralMaterial* material)
{
    m_Owner = material;
    m_SubstanceMaterial = PPtr<ProceduralMaterial>(material);
}

ProceduralTexture* ProceduralTexture::CloneForMaterial(ProceduralMaterial* material) const
{
    auto* copy = static_cast<ProceduralTexture*>(
        Object::CreateByClassID(ClassIDs::ProceduralTexture, 0, MemoryLabel::Texture, ObjectCreationMode::Register));
    copy->Reset();
    // Awakes the copy before its fields are filled in, so the m_TextureFormat derived here comes
    // from the fresh object and is copied over explicitly below. Baked data and parameters are not
    // copied.
    copy->OnAwake(4);
    copy->SetOwner(material);
    copy->m_SubstanceTextureUID = m_SubstanceTextureUID;
    copy->m_Type = m_Type;
    copy->m_AlphaSource = m_AlphaSource;
    copy->m_AlphaSourceUID = m_AlphaSourceUID;
    copy->m_AlphaSourceIsGrayscale = m_AlphaSourceIsGrayscale;
    copy->m_Mipmaps = m_Mipmaps;
    copy->m_Format = m_Format;
    copy->m_TextureFormat = m_TextureFormat;
    // Kept so that BindToMaterialProperties can find the properties that still show the source
    // texture.
    copy->m_SourceTextureID = GetTextureID();
    copy->SetName(GetName());
    copy->m_Flags |= kFlagBindToMaterial;
    copy->SetLightmapFormat(GetLightmapFormat());
    copy->SetColorSpace(GetStoredColorSpace());
    return copy;
}

void ProceduralTexture::BindToMaterialProperties()
{
    if (m_Owner != nullptr) {
        if (m_Owner->GetPropertySheet() == nullptr)
            m_Owner->BuildPropertySheet();
        // The material's texture properties, whether or not its shader made a
        // sheet of them: those that show the source take this texture.
        std::vector<int32_t> ids;
        // The matching ids are collected first and set afterwards, so the saved properties are not
        // written to while they are being walked. The comparison is by texture ID, not by object.
        for (const auto& [id, texEnv] : m_Owner->GetSavedProperties().GetTexEnvs()) {
            Texture* shown = dynamic_cast<Texture*>(Object::FindInstanceID(texEnv.m_Texture.GetInstanceID()));
            if (shown != nullptr && shown->GetTextureID() == m_SourceTextureID)
                ids.push_back(id);
        }
        for (int32_t id : ids)
            m_Owner->SetTextureProperty(id, this);
    }
    // Cleared even when there is no owner, so binding is not tried again at the next upload.
    m_Flags &= ~kFlagBindToMaterial;
}

void DeclareProceduralTextureClass()
{
    Object::DeclareBaseClass(ClassIDs::Texture);
    Object::AddClassRecord(ClassIDs::ProceduralTexture, ClassIDs::Texture, "ProceduralTexture",
                           sizeof(ProceduralTexture), &ProduceObject<ProceduralTexture>, false);
}
