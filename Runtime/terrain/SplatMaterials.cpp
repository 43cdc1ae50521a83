/*
 * Turns the layers, alphamaps and base map of one terrain into materials ready to draw.
 * GetMaterials and GetSplatBaseMaterial both start with LoadSplatShaders, since it picks the
 * shaders new materials are made from and discards materials made for another template. After
 * that, materials are created only where a slot is empty, and the pass materials are filled again
 * from the splat database on each GetMaterials call. The terrain data is resolved anew wherever it
 * is needed, so a terrain that no longer resolves yields cleared or untouched textures instead of
 * a stale pointer.
 */
#include "Runtime/terrain/SplatMaterials.h"

#include <algorithm>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/terrain/ITerrainDataHost.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/textures/Texture2D.h"

namespace {

constexpr const char* kFirstPassShaderName = "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass";
constexpr const char* kAddPassShaderName = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass";
constexpr const char* kFallbackShaderName = "Diffuse";

// The shader of the name in the shader name map; null without one.
Shader* FindShader(const char* name)
{
    // Without a mapper the result is null, the same as for an unknown name, so callers move on to
    // their next choice.
    ScriptMapper* mapper = CurrentScriptMapper();
    return mapper != nullptr ? mapper->FindShader(CoreString(name)) : nullptr;
}

void CopyTemplate(Material& material, Material& materialTemplate)
{
    // Callers set the base map texture after this copy; set before it, the template's own value
    // could replace it.
    material.CopyPropertiesFrom(materialTemplate);
    material.SetShaderKeywords(materialTemplate.GetShaderKeywords());
}

int32_t ChannelPropertyID(const char* prefix, int channel)
{
    // Builds one digit, so channel must be 0 to 9: "_Splat" with channel 2 gives "_Splat2".
    return ShaderPropertyID::FromName(std::string(prefix) + char('0' + channel));
}

}  // namespace

SplatMaterials::SplatMaterials(PPtr<TerrainData> terrainData) : m_TerrainData(terrainData) {}

SplatMaterials::~SplatMaterials() { Cleanup(); }

TerrainData* SplatMaterials::ResolveTerrainData() const { return m_TerrainData.Resolve(); }

void SplatMaterials::LoadSplatShaders(Material* materialTemplate)
{
    // Chosen once per template: a missing shader stays missing (and is
    // reported once) until the template changes or Cleanup runs.
    if (m_ShadersChosen && materialTemplate == m_Template)
        return;
    if (materialTemplate != m_Template) {
        // Cleanup also nulls m_Template, so the new template has to be stored after it.
        Cleanup();
        m_Template = materialTemplate;
    }
    if (materialTemplate != nullptr) {
        m_FirstPassShader = materialTemplate->GetShader();
        if (m_FirstPassShader == nullptr)
            m_FirstPassShader = Shader::GetDefault();
        if (m_FirstPassShader != nullptr) {
            // Either dependency may come back null; the checks below then fill that slot with a
            // built-in shader.
            m_AddPassShader = m_FirstPassShader->GetDependency("AddPassShader");
            m_BaseMapShader = m_FirstPassShader->GetDependency("BaseMapShader");
        }
    }
    // These lookups fill empty slots only, so what the template supplied wins. "Diffuse" is the
    // regular base map choice here, which is why its use is not reported as an error.
    if (m_BaseMapShader == nullptr)
        m_BaseMapShader = FindShader(kFallbackShaderName);
    if (m_FirstPassShader == nullptr)
        m_FirstPassShader = FindShader(kFirstPassShaderName);
    if (m_AddPassShader == nullptr)
        m_AddPassShader = FindShader(kAddPassShaderName);
    m_ShadersChosen = true;
    // Tested before "Diffuse" is put in, as afterwards the slots would no longer show that a
    // shader was missing.
    if (m_FirstPassShader == nullptr || m_AddPassShader == nullptr) {
        if (m_FirstPassShader == nullptr)
            m_FirstPassShader = FindShader(kFallbackShaderName);
        if (m_AddPassShader == nullptr)
            m_AddPassShader = FindShader(kFallbackShaderName);
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
                    "shader in Graphics settings.");
    }
}

Material* SplatMaterials::PassMaterial(int pass, Material* materialTemplate)
{
    // A reference to the table slot, so a material created below is kept for later calls.
    Material*& material = m_PassMaterials[pass];
    if (material == nullptr) {
        material = Material::NewFromShader(pass == 0 ? m_FirstPassShader : m_AddPassShader,
                                           kTerrainHideAndDontSave);
        // Passes draw in order: each one queue above the one before.
        material->SetCustomRenderQueue(material->RenderQueue() + pass);
    }
    // Copied on every call, not just at creation, so changes to the template reach the existing
    // pass materials.
    if (materialTemplate != nullptr)
        CopyTemplate(*material, *materialTemplate);
    static const int32_t mainTex = ShaderPropertyID::FromName("_MainTex");
    if (material->HasProperty(mainTex))
        if (TerrainData* data = ResolveTerrainData())
            material->SetTextureProperty(mainTex, data->GetSplatDatabase().GetBasemap());
    return material;
}

