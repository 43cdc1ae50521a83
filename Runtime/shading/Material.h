#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/shading/OrvanePropertySheet.h"
#include "Runtime/shading/ShaderKeywords.h"

class ChannelAssigns;
class Renderer;
class Shader;
class Texture;

namespace Tintscript {
class Pass;
class PropertySheet;
}  // namespace Tintscript

// A material asset (ClassID 21, base NamedObject): a shader paired with
// property values, kept twice: the saved properties (what the file stores,
// by property, whatever the shader declares) and a property sheet built
// lazily from the shader's defaults with the saved values laid over it (what
// drawing reads). It also keeps the keywords it enables, an optional render
// queue, value hashes that let renderers skip unchanged state, and a stale
// flag that drops the per-pass state cache before the next pass is applied.
//
// Serialized (node version 3): the name, "m_Shader", "m_ShaderKeywords",
// "m_CustomRenderQueue", "m_SavedProperties" (see OrvanePropertySheet). The
// reference transfer visits "m_Shader" and every saved texture.
//
// Without a shader that has a compiled form there is no sheet: setters then
// change only the saved values, getters answer the defaults (0, clear black,
// null) and applying passes draws nothing. Main thread.
class Material : public NamedObject {
public:
    static constexpr const char* kTypeName = "Material";
    static constexpr int32_t kTypeVersion = 3;

    Material(MemoryLabel label, ObjectCreationMode mode);
    // Releases the sheet and the state cache.
    ~Material() override;

    ClassID GetClassID() const override;
    // Queue -1, sheet released, saved maps emptied; with a shader (own or
    // default) the keyword set and the sheet are rebuilt. The shader and the
    // keyword names stay.
    void Reset() override;
    // Keyword set, then the sheet rebuilt.
    void OnAwake(int32_t mode) override;
    size_t GetMemoryFootprint() const override;
    // A material without sheet whose shader has a compiled form first adds
    // the shader's missing defaults to its saved properties.
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    // The shader, then every saved texture. The unused-asset scan reads the
    // same references straight from the material (UnusedAssetScan::
    // MarkReferencesOfMaterial): a reference added here is added there too,
    // and its line to FetchReferenceFields.
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void FetchOwnedBlocks() const override;
    void FetchOwnedBlocksToDestroy() const override;
    // Asks the memory system for the lines that following the material's
    // references reads of it (the shader reference and the bounds of the
    // saved textures), without reading it: a hint only, for a walk that
    // knows the class without the object. Always inlined: a call that only
    // asks for lines may be dropped as having no effect.
    [[gnu::always_inline]] void FetchReferenceFields() const
    {
        // The shader reference and the array object of the saved textures
        // lie side by side: from the reference to the array's bounds, which
        // the array object keeps ahead of its capacity (its last word), 32
        // bytes across at most two lines. Both ends are asked for.
        const auto& texEnvs = m_SavedProperties.GetTexEnvs();
        static_assert(sizeof(texEnvs) == 4 * sizeof(void*));
        __builtin_prefetch(&m_Shader);
        __builtin_prefetch(reinterpret_cast<const char*>(&texEnvs) + sizeof(texEnvs) - sizeof(void*) - 1);
    }
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // ---- Creation ----
    // A new run-time material (reset and awakened) with the hide flags, named
    // after the shader and using it, its sheet built. A null shader leaves
    // name and shader empty.
    static Material* NewFromShader(Shader* shader, uint32_t hideFlags);
    // As NewFromShader with the source's shader and name; the saved
    // properties the new one lacks are copied from the source.
    static Material* NewFromMaterial(const Material& source, uint32_t hideFlags);
    // A material without shader, hide flags 13, made once for the process.
    static Material* GetDefault();
    // The material of the shader named "Diffuse" (the default shader when
    // there is none), hide flags 13; made again when destroyed.
    static Material* GetDefaultDiffuse();
    // The renderer's own copy of the source (the default diffuse material for
    // null): the source itself when it already belongs to that renderer, else
    // a new material named "<source name> (Instance)" with the source's
    // shader, sheet copy, queue, saved values, keywords and hashes. Outside
    // play mode without `allowOutsidePlayMode` an error is logged (the copy is
    // still made).
    static Material* Instantiate(Material* source, Renderer* renderer, bool allowOutsidePlayMode);

