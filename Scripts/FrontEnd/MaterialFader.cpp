/*
 * Scales material alpha from a recorded baseline. Collect fills three parallel lists, SetAlpha
 * walks them by index, and OnDestroy destroys the materials and empties the lists. An entry must
 * be added to or removed from all three lists together. Because SetAlpha multiplies the recorded
 * alpha and not the current one, repeated calls do not compound.
 */
#include "Scripts/FrontEnd/MaterialFader.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Renderer.h"

namespace FrontEnd {

void MaterialFader::Start() { Collect(); }

ScriptString* MaterialFader::ColorPropertyOf(OrvaneEngine::Material* material)
{
    for (const char* name : kColorProperties)
    {
        ScriptString* property = ScriptString::NewUtf8(name);
        if (material->HasProperty(property))
            return property;
    }
    return nullptr;
}

void MaterialFader::Collect()
{
    baseMaterials = NewScriptObject<List<OrvaneEngine::Material*>>();
    baseProperties = NewScriptObject<List<ScriptString*>>();
    baseAlphas = NewScriptObject<List<float>>();
    Array<OrvaneEngine::Renderer*>* renderers = GetComponentsInSubtree<OrvaneEngine::Renderer>(false);
    for (int32_t r = 0; r < renderers->Count(); ++r)
    {
        Array<OrvaneEngine::Material*>* own = (*renderers)[static_cast<uintptr_t>(r)]->get_materials();
        for (int32_t m = 0; own != nullptr && m < own->Count(); ++m)
        {
            OrvaneEngine::Material* material = (*own)[static_cast<uintptr_t>(m)];
            if (!OrvaneEngine::Object::op_Implicit(material))
                continue;
            ScriptString* property = ColorPropertyOf(material);
            // A material without a colour property is not recorded, so it is neither faded nor
            // destroyed by OnDestroy.
            if (property == nullptr)
                continue;
            baseMaterials->Add(material);
            baseProperties->Add(property);
            // The alpha is read as it stands now: collecting again after SetAlpha(0.5) on a
            // recorded 0.8 makes 0.4 the new baseline.
            baseAlphas->Add(material->GetColor(property).a);
        }
    }
}

void MaterialFader::SetAlpha(float x)
{
    alpha = x;
    // Before the first Collect only the alpha field changes.
    if (baseMaterials == nullptr)
        return;
    for (int32_t i = 0; i < baseMaterials->get_Count(); ++i)
    {
        OrvaneEngine::Material* material = (*baseMaterials)[i];
        if (!OrvaneEngine::Object::op_Implicit(material))
            continue;
        ScriptString* property = (*baseProperties)[i];
        // The colour is read afresh so that red, green and blue keep their current values; only
        // alpha is replaced, for example 0.8 * 0.5 = 0.4.
        OrvaneEngine::Color color = material->GetColor(property);
        color.a = (*baseAlphas)[i] * x;
        material->SetColor(property, color);
    }
}

void MaterialFader::OnDestroy()
{
    if (baseMaterials == nullptr)
        return;
    for (int32_t i = 0; i < baseMaterials->get_Count(); ++i)
        if (OrvaneEngine::Object::op_Implicit((*baseMaterials)[i]))
            OrvaneEngine::Object::DestroyImmediate((*baseMaterials)[i]);
    // The emptied lists make a later SetAlpha touch no material.
    baseMaterials->Clear();
    baseProperties->Clear();
    baseAlphas->Clear();
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::MaterialFader, OrvaneEngine::ScriptBehaviour, FIELD(alpha),
                    PRIVATE_FIELD(baseMaterials, System::NonSerializedAttribute),
                    PRIVATE_FIELD(baseProperties, System::NonSerializedAttribute),
                    PRIVATE_FIELD(baseAlphas, System::NonSerializedAttribute), METHOD(Start), METHOD(OnDestroy),
                    METHOD(Collect), METHOD(get_alpha), METHOD(set_alpha), METHOD(SetAlpha));
