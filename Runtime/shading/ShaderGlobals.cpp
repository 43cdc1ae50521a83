#include "Runtime/shading/ShaderGlobals.h"

#include <limits>

#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"

namespace Tintscript {

namespace {

int32_t s_GlobalMaximumLOD = std::numeric_limits<int32_t>::max();
KeywordSet s_CurrentKeywords = 0;

void CleanupAtShutdown() { CleanupShaderGlobals(); }

const bool s_CleanupRegistered = [] {
    AddRuntimeInitCleanupCallbacks(nullptr, &CleanupAtShutdown, 0);
    return true;
}();

}  // namespace

void InitShaderGlobals()
{
    (void)s_CleanupRegistered;
    s_GlobalMaximumLOD = std::numeric_limits<int32_t>::max();
    GlobalShaderPropertySheet();
}

void CleanupShaderGlobals()
{
    ReleaseGlobalShaderPropertySheet();
    ShaderPropertyID::CleanupNames();
    ShaderTagRegistry::Clear();
    CleanupShaderKeywordRegistry();
    CurrentShaderName().clear();
    s_CurrentKeywords = 0;
}

int32_t GetGlobalMaximumLOD() { return s_GlobalMaximumLOD; }

void SetGlobalMaximumLOD(int32_t lod) { s_GlobalMaximumLOD = lod; }

KeywordSet& CurrentKeywordSet() { return s_CurrentKeywords; }

const float* GetFloatPropertyValue(const PropertySheet* sheet, int32_t id)
{
    static const float kZero = 0.0f;
    if (ShaderPropertyID::IsBuiltinVector(id)) {
        GfxDevice* device = CurrentGfxDevice();
        const int index = ShaderPropertyID::BuiltinIndex(id);
        if (device != nullptr && index < kBuiltinVectorCount)
            return &device->GetBuiltinParamValues().GetVector(index).x;
        return &kZero;
    }
    PropertySheet::ValueSource source;
    const Vector4f* value = PropertySheet::GetVectorRef(sheet, id, source);
    return value != nullptr ? &value->x : &kZero;
}

TextureEnvironment* FindTexEnvForBinding(int32_t id, const PropertySheet* sheet)
{
    if (sheet != nullptr)
        if (TextureEnvironment* env = sheet->FindTexEnv(id))
            return env;
    return GlobalShaderPropertySheet().FindTexEnv(id);
}

bool GetTexturePropertyInfo(const PropertySheet* sheet, int32_t id, int* dimension, int* texGenMode)
{
    const TextureEnvironment* env = FindTexEnvForBinding(id, sheet);
    *dimension = env != nullptr ? env->dimension : -1;
    *texGenMode = env != nullptr ? env->texGenMode : -1;
    return env != nullptr;
}

}  // namespace Tintscript
