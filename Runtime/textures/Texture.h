#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/devices/TextureID.h"

class PixelImageRef;
namespace Tintscript {
class TextureEnvironment;
}

// The sampler settings of a texture, in their serialized order.
struct GLTextureSettings {
    int32_t m_FilterMode = 1;  // 0 point, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;       // requested anisotropy; 0 and 1 mean none
    float m_MipBias = 0.0f;    // handed to the texture environments
    int32_t m_WrapMode = 0;    // 0 repeat, 1 clamp

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};

// Alignment of the textures' pixel buffers.
constexpr size_t kTextureDataAlignment = 32;
// The meta flag of serialized texture fields that an inspector shows but
// does not edit.
constexpr int32_t kMetaNotEditable = 0x10;

// A new id from the real device (the process-wide counter without one).
TextureID NewDeviceTextureID();

// The anisotropy a texture is sampled with under the current limits: 1 for
// m_Aniso 0 and for point filtering, else m_Aniso clamped to the limits.
int EffectiveAnisoLevel(const GLTextureSettings& settings);

// The one routine that sends sampler state to the current device.
void TextureSettingsApply(const GLTextureSettings& settings, TextureID textureID, int32_t dimension,
                          bool hasMipMap, int32_t colorSpace);

// Base of the texture assets (ClassID 27, abstract, base NamedObject). It
// owns what every texture shares: the device texture id (taken at
// construction, kept for the object's life and never reused), the sampler
// settings, the usage and colour-space words, the texel size and the
// texture-coordinate scale, and the texture environments that point at it.
// Main thread, apart from the id allocation.
class Texture : public NamedObject {
public:
    static constexpr const char* kTypeName = "Texture";

    Texture(MemoryLabel label, ObjectCreationMode mode);
    ~Texture() override;

    // Removes the id from the texture-id map, frees it on the device, sets it
    // to 0 and detaches every user. True.
    bool ReleaseMainThreadResources() override;
    // Clamps the filter mode to 0..2 and the wrap mode to 0..1.
    void CheckConsistency() override;
    // The usage and colour-space words back to 0.
    void Reset() override;
    bool SkipInGarbageScan() const override { return true; }
    ClassID GetClassID() const override;

    // ---- What every texture kind answers ----
    // 2 two-dimensional, 3 volume, 4 cube.
    virtual int32_t GetDimension() const = 0;
    // Converts the pixels of one image into the caller's image.
    virtual bool CopyToImage(const PixelImageRef& image, int imageIndex) const = 0;
    // The id of the unscaled surface; the texture id here.
    virtual TextureID GetUnscaledTextureID() const { return m_TextureID; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    // Whether the device samples the texture at its own non-power-of-two size.
    virtual bool CanUseNPOTSize() const { return false; }
    // Size of the device surface.
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const = 0;
    // Mip levels on the device.
    virtual int GetMipCount() const = 0;
    // Pushes the sampler settings to the device, then the mip bias to the users.
    virtual void ApplySettings();
    // Frees the device surfaces.
    virtual void UnloadFromDevice(bool forceUnloadAll) = 0;
    // Creates the device surfaces again from the texture's data.
    virtual void UploadToDevice() = 0;

    // ---- Sampler settings: each setter applies only a changed value ----
    void SetFilterMode(int32_t mode);
    void SetAnisoLevel(int32_t level);
    void SetMipMapBias(float bias);
    void SetWrapMode(int32_t mode);
    void SetLightmapFormat(int32_t usage);
    void SetColorSpace(int32_t colorSpace);
    // Stores the colour space without applying it.
    void SetStoredColorSpace(int32_t colorSpace) { m_ColorSpace = colorSpace; }

    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    int32_t GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int32_t GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    float GetMipMapBias() const { return m_TextureSettings.m_MipBias; }
    int32_t GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    int32_t GetLightmapFormat() const { return m_LightmapFormat; }
    int32_t GetStoredColorSpace() const { return m_ColorSpace; }
    // The colour space sent to the device: the stored one while the active
    // colour space is linear, else 0.
    int32_t GetActiveTextureColorSpace() const;

    // The device texture identifier (0 after the release).
    TextureID GetTextureID() const { return m_TextureID; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }

    // ---- Users: the texture environments that point at this texture ----
    // Makes this texture the user's owner, at the end of the list.
    void AddUser(Tintscript::TextureEnvironment* user);
    // Moves the last user into index and detaches user.
    void RemoveUser(Tintscript::TextureEnvironment* user, int index);
    // Detaches every user and frees the list.
    void DetachAllUsers()
    {
        // No users and no list to free.
        if (m_Users.capacity() != 0)
            DetachUsersAndFreeList();
    }
    int GetUserCount() const { return static_cast<int>(m_Users.size()); }
    Tintscript::TextureEnvironment* GetUser(int index) const { return m_Users[static_cast<size_t>(index)]; }
    void NotifyMipBiasChanged();
    void NotifyUVScaleChanged();

protected:
    // What ReleaseMainThreadResources does, for a subclass that keeps a
    // second texture id: that id (unless 0) is removed from the texture-id
    // map, freed on the device and set to 0 first, then the texture's own.
    void ReleaseTextureIDs(TextureID& otherID)
    {
        // Released already: no device or map to look up.
        if (otherID != kNoTextureID || m_TextureID != kNoTextureID)
            ReleaseIDPair(otherID);
        DetachAllUsers();
    }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }
    void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
    }
    GLTextureSettings& MutableSettings() { return m_TextureSettings; }
    void SetLightmapFormatRaw(int32_t usage) { m_LightmapFormat = usage; }

private:
    // Releases the two ids of ReleaseTextureIDs (either may be 0), looking up
    // the device and the map once for both.
    void ReleaseIDPair(TextureID& otherID);
    void DetachUsersAndFreeList();

    GLTextureSettings m_TextureSettings;
    TextureID m_TextureID;
    int32_t m_LightmapFormat = 0;
    int32_t m_ColorSpace = 0;
    float m_UVScaleX = 1.0f;
    float m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    LabeledArray<Tintscript::TextureEnvironment*> m_Users{
        LabelAllocator<Tintscript::TextureEnvironment*>(MemoryLabel::DynamicArray)};
};

// ---- The texture-id map: which texture's surface lives under an id ----
// Enters (id, texture) when the id is not present yet.
void AddTextureIDMapEntry(TextureID id, Texture* texture);
void RemoveTextureIDMapEntry(TextureID id);
// The texture entered under id, or null.
Texture* FindTextureInIDMap(TextureID id);

// For every live texture in ascending instance-id order, procedural textures
// excepted: with unload, UnloadFromDevice (forceUnloadAll) and detach the
// users; with load, UploadToDevice.
void ReloadAllTextures(bool unload, bool load, bool forceUnloadAll);
// Every live texture runs ApplySettings (the anisotropic filtering mode changed).
void ReapplyAllTextureSettings();
// Every live texture but the procedural ones is unloaded from the device and
// uploaded again (the master texture limit changed).
void ReuploadAllTextures();

// Register callback: ("Texture", 27, base NamedObject, abstract).
void DeclareTextureClass();
