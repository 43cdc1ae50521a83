// The script-callable function behind the script-side LightmapSettings: the
// loaded scene's lightmaps.
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/rendering/LightmapSettings.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/textures/Texture2D.h"

namespace {

// The texture a script entry's field refers to, as a reference; null for a
// field the class lacks, a null wrapper or a texture that is gone.
PPtr<Texture2D> TextureField(ScriptObject* entry, ScriptClass* klass, const char* name)
{
    ScriptField* field = ScriptApi::ClassFieldByName(klass, name);
    if (field == nullptr)
        return PPtr<Texture2D>();
    ScriptObject* wrapper = *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(entry) +
                                                              ScriptApi::FieldOffset(field));
    return PPtr<Texture2D>(PPtr<Texture2D>::Resolve(ScriptApi::WrapperInstanceID(wrapper)));
}

// The whole list is converted before anything changes: a null entry raises
// and the scene keeps its lightmaps.
void LightmapSettings_set_lightmaps(ScriptArray* entries)
{
    LabeledArray<LightmapData> lightmaps{LabelAllocator<LightmapData>(MemoryLabel::TempAlloc)};
    const int count = ScriptApi::ArrayLength(entries);
    lightmaps.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* entry = static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(entries, i));
        if (entry == nullptr)
            ScriptApi::RaiseNullReferenceException("Element %d is null", i);
        ScriptClass* klass = ScriptApi::ObjectClass(entry);
        LightmapData data;
        data.m_Lightmap = TextureField(entry, klass, "m_Lightmap");
        data.m_IndirectLightmap = TextureField(entry, klass, "m_IndirectLightmap");
        lightmaps.push_back(data);
    }
    if (LightmapSettings* settings = CurrentLightmapSettings())
        settings->SetLightmaps(lightmaps);
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.LightmapSettings::set_lightmaps", &LightmapSettings_set_lightmaps);
