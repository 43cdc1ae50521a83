#pragma once

#include <cstdint>
#include <utility>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"

class Shader;
class Texture;

// A material asset (ClassID 21, base NamedObject): a shader paired with
// property values. Today it holds the shader reference and the texture
// properties by name; the property sheet, keywords and the other saved values
// arrive with the shader subsystem.
//
// Serialized: the name, then "m_Shader". The reference transfer visits
// "m_Shader" and the texture of every texture property.
class Material : public NamedObject {
public:
    static constexpr const char* kTypeName = "Material";

    Material(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void FetchOwnedBlocks() const override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // A new run-time material (reset and awakened) with the hide flags, named
    // after the shader and using it. A null shader leaves name and shader empty.
    static Material* NewFromShader(Shader* shader, uint32_t hideFlags);
    // The process-wide default material for primitives: made on first use, and
    // made again when the previous one no longer exists, from the shader named
    // "Diffuse" (the default shader when there is none) with hide flags 13.
    static Material* GetDefaultDiffuse();

    // The shader, or null when none is set or it cannot be loaded.
    Shader* GetShader() const;
    void SetShader(Shader* shader);

    // The texture of the named texture property (null when absent); setting
    // adds the property when the material lacks it.
    Texture* GetTextureProperty(const char* name) const;
    void SetTextureProperty(const char* name, Texture* texture);

    // Float and colour properties by property id (the script API's shader
    // property ids). Run-time values only: they are not saved.
    void SetFloat(int32_t id, float value);
    // The stored float, or `fallback` when the material has none of the id.
    float GetFloat(int32_t id, float fallback = 0.0f) const;
    void SetColor(int32_t id, const ColorRGBA& value);
    // The stored colour, or clear black when the material has none of the id.
    ColorRGBA GetColor(int32_t id) const;
    // A count that grows whenever a value the material's properties show
    // changed behind it (a texture's mip bias or coordinate scale).
    void MarkPropertiesChanged() { ++m_PropertiesVersion; }
    uint32_t GetPropertiesVersion() const { return m_PropertiesVersion; }
    // Takes the shader and every property value of `source`.
    void CopyPropertiesFrom(const Material& source);
    // Drops the device state recorded per pass (the direct devices record
    // none) and clears the stale mark that property changes set.
    void ClearStateCache() { m_StateCacheStale = false; }
    bool IsStateCacheStale() const { return m_StateCacheStale; }

private:
    using TextureProperty = std::pair<CoreString, PPtr<Texture>>;
    using FloatProperty = std::pair<int32_t, float>;
    using ColorProperty = std::pair<int32_t, ColorRGBA>;

    template <class TransferT>
    void TransferFields(TransferT& transfer);

    PPtr<Shader> m_Shader;
    // Ascending by name, one entry per name.
    LabeledArray<TextureProperty> m_TexEnvs;
    // Ascending by id, one entry per id.
    LabeledArray<FloatProperty> m_Floats;
    LabeledArray<ColorProperty> m_Colors;
    uint32_t m_PropertiesVersion = 0;
    bool m_StateCacheStale = false;
};

// Register callback: ("Material", 21, base NamedObject).
void DeclareMaterialClass();
