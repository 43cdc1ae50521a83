#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Fades the 3D objects under its object through the alpha of their
// materials' colour. At start it records, for every material instance of the
// active renderers under it (its own included) that has a colour property
// (kColorProperties, first found), that colour's alpha; SetAlpha(x) gives
// each recorded material alpha = recorded alpha * x. The recorded materials
// are the renderers' own instances and are destroyed with the fader.
class MaterialFader : public OrvaneEngine::ScriptBehaviour {
public:
    template <class E>
    using List = System::Collections::Generic::List<E>;

    // The colour properties looked for, in order.
    static constexpr const char* kColorProperties[2] = {"_Color", "_TintColor"};

    float alpha = 1.0f;
    // The recorded materials and, at the same index, their colour
    // property's name and alpha as collected.
    List<OrvaneEngine::Material*>* baseMaterials = nullptr;
    List<ScriptString*>* baseProperties = nullptr;
    List<float>* baseAlphas = nullptr;

    void Start();
    void OnDestroy();

    // Records the materials under the object (again: the older record is
    // replaced, its materials kept).
    void Collect();
    float get_alpha() { return alpha; }
    void SetAlpha(float x);
    void set_alpha(float x) { SetAlpha(x); }
    // The colour property of the material: the first of kColorProperties it
    // has, else null.
    static ScriptString* ColorPropertyOf(OrvaneEngine::Material* material);
};

}  // namespace FrontEnd
