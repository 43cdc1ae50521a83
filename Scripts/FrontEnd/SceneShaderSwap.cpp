/*
 * Walks the scene's renderers once for each shader pair and fills every slot whose material is on
 * the pair's source shader with a clone on its target shader. The lists sources and clones run in
 * parallel, clones[i] being made from sources[i], and live across all pairs, so a material met in
 * several slots is cloned once. The log lines at the end rely on that pairing.
 */
#include "Scripts/FrontEnd/SceneShaderSwap.h"

#include <string>
#include <unordered_map>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

using OrvaneEngine::Material;
using OrvaneEngine::Renderer;
using MaterialList = System::Collections::Generic::List<Material*>;

namespace {

// Gives the text "null" for a missing object, so that a log line can name an empty shader without
// a dereference.
std::string NameOf(OrvaneEngine::Object* object)
{
    return OrvaneEngine::Object::op_Implicit(object) ? ScriptString::ToUtf8(object->get_name()) : std::string("null");
}

void Log(const std::string& line) { OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8(line.c_str())); }

// Whether the live material is on the shader; each material's shader is
// read once per pair (by instance id: the scene's renderers share few).
bool IsOnShader(Material* material, OrvaneEngine::Shader* shader, std::unordered_map<int32_t, bool>& known)
{
    if (!OrvaneEngine::Object::op_Implicit(material))
        return false;
    // try_emplace adds an entry only for an id not seen yet, so the shader is read on the first
    // meeting and the stored answer serves afterwards.
    auto [entry, added] = known.try_emplace(material->instanceId, false);
    if (added)
        entry->second = OrvaneEngine::Object::op_Equality(material->get_shader(), shader);
    return entry->second;
}

// Compares by pointer, so two materials with equal contents count as different. The index found is
// valid in the clone list too.
int32_t IndexOf(MaterialList* list, Material* material)
{
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if ((*list)[i] == material)
            return i;
    return -1;
}

}  // namespace

void SceneShaderSwap::Start()
{
    // The engine's find answers the scene's renderers on active objects only.
    Array<Renderer*>* renderers = OrvaneEngine::Object::FindObjectsOfType<Renderer>();
    Log(std::to_string(renderers->Count()) + kRendererCountText);
    auto* sources = NewScriptObject<MaterialList>();
    auto* clones = NewScriptObject<MaterialList>();
    int32_t replaced = 0;
    // Both the list object and its array are checked before any renderer is changed; a single pair
    // is checked only at its turn, after the earlier ones were applied.
    Array<ShaderSwapPair*>* pairs =
        ComponentErrors::Require(this, ComponentErrors::Require(this, swaps, "swaps")->pairs, "swaps.pairs");
    for (int32_t p = 0; p < pairs->Count(); ++p)
    {
        ShaderSwapPair* pair = ComponentErrors::Require(this, (*pairs)[static_cast<uintptr_t>(p)], "swaps.pairs[i]");
        // Made anew for each pair, since the answers hold for that pair's source shader only.
        std::unordered_map<int32_t, bool> onSource;
        for (int32_t r = 0; r < renderers->Count(); ++r)
        {
            Renderer* renderer = (*renderers)[static_cast<uintptr_t>(r)];
            Array<Material*>* shared = renderer->get_sharedMaterials();
            Array<Material*>* replacement = nullptr;
            for (int32_t i = 0; i < shared->Count(); ++i)
            {
                Material* material = (*shared)[static_cast<uintptr_t>(i)];
                if (!IsOnShader(material, pair->from, onSource))
                    continue;
                // Fetched at the first match, so a renderer with no matching slot is left
                // untouched.
                if (replacement == nullptr)
                    replacement = renderer->get_materials();
                int32_t index = IndexOf(sources, material);
                if (index < 0)
                {
                    // Taken before the Add, so it is the place that both source and clone get. The
                    // first material gets 0; a second slot with the same material then finds 0 and
                    // skips the cloning.
                    index = sources->get_Count();
                    sources->Add(material);
                    auto* clone = static_cast<Material*>(OrvaneEngine::Object::Instantiate(material));
                    clone->set_shader(pair->to);
                    clones->Add(clone);
                }
                Material* clone = (*clones)[index];
                Log(kSlotLead + NameOf(renderer->get_gameObject()) + kSlotIndex + std::to_string(i) + kSlotClone +
                    NameOf(clone));
                (*replacement)[static_cast<uintptr_t>(i)] = clone;
                // Counts slots, not materials: one material in three slots gives 3 replaced and 1
                // cloned.
                ++replaced;
            }
            if (replacement != nullptr)
                renderer->set_materials(replacement);
        }
    }
    Log(std::to_string(replaced) + kReplacedText);
    Log(std::to_string(clones->get_Count()) + kClonesText);
    for (int32_t i = 0; i < sources->get_Count(); ++i)
    {
        Material* source = (*sources)[i];
        Material* clone = (*clones)[i];
        Log(NameOf(source) + kShaderSeparator + NameOf(source->get_shader()) + kCloneArrow + NameOf(clone) +
            kShaderSeparator + NameOf(clone->get_shader()) + kCloneEnd);
    }
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ShaderSwapPair, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(from), FIELD(to));
ORVANE_SCRIPT_CLASS(FrontEnd::ShaderSwapList, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(pairs));
ORVANE_SCRIPT_CLASS(FrontEnd::SceneShaderSwap, OrvaneEngine::ScriptBehaviour, FIELD(swaps), METHOD(Start));
