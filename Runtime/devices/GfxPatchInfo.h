#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The values of a recorded parameter buffer that come from property sheets
// and must be refreshed when the recording is replayed.
class GfxPatchInfo {
public:
    // A value patch: a float, vector, matrix or buffer.
    struct Patch {
        int32_t propertyID;
        const void* source;  // the value at recording time; null for a default
        size_t offset;       // byte offset of the value in the buffer
    };
    // A texture binding patch.
    struct TexturePatch {
        int32_t propertyID;
        int32_t samplerPropertyID;  // -1 when none
        const void* source;         // the texture property record
        int32_t dimension;
        size_t offset;
        uint32_t flags;  // kTexturePatch / kSamplerPatch
    };
    static constexpr uint32_t kTexturePatch = 1;  // the texture's source needs the patch
    static constexpr uint32_t kSamplerPatch = 2;  // its sampler (matrix) property does

    void AddFloat(int32_t id, const void* source, size_t offset) { m_Floats.push_back({id, source, offset}); }
    void AddVector(int32_t id, const void* source, size_t offset) { m_Vectors.push_back({id, source, offset}); }
    void AddMatrix(int32_t id, const void* source, size_t offset) { m_Matrices.push_back({id, source, offset}); }
    void AddBuffer(int32_t id, const void* source, size_t offset) { m_Buffers.push_back({id, source, offset}); }
    void AddTexture(const TexturePatch& patch) { m_Textures.push_back(patch); }

    const std::vector<Patch>& GetFloats() const { return m_Floats; }
    const std::vector<Patch>& GetVectors() const { return m_Vectors; }
    const std::vector<Patch>& GetMatrices() const { return m_Matrices; }
    const std::vector<Patch>& GetBuffers() const { return m_Buffers; }
    const std::vector<TexturePatch>& GetTextures() const { return m_Textures; }

    // Empties every list, keeping their storage for the next recording.
    void Clear();
    bool IsEmpty() const;

private:
    std::vector<Patch> m_Floats;
    std::vector<Patch> m_Vectors;
    std::vector<Patch> m_Matrices;
    std::vector<Patch> m_Buffers;
    std::vector<TexturePatch> m_Textures;
};