    // ---- Shader and keywords ----
    // The shader, or null when none is set or it cannot be loaded. The
    // pointer resolved last stays good while the id is the same and no
    // object has left the registry since; anything else resolves again.
    Shader* GetShader() const
    {
        if (m_ResolvedShader != nullptr && m_Shader.GetInstanceID() == m_ResolvedShaderID &&
            m_ResolvedAtRemoval == Object::RegistryRemovalCount())
            return m_ResolvedShader;
        return ResolveShader();
    }
    // The shader's id as stored, without resolving it.
    InstanceID GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    // Null only empties the reference; a shader is stored and the sheet
    // rebuilt, the state cache dropped.
    void SetShader(Shader* shader);
    // The shader, or the default shader when none is set.
    Shader* ShaderOrDefault() const;
    // Appends the name when no keyword equals it.
    void EnableKeyword(const char* name);
    void SetShaderKeywords(const std::vector<CoreString>& names);
    const std::vector<CoreString>& GetShaderKeywords() const { return m_ShaderKeywords; }
    KeywordSet GetKeywordSet() const { return m_KeywordSet; }
    // The keyword set from the keyword names.
    void UpdateKeywordSet();

    // ---- Properties by shader property id ----
    // Each setter builds the sheet when there is none. The colour operations
    // convert between the saved sRGB values and the sheet's linear ones for
    // the sheet's colour properties when the colour space is 1 (linear; by
    // default the project's active colour space).
    void SetFloatProperty(int32_t id, float value);
    // The sheet's float, 0 when absent.
    float GetFloatProperty(int32_t id);
    void SetColorProperty(int32_t id, const ColorRGBA& color, int colorSpace = GetActiveColorSpace());
    // Component 0-3 (alpha converted like the others).
    void SetColorComponent(int32_t id, int component, float value, int colorSpace = GetActiveColorSpace());
    // The sheet's vector (clear black when absent), red, green and blue back
    // in sRGB under the conditions above.
    ColorRGBA GetColorProperty(int32_t id, int colorSpace = GetActiveColorSpace());
    // Sheet only: matrices are not saved.
    void SetMatrixProperty(int32_t id, const float* matrix16);
    // The saved texture (when the saved environment exists); the sheet only
    // when the shader has a compiled form.
    void SetTextureProperty(int32_t id, Texture* texture);
    // The saved texture of the id, null when absent.
    Texture* GetTextureProperty(int32_t id);
    // By name, for code that builds materials: the saved environment is added
    // when absent, then as SetTextureProperty by id.
    void SetTextureProperty(const char* name, Texture* texture);
    Texture* GetTextureProperty(const char* name);
    void SetTextureOffset(int32_t id, float x, float y);
    void SetTextureScale(int32_t id, float x, float y);
    // 0 scale x, 1 scale y, 2 offset x, 3 offset y.
    void SetTextureScaleOffsetComponent(int32_t id, int component, float value);
    // The sheet environment's offset, else the saved one, else (0, 0).
    Vector2f GetTextureOffset(int32_t id);
    // Sheet only; no hash update.
    void SetBuffer(int32_t id, uint64_t handle);
    bool HasProperty(int32_t id);
    // Takes the source's saved values and a copy of its sheet; not its
    // shader, keywords or queue.
    void CopyPropertiesFrom(Material& source);

