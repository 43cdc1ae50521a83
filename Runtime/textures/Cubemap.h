#pragma once

#include <vector>

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/textures/Texture2D.h"

// A cube map (ClassID 89, base Texture2D): a two-dimensional texture whose
// readable copy holds exactly six square power-of-two faces, each with its
// own mip chain, uploaded whole as one cube texture and always clamped. It
// also records the six textures it was built from (stored, never read).
class Cubemap : public Texture2D {
public:
    static constexpr const char* kTypeName = "Cubemap";
    static constexpr int kFaceCount = 6;

    Cubemap(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    int32_t GetDimension() const override { return 4; }
    // The readable copy as one cube: no scaled or padded copy, no skipped levels.
    void UploadTexture(bool forceFullUpload) override;
    // Faces must be square and powers of two; always six faces.
    bool InitTexture(int width, int height, int32_t format, int32_t options = kTextureOptionMipMaps,
                     int imageCount = kFaceCount, intptr_t nativeTexture = 0) override;
    void RebuildMipMap() override;

    std::vector<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};

// Register callback: ("Cubemap", 89, base Texture2D).
void DeclareCubemapClass();