Material* const* SplatMaterials::GetMaterials(Material* materialTemplate, int& passCount)
{
    // Has to come before the table is used: it may destroy the materials in it.
    LoadSplatShaders(materialTemplate);
    TerrainData* data = ResolveTerrainData();
    const int layers = data != nullptr ? int(data->GetSplatDatabase().GetSplatPrototypes().size()) : 0;
    // A terrain without layers still gets one pass, with its channels cleared.
    int drawn = std::max(layers, 1);
    if (drawn > kMaxPasses * kLayersPerPass) {
        if (!m_WarnedTooManyLayers)
            WarningString("The terrain has more splat layers than 128: the layers beyond are not drawn.",
                          data != nullptr ? data->GetInstanceID() : 0);
        // Cleanup leaves this flag set, so the warning appears once in the lifetime of this
        // object, even across template changes.
        m_WarnedTooManyLayers = true;
        drawn = kMaxPasses * kLayersPerPass;
    }
    static const int32_t control = ShaderPropertyID::FromName("_Control");
    passCount = 0;
    Material* material = nullptr;
    // Every channel of the last pass is visited, so the channels past the
    // last layer are cleared rather than left with a removed layer's texture.
    const int channels = (drawn + kLayersPerPass - 1) / kLayersPerPass * kLayersPerPass;
    // With 6 layers, channels is (6 + 3) / 4 * 4 = 8: two passes, where layers 6 and 7 do not
    // exist and get cleared.
    for (int layer = 0; layer < channels; ++layer) {
        const int pass = layer / kLayersPerPass;
        if (layer % kLayersPerPass == 0) {
            material = PassMaterial(pass, materialTemplate);
            passCount = pass + 1;
            if (material->GetTag("SplatCount", false, "") != "4")
                break;  // the template's single material draws the whole terrain
            // Pass p is reached only with at least 4p + 1 layers, so the first test fails just for
            // a terrain without layers, whose control texture becomes null.
            Texture2D* alphamap = pass < layers && data != nullptr ? data->GetSplatDatabase().GetAlphaTexture(pass)
                                                                   : nullptr;
            material->SetTextureProperty(control, alphamap);
        }
        SetSplatTextures(*material, layer % kLayersPerPass, layer, true);
    }
    // Slots from passCount on may be null or hold materials from a time with more layers; only the
    // first passCount entries are current.
    return m_PassMaterials;
}

// channel picks the property within the material, layer the entry in the terrain's list: layer 6
// goes to channel 2 of pass 1.
void SplatMaterials::SetSplatTextures(Material& material, int channel, int layer, bool withNormalMaps)
{
    const int32_t splatID = ChannelPropertyID("_Splat", channel);
    const int32_t normalID = ChannelPropertyID("_Normal", channel);
    const bool hasSplat = material.HasProperty(splatID);
    const bool hasNormal = withNormalMaps && material.HasProperty(normalID);
    TerrainData* data = ResolveTerrainData();
    const auto* layers = data != nullptr ? &data->GetSplatDatabase().GetSplatPrototypes() : nullptr;
    if (layers == nullptr || layer < 0 || size_t(layer) >= layers->size()) {
        if (hasSplat)
            material.SetTextureProperty(splatID, nullptr);
        if (hasNormal)
            material.SetTextureProperty(normalID, nullptr);
        return;
    }
    const SplatPrototype& prototype = (*layers)[size_t(layer)];
    const Vector3f size = data->GetHeightmap().GetSize();
    // Repeats of the tile across the terrain: 600 units with a tile size of 15 give a scale of 40.
    // The y of tileSize runs along the terrain's z.
    const float scaleX = size.x / prototype.tileSize.x, scaleY = size.z / prototype.tileSize.y;
    if (hasSplat) {
        material.SetTextureProperty(splatID, prototype.texture.Resolve());
        material.SetTextureScale(splatID, scaleX, scaleY);
        // The offset ends up in tiles: 3 units on that terrain give 3 / 600 * 40 = 0.2 of a tile.
        material.SetTextureOffset(splatID, prototype.tileOffset.x / size.x * scaleX,
                                  scaleY * prototype.tileOffset.y / size.z);
    }
    if (hasNormal)
        material.SetTextureProperty(normalID, prototype.normalMap.Resolve());
}

Material* SplatMaterials::MakeBaseMaterial()
{
    Material* material = Material::NewFromShader(m_BaseMapShader, kTerrainHideAndDontSave);
    if (TerrainData* data = ResolveTerrainData())
        material->SetTextureProperty("_MainTex", data->GetSplatDatabase().GetBasemap());
    return material;
}

Material* SplatMaterials::GetSplatBaseMaterial(Material* materialTemplate)
{
    LoadSplatShaders(materialTemplate);
    // A material left without a base map texture is dropped and made again, which picks up the
    // current base map. Without a template this is the only way an existing base material gets a
    // new texture.
    if (m_BaseMaterial != nullptr && m_BaseMaterial->GetTextureProperty("_MainTex") == nullptr) {
        DestroyObjectAndFree(m_BaseMaterial);
        m_BaseMaterial = nullptr;
    }
    if (m_BaseMaterial == nullptr)
        m_BaseMaterial = MakeBaseMaterial();
    if (materialTemplate != nullptr) {
        // The copy may bring the template's own "_MainTex", so the base map is set again right
        // after it.
        CopyTemplate(*m_BaseMaterial, *materialTemplate);
        if (TerrainData* data = ResolveTerrainData())
            m_BaseMaterial->SetTextureProperty("_MainTex", data->GetSplatDatabase().GetBasemap());
    }
    return m_BaseMaterial;
}

// Leaves the members null, so a repeated call destroys nothing twice and the next request builds
// everything afresh. Shaders are only forgotten, as they are not owned here.
void SplatMaterials::Cleanup()
{
    m_BaseMapShader = m_FirstPassShader = m_AddPassShader = nullptr;
    m_Template = nullptr;
    m_ShadersChosen = false;
    // Iterates by reference so that the table slots themselves become null, which is what
    // PassMaterial tests before creating a material.
    for (Material*& material : m_PassMaterials) {
        if (material != nullptr)
            DestroyObjectAndFree(material);
        material = nullptr;
    }
    if (m_BaseMaterial != nullptr)
        DestroyObjectAndFree(m_BaseMaterial);
    m_BaseMaterial = nullptr;
}
