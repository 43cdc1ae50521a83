/*
 * Turns shader source text into a compiled form, keeps that form with the shader object, and
 * answers pass, tag and dependency queries from it. A parse replaces the old form, and a setup
 * step then selects sub-shaders and caches the shadow passes. When building fails, the shader
 * points to one process-wide default form, which it shares and does not own. Loading threads can
 * postpone the parse; lookups by name finish it on demand. Builds can nest through these lookups,
 * so the process-wide current shader name is saved and restored around them, and a shader still
 * being built is not handed out.
 */
#include "Runtime/shading/Shader.h"

#include <algorithm>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/ShaderBuild.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/shading/SubShader.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"

using Tintscript::CompiledShader;
using Tintscript::Pass;
using Tintscript::SubShader;

namespace {

constexpr const char* kErrorShaderName = "Internal-ErrorShader.shader";
constexpr const char* kClearShaderName = "Internal-Clear.shader";

// The light-mode names of the light-mode kinds, as "LIGHTMODE" tags give them.
constexpr const char* kLightModeNames[Tintscript::kLightModeCount] = {
    "ALWAYS",      "VERTEX",       "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD",  "PREPASSBASE",  "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR",
};

// Cached by GetDefault and GetClearShader. The destructor clears a pointer that refers to the
// dying shader, so neither is left dangling.
Shader* s_ErrorShader = nullptr;
Shader* s_ClearShader = nullptr;
// The shared fallback form. Many shaders can hold this pointer at once, so code that frees
// m_Compiled first compares it with this one; UnloadDefault is where it is deleted.
CompiledShader* s_DefaultCompiled = nullptr;
// Instance ids rather than pointers: a shader destroyed before ReplaceFailedWithDefault runs then
// simply fails to resolve.
std::vector<InstanceID> s_FailedVariants;

// Folds only A to Z. Both strings must end together: "VERTEX" against "VERTEXLM" leaves the loop
// at index 6, where the second still has an "L", so the result is false.
bool EqualsIgnoringCase(const CoreString& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

Shader* ResolveShader(InstanceID id)
{
    return PPtr<Shader>::Resolve(id);
}

// Collects the ids before visiting and looks each one up at its turn, so an id that no longer
// leads to a Material is skipped.
template <class Visit>
void ForEveryMaterial(Visit visit)
{
    LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    Object::FindInstanceIDsOfClass(ClassIDs::Material, &ids, false);
    for (InstanceID id : ids)
        if (auto* material = dynamic_cast<Material*>(Object::FindInstanceID(id)))
            visit(*material);
}

void ClearEveryMaterialStateCache()
{
    ForEveryMaterial([](Material& material) { material.ClearStateCache(); });
}

// Whether the shader's name is the requested one, directly or as the current
// form the legacy name table gives for it.
bool NameMatches(const Shader& shader, const char* name)
{
    // Only the requested name is upgraded, not the shader's own: a request for " Glossy" accepts a
    // shader declared as "Specular", but a request for "Specular" does not accept one still
    // declared as " Glossy".
    const CoreString& own = shader.GetDeclaredName();
    if (own == name)
        return true;
    const char* upgraded = GetUpgradedShaderName(name);
    return upgraded != nullptr && own == upgraded;
}

}  // namespace

Shader::Shader(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode)
{
    // The default is read after this call, so one that is set during it is picked up. It can still
    // be null, which is why other methods test m_Compiled.
    if (s_DefaultCompiled == nullptr)
        Tintscript::InitShaderGlobals();
    m_Compiled = s_DefaultCompiled;
    // Objects made on a loading thread skip the setup here; it runs for them after their source is
    // parsed, in OnAwake or ParseIfPending.
    if (mode != ObjectCreationMode::LoadingThread)
        PostParseSetup();
}

Shader::~Shader()
{
    // The shared default is left alone, since other shaders may still point to it.
    if (m_Compiled != s_DefaultCompiled)
        delete m_Compiled;
    if (s_ErrorShader == this)
        s_ErrorShader = nullptr;
    if (s_ClearShader == this)
        s_ClearShader = nullptr;
}

ClassID Shader::GetClassID() const
{
    return ClassIDs::Shader;
}

bool Shader::ReleaseMainThreadResources()
{
    // Only a form of the shader's own gives up its GPU resources; releasing the default's would
    // affect every other shader that uses it.
    if (m_Compiled != s_DefaultCompiled && m_Compiled != nullptr)
        m_Compiled->ReleaseGpuResources();
    return true;
}

void Shader::OnAwake(int32_t mode)
{
    TextAsset::OnAwake(mode);
    // The parse runs whether or not one is pending, and ParseSource clears the pending mark, so a
    // later ParseIfPending does nothing.
    const CoreString& text = GetScriptText();
    ParseSource(text.data(), text.size());
    PostParseSetup();
}

void Shader::OnAwakeThreaded()
{
    // A shader that already has its own form keeps it. Otherwise the borrowed default is let go
    // without a delete and the parse is left for later; until then m_Compiled is null and the
    // queries return their empty answers.
    if (m_Compiled != s_DefaultCompiled)
        return;
    m_Compiled = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    m_ParsePending = true;
}

const char* Shader::GetName() const
{
    return m_ShaderName.c_str();
}

template <class TransferT>
void Shader::TransferDependencies(TransferT& transfer)
{
    // One body serves writing, reading and remapping: ids become references, the transfer uses or
    // changes them, and the result is stored back as ids. For a write the list comes out as it
    // went in.
    std::vector<PPtr<Shader>> references;
    references.reserve(m_Dependencies.size());
    for (InstanceID id : m_Dependencies)
        references.emplace_back(id);
    transfer.Transfer(references, "m_Dependencies");
    m_Dependencies.clear();
    for (const PPtr<Shader>& reference : references)
        m_Dependencies.push_back(reference.GetInstanceID());
}

void Shader::TransferWrite(BinaryWriteTransfer& transfer)
{
    TextAsset::TransferWrite(transfer);
    TransferDependencies(transfer);
    // The list written is complete: a shader read back resolves names from it.
    uint8_t baked = 1;
    transfer.Transfer(baked, "m_ShaderIsBaked");
    transfer.AlignTo4();
}

void Shader::TransferRead(BinaryReadTransfer& transfer)
{
    TextAsset::TransferRead(transfer);
    TransferDependencies(transfer);
    uint8_t baked = 0;
    transfer.Transfer(baked, "m_ShaderIsBaked");
    transfer.AlignTo4();
    // This flag decides where FindForCompile searches: the shader's stored dependency list when
    // set, the project's name map when not.
    m_ShaderIsBaked = baked != 0;
}

void Shader::TransferReferences(ReferenceRemapTransfer& transfer)
{
    TextAsset::TransferReferences(transfer);
    TransferDependencies(transfer);
}

void Shader::TransferTypeTree(TypeTreeTransfer& transfer)
{
    TextAsset::TransferTypeTree(transfer);
    // Mirrors the write order: text asset part, dependency array, then the one-byte flag with its
    // padding. Each reference is two 4-byte integers.
    transfer.OpenNode("m_Dependencies", "vector", &m_Dependencies, kNoMetaFlags);
    transfer.OpenArrayNode("Array", "Array", nullptr, kNoMetaFlags);
    transfer.OpenNode("data", "PPtr<Shader>", nullptr, kNoMetaFlags);
    transfer.DeclareLeaf("m_FileID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.DeclareLeaf("m_PathID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.CloseNode();
    transfer.CloseArrayNode();
    transfer.CloseNode();
    transfer.DeclareLeaf("m_ShaderIsBaked", "bool", &m_ShaderIsBaked, kNoMetaFlags, 1);
    transfer.AlignTo4();
}

bool Shader::SetScriptText(const CoreString& text)
{
    TextAsset::SetScriptText(text);
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    // Parsing has to come before the setup, which works on the new m_Compiled. The result is false
    // when the new text ended on the shared default.
    ParseSource(text.data(), text.size());
    PostParseSetup();
    return IsSupported();
}

void Shader::DropCompiled()
{
    // The cached shadow passes point into the compiled form, so they are cleared together with it.
    // Callers then either assign a new form or mark the parse as pending.
    if (m_Compiled != s_DefaultCompiled)
        delete m_Compiled;
    m_Compiled = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
}

void Shader::ParseSource(const char* text, size_t length)
{
    // Cleared before the build, so that a nested lookup that comes back to this shader does not
    // start a second parse of it.
    m_ParsePending = false;
    DropCompiled();

    const GfxDevice* device = CurrentGfxDevice();
    const int renderer = static_cast<int>(device != nullptr ? device->GetRenderer() : GfxRenderer::None);
    ShaderErrors errors;
    // Set for the length of the build. FindForCompile returns null for a shader in this state,
    // which stops a fallback or UsePass chain that leads back here.
    m_Building = true;
    m_Compiled = Tintscript::BuildCompiledShader(text, length, m_Dependencies, m_ShaderIsBaked, nullptr, errors,
                                                 renderer, this);
    m_Building = false;
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    // The declared name is taken from the process-wide current name, so it has to be read right
    // after the build, before another parse can change it.
    m_ShaderName = CurrentShaderName();

    // Without fixed-function hardware, a selected sub-shader may be left with nothing but shadow
    // passes. The default's first pass is then put in front, so that there is still a pass to draw
    // the object with.
    if (m_Compiled != nullptr && s_DefaultCompiled != nullptr && !GetGraphicsCaps().hasFixedFunction) {
        SubShader& selected = m_Compiled->GetSubShader(
            std::clamp(m_Compiled->selectedSubShader, 0, m_Compiled->GetSubShaderCount() - 1));
        const CompiledShader& fallback = *s_DefaultCompiled;
        if (selected.onlyShadowPassesLeft && fallback.GetSubShaderCount() > 0) {
            // The count test above keeps the upper bound at 0 or more. With two fallback
            // sub-shaders, a selection of 5 is brought down to 1.
            const SubShader& errorPasses = fallback.GetSubShader(
                std::clamp(fallback.selectedSubShader, 0, fallback.GetSubShaderCount() - 1));
            if (errorPasses.GetPassCount() > 0) {
                ConsolePrint("WARNING: Shader ");
                ConsolePrint("Unsupported: '%s' - Inserting default pass.\n", m_ShaderName.c_str());
                selected.InsertPassFirst(errorPasses.GetPass(0));
            }
        }
    }
    if (m_Compiled == nullptr) {
        ConsolePrint("WARNING: Shader ");
        ConsolePrint("Unsupported: '%s' - Setting to default shader.\n", m_ShaderName.c_str());
        // This is what IsSupported detects later. If no default has been loaded, m_Compiled stays
        // null.
        m_Compiled = s_DefaultCompiled;
    }
}

void Shader::PostParseSetup()
{
    if (m_Compiled == nullptr) {
        m_ShadowCasterPass = nullptr;
        m_ShadowCollectorPass = nullptr;
        return;
    }
    // Sub-shaders are selected before the shadow passes are looked up, so the cached pointers
    // reflect the form as selection leaves it.
    m_Compiled->SelectSubShaders();
    m_ShadowCasterPass = FindPassWithLightMode(m_Compiled, Tintscript::kLightModeShadowCaster);
    m_ShadowCollectorPass = FindPassWithLightMode(m_Compiled, Tintscript::kLightModeShadowCollector);
}

void Shader::ParseIfPending()
{
    if (!m_ParsePending)
        return;
    // ParseSource leaves the process-wide name changed. A copy is put back afterwards, because
    // this can run in the middle of another shader's build, which still needs its own name.
    const CoreString saved = CurrentShaderName();
    const CoreString& text = GetScriptText();
    ParseSource(text.data(), text.size());
    PostParseSetup();
    CurrentShaderName() = saved;
}

bool Shader::IsSupported() const
{
    // A pointer comparison only; it does not start a pending parse.
    return m_Compiled != s_DefaultCompiled;
}

Tintscript::PropertySheet* Shader::MakeProperties() const
{
    return m_Compiled != nullptr ? m_Compiled->MakeProperties() : nullptr;
}

const ChannelAssigns* Shader::ApplyPass(int subShader, int pass, int32_t stateHash,
                                        const Tintscript::PropertySheet* sheet) const
{
    // Both indices are checked against the current form, so one kept from before a reload gives
    // null instead of reading past the end.
    if (m_Compiled == nullptr || subShader < 0 || subShader >= m_Compiled->GetSubShaderCount())
        return nullptr;
    SubShader& chosen = m_Compiled->GetSubShader(subShader);
    if (pass < 0 || pass >= chosen.GetPassCount())
        return nullptr;
    return chosen.GetPass(pass)->Apply(stateHash, sheet, this);
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_Compiled != nullptr ? m_Compiled->selectedSubShader : 0;
}

Pass* Shader::GetShadowCasterPass(int subShader) const
{
    // Without a valid sub-shader index the answer is the pass cached for the whole shader, the
    // first caster found in any sub-shader.
    if (m_Compiled == nullptr || subShader < 0 || subShader >= m_Compiled->GetSubShaderCount())
        return m_ShadowCasterPass;
    const SubShader& chosen = m_Compiled->GetSubShader(subShader);
    if (!chosen.castsShadows)
        return nullptr;
    // The sub-shader's own caster is preferred. An index outside its passes, such as -1 or 3 with
    // three passes, falls back to the cached pass.
    if (chosen.shadowCasterPass >= 0 && chosen.shadowCasterPass < chosen.GetPassCount())
        return chosen.GetPass(chosen.shadowCasterPass);
    return m_ShadowCasterPass;
}

Pass* Shader::GetShadowCollectorPass(int subShader) const
{
    // Unlike the caster lookup, this one does not consult castsShadows; any failed check ends at
    // the cached collector.
    if (m_Compiled != nullptr && subShader >= 0 && subShader < m_Compiled->GetSubShaderCount()) {
        const SubShader& chosen = m_Compiled->GetSubShader(subShader);
        if (chosen.shadowCollectorPass >= 0 && chosen.shadowCollectorPass < chosen.GetPassCount())
            return chosen.GetPass(chosen.shadowCollectorPass);
    }
    return m_ShadowCollectorPass;
}

int Shader::GetSubShaderWithTagValue(int32_t tag, int32_t value) const
{
    if (m_Compiled == nullptr)
        return -1;
    // The first matching sub-shader in declaration order wins, whichever one is selected.
    for (int i = 0; i < m_Compiled->GetSubShaderCount(); ++i)
        if (m_Compiled->GetSubShader(i).FindTag(tag) == value)
            return i;
    return -1;
}

Shader* Shader::GetDependency(const char* name)
{
    if (m_Compiled == nullptr)
        return nullptr;
    // Two steps: the compiled form maps the dependency's name to a shader name, which is then
    // searched for as during a build. For a shader that is not baked, a hit can therefore add to
    // m_Dependencies.
    const char* shaderName = m_Compiled->FindDependency(name);
    if (shaderName == nullptr || shaderName[0] == '\0')
        return nullptr;
    return FindForCompile(shaderName, m_Dependencies, m_ShaderIsBaked);
}

// ---- Process-wide shaders ----

Shader* Shader::GetDefault()
{
    // Cached until the shader is destroyed or CleanupAtShutdown runs. A failed load is not
    // remembered, so the next call tries again.
    if (s_ErrorShader != nullptr)
        return s_ErrorShader;
    auto* shader = static_cast<Shader*>(BuiltinResourcesInstance().Get(ClassIDs::Shader, kErrorShaderName));
    if (shader == nullptr)
        return nullptr;
    s_ErrorShader = shader;
    if (shader->m_Compiled != s_DefaultCompiled) {
        // Shaders already on an older default keep it; it is not theirs to free.
        s_DefaultCompiled = shader->m_Compiled;
    }
    return shader;
}

Shader* Shader::GetClearShader()
{
    // Null is not cached as an answer; each call retries until the resource is found.
    if (s_ClearShader == nullptr)
        s_ClearShader = static_cast<Shader*>(BuiltinResourcesInstance().Get(ClassIDs::Shader, kClearShaderName));
    return s_ClearShader;
}

CompiledShader* Shader::GetDefaultCompiledShader()
{
    return s_DefaultCompiled;
}

void Shader::UnloadDefault()
{
    if (s_DefaultCompiled == nullptr)
        return;
    // Every shader still on the default is left with none, so that none of
    // them later takes the freed form for its own.
    LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    Object::FindInstanceIDsOfClass(ClassIDs::Shader, &ids, false);
    for (InstanceID id : ids)
        if (auto* shader = dynamic_cast<Shader*>(Object::FindInstanceID(id)); shader != nullptr &&
                                                                             shader->m_Compiled == s_DefaultCompiled) {
            // The error shader is detached here too when it holds the default, so its destructor
            // will not delete the same form a second time.
            shader->m_Compiled = nullptr;
            shader->m_ShadowCasterPass = nullptr;
            shader->m_ShadowCollectorPass = nullptr;
        }
    delete s_DefaultCompiled;
    s_DefaultCompiled = nullptr;
}

void Shader::CleanupAtShutdown()
{
    // Runs first, while the shaders can still be found and detached from the default; the shader
    // globals are cleaned up last.
    UnloadDefault();
    s_ErrorShader = nullptr;
    s_ClearShader = nullptr;
    s_FailedVariants.clear();
    // clear() alone keeps the vector's capacity; this asks for the storage to be given back as
    // well.
    s_FailedVariants.shrink_to_fit();
    Tintscript::CleanupShaderGlobals();
}

// ---- Lookup while building ----

Shader* Shader::FindForCompile(const char* name, DependencyList& dependencies, bool baked)
{
    if (name == nullptr)
        name = "";
    // Parsing candidates changes the process-wide name, while the build that asked still depends
    // on it.
    const CoreString saved = CurrentShaderName();
    Shader* result = nullptr;
    if (baked) {
        // Resolving may load and build shaders that join the list: walk a copy.
        const DependencyList listed = dependencies;
        for (InstanceID id : listed) {
            Shader* shader = ResolveShader(id);
            if (shader == nullptr)
                continue;
            // A shader's declared name is set by ParseSource, so a pending candidate has to be
            // parsed before its name can be compared.
            shader->ParseIfPending();
            if (NameMatches(*shader, name)) {
                result = shader;
                break;
            }
        }
    } else if (ScriptMapper* mapper = CurrentScriptMapper()) {
        // The map finds shaders by the names in its table, so no candidate is parsed during the
        // search; the one found is parsed below.
        result = mapper->FindShader(name);
    }
    CurrentShaderName() = saved;
    if (result == nullptr)
        return nullptr;
    result->ParseIfPending();
    // A shader whose build encloses this lookup is not there yet: answering
    // it would loop through fallbacks and UsePass.
    if (result->m_Building)
        return nullptr;
    // Records each shader found through the map once. This is the list that TransferWrite stores
    // and that a baked shader later searches instead of the map.
    if (!baked && std::find(dependencies.begin(), dependencies.end(), result->GetInstanceID()) == dependencies.end())
        dependencies.push_back(result->GetInstanceID());
    return result;
}

// ---- Failed variants and reloads ----

void Shader::MarkVariantFailed(const Shader* shader)
{
    // Only queues the shader; its form stays in use until ReplaceFailedWithDefault runs. A null
    // shader is recorded as id 0.
    s_FailedVariants.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::ReplaceFailedWithDefault()
{
    if (s_FailedVariants.empty())
        return;
    for (InstanceID id : s_FailedVariants) {
        Shader* shader = ResolveShader(id);
        // A shader queued twice is already on the default at its second turn and is skipped here.
        if (shader == nullptr || shader->m_Compiled == s_DefaultCompiled)
            continue;
        shader->DropCompiled();
        shader->m_Compiled = s_DefaultCompiled;
    }
    s_FailedVariants.clear();
    s_FailedVariants.shrink_to_fit();
    // Materials may hold state built from the forms just dropped, so their caches are emptied too.
    ClearEveryMaterialStateCache();
}

void Shader::ReloadAll()
{
    LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    Object::FindInstanceIDsOfClass(ClassIDs::Shader, &ids, false);
    for (InstanceID id : ids) {
        Shader* shader = ResolveShader(id);
        if (shader == nullptr || shader->m_Compiled == s_DefaultCompiled)
            continue;
        // Every form is dropped and marked pending before any is rebuilt. A build that looks up
        // another shader in the next loop then has it parsed from its text instead of meeting its
        // old form.
        shader->DropCompiled();
        shader->m_ParsePending = true;
    }
    ClearEveryMaterialStateCache();
    for (InstanceID id : ids) {
        Shader* shader = ResolveShader(id);
        // The error shader is left out because it supplies the shared default that other shaders
        // may still point to. Shaders on that default do get another parse, so one that failed
        // before can recover.
        if (shader == nullptr || shader == s_ErrorShader)
            continue;
        const CoreString& text = shader->GetScriptText();
        shader->ParseSource(text.data(), text.size());
        shader->PostParseSetup();
    }
    // The materials' per-pass state follows their rebuilt shaders.
    ForEveryMaterial([](Material& material) { material.UpdateHashes(); });
}

Pass* FindPassWithLightMode(const CompiledShader* shader, int32_t lightMode)
{
    if (shader == nullptr || lightMode < 0 || lightMode >= Tintscript::kLightModeCount)
        return nullptr;
    // Looked up at each call: the tag table is emptied when the shader runtime is cleaned up.
    const int32_t lightModeTag = ShaderTagRegistry::GetID("LIGHTMODE");
    // Searches all sub-shaders in order, not just the selected one, and returns the first pass
    // that matches.
    for (int s = 0; s < shader->GetSubShaderCount(); ++s) {
        const SubShader& subShader = shader->GetSubShader(s);
        for (int p = 0; p < subShader.GetPassCount(); ++p) {
            Pass* pass = subShader.GetPass(p);
            // The tag's value is itself an id, with -1 when the pass has no such tag. The id is
            // turned back into text for the comparison, so a pass tagged "ShadowCaster" matches
            // "SHADOWCASTER".
            const int32_t value = pass->FindTag(lightModeTag);
            if (value != -1 && EqualsIgnoringCase(ShaderTagRegistry::GetName(value), kLightModeNames[lightMode]))
                return pass;
        }
    }
    return nullptr;
}

void DeclareShaderClass()
{
    // The parent class is declared before the record that refers to it.
    Object::DeclareBaseClass(ClassIDs::TextAsset);
    Object::AddClassRecord(ClassIDs::Shader, ClassIDs::TextAsset, "Shader", sizeof(Shader), &ProduceObject<Shader>,
                           false);
}