    // ---- Drawing ----
    // Applies the pass of the sub-shader with the global keywords widened by
    // the material's (restored before returning): the channels to draw with,
    // or null when nothing is drawn.
    const ChannelAssigns* ApplyPass(int pass, int subShader);
    // With another shader's pass; the material's own shader: as ApplyPass.
    const ChannelAssigns* ApplyPassWithShader(int pass, Shader* shader, int subShader);
    const ChannelAssigns* ApplyShadowCasterPass(Shader* shader, int subShader);
    const ChannelAssigns* ApplyShadowCollectorPass(Shader* shader, int subShader);
    // Passes of the selected sub-shader of ShaderOrDefault (0 without compiled form).
    int PassCount() const;
    // Whether that pass of the selected sub-shader of the material's shader
    // may be drawn at the current quality level: only soft vegetation is an
    // option a level can allow; a pass asking for any other is never usable.
    static bool PassUsableAtQuality(int pass, const Material& material);
    // The custom queue when 0 or more, else the shader's.
    int32_t RenderQueue() const;
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
    // The tag's value in the shader (the selected sub-shader only, or the
    // first that has it), else `fallback`.
    CoreString GetTag(const char* tag, bool selectedOnly, const char* fallback) const;
    // Drops the recorded per-pass state and clears the stale flag.
    void ClearStateCache();
    bool IsStateCacheStale() const { return m_StateCacheStale; }
    // Drops the sheet (made again on next use) and marks the state stale.
    void ReleasePropertySheet();
    // A new sheet from the shader's defaults with the saved values over it
    // (none without a compiled form), then the hashes.
    void BuildPropertySheet(int colorSpace = GetActiveColorSpace());
    void UpdateHashes();
    // Only the hashes whose inputs include the property.
    void UpdateHashesForProperty(int32_t id);

    Tintscript::PropertySheet* GetPropertySheet() const { return m_Sheet; }
    OrvanePropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const OrvanePropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    uint32_t GetStateHash() const { return m_StateHash; }
    uint32_t GetShadowCasterHash() const { return m_ShadowCasterHash; }
    uint32_t GetShadowCollectorHash() const { return m_ShadowCollectorHash; }
    InstanceID GetOwnerRenderer() const { return m_OwnerRenderer; }

    // A value the sheet shows changed behind the material (a texture's mip
    // bias or coordinate scale): marks the state stale and counts.
    void MarkPropertiesChanged()
    {
        m_StateCacheStale = true;
        ++m_PropertiesVersion;
    }
    uint32_t GetPropertiesVersion() const { return m_PropertiesVersion; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // Resolves m_Shader and keeps the answer (see GetShader).
    [[gnu::noinline]] Shader* ResolveShader() const;
    // The sheet, built first when there is none (may stay null).
    Tintscript::PropertySheet* Sheet();
    // The material's own shader's compiled form, null when none.
    bool HasCompiledShader() const;
    const ChannelAssigns* ApplyShadowPass(Shader* shader, int subShader, bool caster);

    // The shader reference and the saved properties come first and side by
    // side: following the material's references reads the shader's id and
    // the bounds of the saved textures, 32 bytes together (see
    // FetchReferenceFields).
    PPtr<Shader> m_Shader;
    OrvanePropertySheet m_SavedProperties;
    // m_Shader resolved: the pointer, the id it was resolved from and the
    // registry's removal count then (see Object::RegistryRemovalCount).
    mutable Shader* m_ResolvedShader = nullptr;
    mutable InstanceID m_ResolvedShaderID = 0;
    mutable uint64_t m_ResolvedAtRemoval = 0;
    Tintscript::PropertySheet* m_Sheet = nullptr;
    bool m_StateCacheStale = true;
    int32_t m_CustomRenderQueue = -1;
    InstanceID m_OwnerRenderer = 0;
    std::vector<CoreString> m_ShaderKeywords;
    KeywordSet m_KeywordSet = 0;
    uint32_t m_ShadowCollectorHash = 0;
    uint32_t m_ShadowCasterHash = 0;
    uint32_t m_StateHash = 0;
    uint32_t m_PropertiesVersion = 0;
};

// Register callback: ("Material", 21, base NamedObject).
void DeclareMaterialClass();
