/*
 * Keeps the process-wide level-of-detail limit and the enabled keyword set, and brings the shared
 * shader state up and down. InitShaderGlobals builds the global sheet and the default environments
 * once; CleanupShaderGlobals, also registered as a runtime clean-up callback, tears them down
 * together with the name, tag and keyword registries. The remaining functions answer property
 * queries, and the stage query rests on FindTexEnvForBinding.
 */
#include "Runtime/shading/ShaderGlobals.h"

#include <limits>

#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderPropertyLookup.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"

namespace Tintscript {

namespace {

int32_t s_GlobalMaximumLOD = std::numeric_limits<int32_t>::max();
KeywordSet s_CurrentKeywords = 0;
bool s_GlobalsCreated = false;

void CleanupAtShutdown() { CleanupShaderGlobals(); }

// The initialiser runs during static initialisation, so the clean-up is registered even in a
// process that never calls InitShaderGlobals.
const bool s_CleanupRegistered = [] {
    AddRuntimeInitCleanupCallbacks(nullptr, &CleanupAtShutdown, 0);
    return true;
}();

}  // namespace

void InitShaderGlobals()
{
    (void)s_CleanupRegistered;
    // Clean-up leaves this flag set, so a call made after it returns here as well.
    if (s_GlobalsCreated)
        return;
    s_GlobalsCreated = true;
    s_GlobalMaximumLOD = std::numeric_limits<int32_t>::max();
    GlobalShaderPropertySheet();
    CreateDefaultTextureEnvironments();
}

void CleanupShaderGlobals()
{
    ReleaseGlobalShaderPropertySheet();
    DestroyDefaultTextureEnvironments();
    ShaderPropertyID::CleanupNames();
    ShaderTagRegistry::Clear();
    CleanupShaderKeywordRegistry();
    CurrentShaderName().clear();
    // The bits are indices into the registry just destroyed. Index 19, the first after the
    // built-ins, may next go to a different name, which a stale bit would then enable.
    s_CurrentKeywords = 0;
}

int32_t GetGlobalMaximumLOD() { return s_GlobalMaximumLOD; }

void SetGlobalMaximumLOD(int32_t lod) { s_GlobalMaximumLOD = lod; }

KeywordSet& CurrentKeywordSet() { return s_CurrentKeywords; }

const float* GetFloatPropertyValue(const PropertySheet* sheet, int32_t id)
{
    PropertyValueSource source;
    return LookupShaderFloat(sheet, id, &source);
}

TextureEnvironment* FindTexEnvForBinding(int32_t id, const PropertySheet* sheet)
{
    // -1 has both top bits set and would pass for a built-in texture, so it is ruled out first. A
    // built-in id is settled in this branch and does not fall back to the sheets.
    if (id != -1 && !ShaderPropertyID::IsUser(id)) {
        GfxDevice* device = CurrentGfxDevice();
        const int index = ShaderPropertyID::BuiltinIndex(id);
        if (device == nullptr || index >= kBuiltinTextureCount)
            return nullptr;
        return &device->GetBuiltinParamValues().GetTextureEnvironment(index);
    }
    if (sheet != nullptr)
        if (TextureEnvironment* env = sheet->FindTexEnv(id))
            return env;
    return GlobalShaderPropertySheet().FindTexEnv(id);
}

bool GetTexturePropertyInfo(const PropertySheet* sheet, int32_t id, int* dimension, int* texGenMode)
{
    LookupShaderTextureDimension(sheet, id, dimension, texGenMode);
    return *dimension != -1;
}

StageTextureInfo GetStageTextureInfo(const TexEnvDescription& stage, const PropertySheet* sheet)
{
    const TextureEnvironment* env = FindTexEnvForBinding(stage.textureProperty, sheet);
    if (env == nullptr)
        return {};
    return {env->dimension, env->texGenMode};
}

}  // namespace Tintscript
