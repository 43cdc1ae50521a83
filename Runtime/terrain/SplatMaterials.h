#pragma once

#include "Runtime/core/objects/PPtr.h"

class Material;
class Shader;
class TerrainData;

// The materials a terrain renderer draws its surface with: one per splat
// pass, each blending four layers through one alphamap (pass p blends layers
// 4p … 4p + 3 through alphamap p), and one with the base map for distant
// patches. The shaders are the built-in splat shaders, or those the material
// template's shader names; materials are made on first need and owned (hide
// flags 13). Main thread only.
class SplatMaterials {
public:
    static constexpr int kLayersPerPass = 4;
    static constexpr int kMaxPasses = 32;

    explicit SplatMaterials(PPtr<TerrainData> terrainData);
    ~SplatMaterials();
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    // Selects the first-pass, add-pass and base map shaders for the template
    // (null: the built-in ones); a template other than the last one destroys
    // the materials made for that. Shaders that cannot be found are replaced
    // by "Diffuse", with one error.
    void LoadSplatShaders(Material* materialTemplate);
    // The pass material table refreshed from the splat database for this
    // frame, and the count of passes to draw (at least 1). More layers than
    // 32 passes hold are left out, with one warning.
    Material* const* GetMaterials(Material* materialTemplate, int& passCount);
    // The base map material.
    Material* GetSplatBaseMaterial(Material* materialTemplate);
    // "_Splat<channel>" and, when asked, "_Normal<channel>" of the material
    // from the layer, tiled over the heightmap; cleared for a layer beyond
    // the last.
    void SetSplatTextures(Material& material, int channel, int layer, bool withNormalMaps);
    // Forgets the shaders and the template and destroys every material.
    void Cleanup();

    Shader* GetFirstPassShader() const { return m_FirstPassShader; }
    Shader* GetAddPassShader() const { return m_AddPassShader; }
    Shader* GetBaseMapShader() const { return m_BaseMapShader; }

private:
    TerrainData* ResolveTerrainData() const;
    Material* PassMaterial(int pass, Material* materialTemplate);
    Material* MakeBaseMaterial();

    PPtr<TerrainData> m_TerrainData;
    Shader* m_BaseMapShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    Material* m_PassMaterials[kMaxPasses] = {};
    Material* m_BaseMaterial = nullptr;
    Material* m_Template = nullptr;
    bool m_ShadersChosen = false;
    bool m_WarnedTooManyLayers = false;
};
