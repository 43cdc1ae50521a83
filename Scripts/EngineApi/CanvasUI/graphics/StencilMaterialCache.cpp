/*
 * Keeps a reference-counted list of material copies, each made for one pair of base material and
 * stencil id. Add searches the list by that pair and either counts an existing copy once more or
 * makes and lists a new one; Remove searches by the copy and destroys it with its last holder.
 * Each non-null result of Add must therefore be matched by one Remove.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/StencilMaterialCache.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/CanvasUI/graphics/DestroyHelper.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Material.h"

namespace OrvaneEngine::CanvasUI {

namespace {

// The stencil test passes where the buffer equals the reference.
constexpr int32_t kStencilCompareEqual = 3;

struct StencilEntry {
    Material* baseMaterial;
    Material* customMaterial;
    int32_t count;
    int32_t stencilId;
    // Keep both materials' script objects alive while listed.
    uint32_t baseHandle;
    uint32_t customHandle;
};

// Created on first use and never destroyed, so calls made while the program's statics are torn
// down still find a valid list.
std::vector<StencilEntry>& StencilEntries()
{
    static auto* entries = new std::vector<StencilEntry>();
    return *entries;
}

ScriptString* PropertyName(const char* text) { return ScriptString::NewUtf8(text); }

std::string MaterialNameOf(Material* material) { return ScriptString::ToUtf8(material->get_name()); }

std::vector<StencilEntry>::iterator FindStencilCopy(Material* customMaterial)
{
    auto& entries = StencilEntries();
    return std::find_if(entries.begin(), entries.end(),
                        [&](const StencilEntry& e) { return e.customMaterial == customMaterial; });
}

// Add has already checked that "_Stencil" exists. "_StencilComp" is optional, so it is set only
// where the shader has it. Id 3 on a material named Panel gives the name "Stencil Id:3, Base:Panel
// (masked)".
Material* MakeStencilCopy(Material* baseMaterial, int32_t stencilId)
{
    Material* copy = Material::New(baseMaterial);
    const std::string name = "Stencil Id:" + std::to_string(stencilId) + ", Base:" + MaterialNameOf(baseMaterial) + " (masked)";
    copy->set_name(ScriptString::NewUtf8(name.c_str()));
    copy->set_hideFlags(StencilMaterialCache::kCopyHideFlags);
    if (baseMaterial->HasProperty(PropertyName("_StencilComp")))
        copy->SetInt(PropertyName("_StencilComp"), kStencilCompareEqual);
    copy->SetInt(PropertyName("_Stencil"), stencilId);
    return copy;
}

}  // namespace

Material* StencilMaterialCache::Add(Material* baseMaterial, int32_t stencilId)
{
    if (stencilId < 1 || !Object::op_Implicit(baseMaterial))
        return nullptr;
    if (!baseMaterial->HasProperty(PropertyName("_Stencil")))
    {
        const std::string warning =
            "Material " + MaterialNameOf(baseMaterial) + " has no _Stencil property: it cannot be drawn under a mask.";
        Debug::LogWarningMessage(ScriptString::NewUtf8(warning.c_str()), baseMaterial);
        return nullptr;
    }
    // The pair is unique in the list, because a new entry is added only when this search finds
    // none.
    for (StencilEntry& entry : StencilEntries())
    {
        if (entry.baseMaterial == baseMaterial && entry.stencilId == stencilId)
        {
            ++entry.count;
            return entry.customMaterial;
        }
    }
    Material* copy = MakeStencilCopy(baseMaterial, stencilId);
    auto& handles = ScriptRuntime::Get().Handles();
    StencilEntries().push_back({baseMaterial, copy, 1, stencilId, handles.NewStrong(baseMaterial), handles.NewStrong(copy)});
    return copy;
}

void StencilMaterialCache::Remove(Material* customMaterial)
{
    if (customMaterial == nullptr)
        return;
    auto found = FindStencilCopy(customMaterial);
    // The end check must come first, since the decrement reads the entry. With two holders the
    // first Remove leaves 1 and returns; the second reaches 0 and goes on to destroy the copy.
    if (found == StencilEntries().end() || --found->count > 0)
        return;
    // The handles are freed after the destruction, so both script objects stay alive during it.
    // `found` is used until the erase, so nothing in between may add or remove entries.
    DestroyHelper::DestroyImmediate(found->customMaterial);
    auto& handles = ScriptRuntime::Get().Handles();
    handles.Free(found->baseHandle);
    handles.Free(found->customHandle);
    StencilEntries().erase(found);
}

int32_t StencilMaterialCache::UseCount(Material* customMaterial)
{
    auto found = FindStencilCopy(customMaterial);
    return found == StencilEntries().end() ? 0 : found->count;
}

int32_t StencilMaterialCache::EntryCount() { return static_cast<int32_t>(StencilEntries().size()); }

}  // namespace OrvaneEngine::CanvasUI
