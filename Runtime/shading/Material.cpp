/*
 * Holds a material's values twice: in the saved properties, which go to files, and in a property
 * sheet made for the shader and filled from them, which drawing reads. Sheet() builds that sheet
 * on first need; the setters for floats, colours and textures write to both sides and refresh the
 * hashes that depend on the changed property. Rebuilding starts from the saved values, so what was
 * set on the sheet alone is lost. The keyword set and the hashes are derived data, and the keyword
 * set must be current before the hashes are computed. The apply methods hand sheet and state hash
 * to the shader or pass.
 */
#include "Runtime/shading/Material.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/ColorSpace.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/textures/Texture.h"
#include "Runtime/textures/procedural/ProceduralMaterial.h"

namespace material_detail {

constexpr uint32_t kDefaultMaterialHideFlags = 13;

// The shader of the given name: through the shader name map, or among the
// live shaders by declared name while there is no map.
Shader* FindShaderByName(const char* name)
{
    if (ScriptMapper* mapper = CurrentScriptMapper())
        return mapper->FindShader(CoreString(name));
    LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    Object::FindInstanceIDsOfClass(ClassIDs::Shader, &ids, false);
    // An ID is resolved again here and may give null, hence the test before the name is compared.
    // The first match wins if several live shaders declare the same name.
    for (InstanceID id : ids)
        if (auto* shader = PPtr<Shader>::Resolve(id); shader != nullptr && shader->GetDeclaredName() == name)
            return shader;
    return nullptr;
}

// Widens the global keyword set by the material's for the scope.
class KeywordScope {
public:
    // m_Saved is initialised through m_Global, so the reference has to stay declared before it:
    // members are initialised in the order of their declaration.
    explicit KeywordScope(KeywordSet keywords)
        : m_Global(Tintscript::CurrentKeywordSet()), m_Saved(m_Global)
    {
        m_Global |= keywords;
    }
    ~KeywordScope() { m_Global = m_Saved; }
    // A copy would write the saved set back a second time, possibly over a later change of the
    // global one.
    KeywordScope(const KeywordScope&) = delete;
    KeywordScope& operator=(const KeywordScope&) = delete;

private:
    KeywordSet& m_Global;
    KeywordSet m_Saved;
};

// Only the sheet holds converted colours: with colour space 1 a colour property is converted on
// its way into the sheet and back again in GetColorProperty, while the saved properties keep the
// value as it was given. Properties that the sheet does not know as colours pass through
// unchanged.
bool Converts(const Tintscript::PropertySheet& sheet, int32_t id, int colorSpace)
{
    return colorSpace == 1 && sheet.IsColorProperty(id);
}

// Any index other than 0, 1 and 2 ends at alpha, so callers must refuse values outside 0 to 3
// first, as SetColorComponent does.
float& Component(ColorRGBA& color, int component)
{
    switch (component) {
        case 0: return color.r;
        case 1: return color.g;
        case 2: return color.b;
        default: return color.a;
    }
}

const Tintscript::CompiledShader* CompiledOf(const Shader* shader)
{
    return shader != nullptr ? shader->GetCompiledShader() : nullptr;
}

}  // namespace material_detail

Material::Material(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Material::~Material() { ThreadSharedObject::Release(m_Sheet); }

ClassID Material::GetClassID() const
{
    return ClassIDs::Material;
}

size_t Material::GetMemoryFootprint() const
{
    return NamedObject::GetMemoryFootprint() + (m_Sheet != nullptr ? m_Sheet->GetMemoryFootprint() : 0);
}

void Material::Reset()
{
    NamedObject::Reset();
    // A negative queue means that the shader's own queue applies, see RenderQueue().
    m_CustomRenderQueue = -1;
    ReleasePropertySheet();
    m_SavedProperties.Clear();
    if (ShaderOrDefault() != nullptr) {
        // The keyword set comes first because BuildPropertySheet ends in UpdateHashes, which
        // hashes the shadow passes with it.
        UpdateKeywordSet();
        BuildPropertySheet();
    }
}

void Material::OnAwake(int32_t mode)
{
    NamedObject::OnAwake(mode);
    // Neither the keyword set nor the sheet is in the file form, so both are derived anew from the
    // fields that were read, the keyword set first since building the sheet uses it for the
    // hashes.
    UpdateKeywordSet();
    ReleasePropertySheet();
    BuildPropertySheet();
}

// ---- File form ----

template <class TransferT>
void Material::TransferFields(TransferT& transfer)
{
    // Reading, writing and the type tree all run through this list, so a field renamed or moved
    // here changes the file form in all three at once and keeps them in step.
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
}

void Material::TransferWrite(BinaryWriteTransfer& transfer)
{
    // Building a sheet adds the shader's properties to the saved ones. A material that has no
    // sheet may still lack them, so they are added from the shader's defaults before writing,
    // without the cost of building a sheet.
    if (m_Sheet == nullptr)
        if (const Tintscript::CompiledShader* compiled = material_detail::CompiledOf(GetShader()))
            if (const Tintscript::PropertySheet* defaults = compiled->GetDefaults())
                m_SavedProperties.AddNewShaderProperties(*defaults);
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
    m_SavedProperties.TransferWrite(transfer);
}

void Material::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
    m_SavedProperties.TransferRead(transfer);
}

void Material::TransferReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferReferences(transfer);
    // Only the shader and the saved properties are visited: keywords and the render queue hold no
    // object references.
    transfer.Transfer(m_Shader, "m_Shader");
    m_SavedProperties.TransferReferences(transfer);
}

void Material::FetchOwnedBlocks() const
{
    // Following the material reads the texture reference of every saved
    // texture environment, and an environment may straddle two lines: the
    // lines of the first one's reference and of the last one's are asked for.
    const auto& texEnvs = m_SavedProperties.GetTexEnvs();
    // front() and back() may not be called on an empty array.
    if (texEnvs.empty())
        return;
    __builtin_prefetch(&texEnvs.front().second.m_Texture);
    __builtin_prefetch(&texEnvs.back().second.m_Texture);
}

namespace {

// Asks, for writing, for the first line of a saved-property array's storage
// (the free links the block through it) and for the word before it, where
// the memory system keeps the block's header: a block starting a line has
// its header in the line before. Then for what freeing that storage reads
// in the memory system's map.
template <class Value>
void FetchArrayToFree(const OrvanePropertySheet::Map<Value>& values)
{
    // Capacity decides, not size: an array that was emptied can still own storage to be freed.
    if (values.capacity() == 0)
        return;
    const char* const block = reinterpret_cast<const char*>(values.data());
    __builtin_prefetch(block - sizeof(uint32_t));
    __builtin_prefetch(block, 1);
    PrefetchForFree(block, values.get_allocator().GetLabel());
}

}  // namespace

void Material::FetchOwnedBlocksToDestroy() const
{
    FetchArrayToFree(m_SavedProperties.GetTexEnvs());
    FetchArrayToFree(m_SavedProperties.GetFloats());
    FetchArrayToFree(m_SavedProperties.GetColors());
}

void Material::TransferTypeTree(TypeTreeTransfer& transfer)
{
    transfer.SetNodeVersion(kTypeVersion);
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
    m_SavedProperties.TransferTypeTree(transfer);
}

// ---- Creation ----

Material* Material::NewFromShader(Shader* shader, uint32_t hideFlags)
{
    Object* object =
        Object::CreateByClassID(ClassIDs::Material, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    auto* material = static_cast<Material*>(object);
    // Reset and OnAwake run while the material has no shader yet, so a sheet they build belongs to
    // the default shader. That is why the sheet is built once more at the end, after m_Shader is
    // set. With a null shader the material gets no name here and goes on with the default shader.
    material->Reset();
    material->OnAwake(4);
    material->SetHideFlags(hideFlags);
    if (shader != nullptr) {
        material->SetName(shader->GetName());
        material->m_Shader = PPtr<Shader>(shader);
    }
    material->BuildPropertySheet();
    return material;
}

Material* Material::NewFromMaterial(const Material& source, uint32_t hideFlags)
{
    Material* material = NewFromShader(nullptr, hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddNewProperties(source.m_SavedProperties);
    // The sheet made inside NewFromShader knew neither this shader nor the source's properties, so
    // it is replaced now that both are in place.
    material->BuildPropertySheet();
    return material;
}

Material* Material::GetDefault()
{
    // The ID is kept instead of a pointer: once the material has been destroyed the ID no longer
    // resolves, and the next call makes a new one rather than returning a dangling pointer.
    static InstanceID s_DefaultID = 0;
    if (Material* material = PPtr<Material>::Resolve(s_DefaultID))
        return material;
    Material* material = NewFromShader(nullptr, material_detail::kDefaultMaterialHideFlags);
    s_DefaultID = material->GetInstanceID();
    return material;
}

Material* Material::GetDefaultDiffuse()
{
    static InstanceID s_DefaultID = 0;
    if (Material* material = PPtr<Material>::Resolve(s_DefaultID))
        return material;
    // The shader is looked up only when the material is made. A material that had to take the
    // default shader keeps it, even if a "Diffuse" shader turns up later, until the material
    // itself is destroyed.
    Shader* shader = material_detail::FindShaderByName("Diffuse");
    if (shader == nullptr)
        shader = Shader::GetDefault();
    Material* material = NewFromShader(shader, material_detail::kDefaultMaterialHideFlags);
    s_DefaultID = material->GetInstanceID();
    return material;
}

Material* Material::Instantiate(Material* source, Renderer* renderer, bool allowOutsidePlayMode)
{
    if (source == nullptr)
        source = GetDefaultDiffuse();
    const InstanceID rendererID = renderer != nullptr ? renderer->GetInstanceID() : 0;
    // A material already owned by this renderer is returned as it is, so repeated calls do not
    // pile up copies. For example, renderer 42 passing a material owned by none gets a copy marked
    // 42; passing that copy again finds 42 on both sides and returns it, while renderer 43 would
    // get a copy of its own.
    if (rendererID == source->m_OwnerRenderer)
        return source;
    // This only reports; the copy is made all the same.
    if (!allowOutsidePlayMode && !IsPlayModeActive())
        ErrorString("Instantiating material due to calling renderer.material during edit mode. This will leak "
                    "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                    rendererID);

    // A procedural material's copy is its clone, which shares its textures
    // until its first rebuild.
    Material* copy = nullptr;
    if (source->GetClassID() == ClassIDs::ProceduralMaterial)
        copy = static_cast<ProceduralMaterial*>(source)->Clone();
    else
        copy = static_cast<Material*>(
            Object::CreateByClassID(ClassIDs::Material, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    copy->SetName((CoreString(source->GetName()) + " (Instance)").c_str());
    copy->m_Shader = source->m_Shader;
    copy->m_OwnerRenderer = rendererID;
    if (source->m_Sheet != nullptr) {
        // The sheet is duplicated so that later changes to one material do not show in the other,
        // and the owner must be set to the copy. If the source has no sheet, nothing is duplicated
        // here.
        copy->m_Sheet = new Tintscript::PropertySheet(*source->m_Sheet);
        copy->m_Sheet->SetOwner(copy);
    }
    copy->m_CustomRenderQueue = source->m_CustomRenderQueue;
    copy->m_SavedProperties = source->m_SavedProperties;
    copy->m_ShaderKeywords = source->m_ShaderKeywords;
    // Keyword set and hashes can be taken over without computing them, since shader, keywords and
    // sheet values are those of the source at this moment.
    copy->m_KeywordSet = source->m_KeywordSet;
    copy->m_ShadowCasterHash = source->m_ShadowCasterHash;
    copy->m_ShadowCollectorHash = source->m_ShadowCollectorHash;
    copy->m_StateHash = source->m_StateHash;
    return copy;
}

// ---- Shader and keywords ----

Shader* Material::ResolveShader() const
{
    // The result, null included, is stored together with the reference's ID and the registry's
    // removal count. A changed ID or count then tells that the stored pointer may no longer be the
    // right one.
    const InstanceID id = m_Shader.GetInstanceID();
    Shader* shader = m_Shader.Resolve();
    m_ResolvedShader = shader;
    m_ResolvedShaderID = id;
    m_ResolvedAtRemoval = Object::RegistryRemovalCount();
    return shader;
}

void Material::SetShader(Shader* shader)
{
    if (shader == nullptr) {
        m_Shader = PPtr<Shader>();
        return;
    }
    m_Shader = PPtr<Shader>(shader);
    // A sheet is made by its shader, so another shader needs another sheet. Values set earlier
    // return through the saved properties, where entries the new shader does not use stay as well.
    BuildPropertySheet();
    ClearStateCache();
}

Shader* Material::ShaderOrDefault() const
{
    if (Shader* shader = GetShader())
        return shader;
    return Shader::GetDefault();
}

void Material::EnableKeyword(const char* name)
{
    const char* text = name != nullptr ? name : "";
    // A keyword already in the list leaves everything as it is, which also spares the hashing.
    for (const CoreString& keyword : m_ShaderKeywords)
        if (keyword == text)
            return;
    m_ShaderKeywords.emplace_back(text);
    UpdateKeywordSet();
    UpdateHashes();
}

void Material::SetShaderKeywords(const std::vector<CoreString>& names)
{
    m_ShaderKeywords = names;
    // The bits must be updated before the hashes, which read m_KeywordSet. Repeated names in the
    // list do no harm, as their bits are merged with OR.
    UpdateKeywordSet();
    UpdateHashes();
}

void Material::UpdateKeywordSet()
{
    KeywordSet set = 0;
    for (const CoreString& keyword : m_ShaderKeywords)
        set |= KeywordBit(GetShaderKeywordIndex(keyword.c_str()));
    m_KeywordSet = set;
}

// ---- The sheet and its hashes ----

Tintscript::PropertySheet* Material::Sheet()
{
    // The result is still null when there is no compiled shader to build from, so callers have to
    // check it. Because a build also extends the saved properties and recomputes the hashes,
    // calling this method can change both.
    if (m_Sheet == nullptr)
        BuildPropertySheet();
    return m_Sheet;
}

bool Material::HasCompiledShader() const
{
    return material_detail::CompiledOf(GetShader()) != nullptr;
}

void Material::BuildPropertySheet(int colorSpace)
{
    // Done before any of the early returns, so that a failed build leaves no sheet rather than one
    // made for a former shader.
    ReleasePropertySheet();
    Shader* shader = ShaderOrDefault();
    if (material_detail::CompiledOf(shader) == nullptr)
        return;
    m_Sheet = shader->MakeProperties();
    if (m_Sheet == nullptr)
        return;
    m_Sheet->SetOwner(this);
    // Properties the material does not have yet are added with the values of the fresh sheet, and
    // only then are the saved values written over the sheet. After this, the setters find a saved
    // entry for each property added here.
    m_SavedProperties.AddNewShaderProperties(*m_Sheet);
    m_SavedProperties.AssignToPropertySheet(*m_Sheet, colorSpace);
    UpdateHashes();
}

void Material::ReleasePropertySheet()
{
    ThreadSharedObject::Release(m_Sheet);
    // Cleared at once, so that the sheet is not released twice and the next Sheet() call builds a
    // new one.
    m_Sheet = nullptr;
    m_StateCacheStale = true;
}

void Material::ClearStateCache()
{
    // The devices of this engine draw directly and record no per-pass state.
    m_StateCacheStale = false;
}

void Material::UpdateHashes()
{
    // Zeroed first, so that an early return leaves 0 and not the hashes of a former shader. A
    // material without a shader of its own stays at 0, even when it draws with the default one.
    m_ShadowCasterHash = m_ShadowCollectorHash = m_StateHash = 0;
    Shader* shader = GetShader();
    Tintscript::CompiledShader* compiled = shader != nullptr ? shader->GetCompiledShader() : nullptr;
    if (compiled == nullptr || m_Sheet == nullptr)
        return;
    const int subShader = shader->GetActiveSubShaderIndex();
    if (const Tintscript::Pass* pass = shader->GetShadowCasterPass(subShader))
        m_ShadowCasterHash = pass->ComputeValuesHash(m_KeywordSet, m_Sheet, shader);
    if (const Tintscript::Pass* pass = shader->GetShadowCollectorPass(subShader))
        m_ShadowCollectorHash = pass->ComputeValuesHash(m_KeywordSet, m_Sheet, shader);
    const LabeledArray<int32_t>& ids = compiled->statePropertyIDs;
    m_StateHash = Tintscript::ComputeStatePropertiesHash(ids.data(), static_cast<int>(ids.size()), m_Sheet);
    // The states are filed under the hash just computed, the same one the apply methods pass on,
    // so this has to follow each change of m_StateHash.
    compiled->UpdatePropertyStates(static_cast<int32_t>(m_StateHash), m_Sheet);
}

void Material::UpdateHashesForProperty(int32_t id)
{
    Shader* shader = GetShader();
    Tintscript::CompiledShader* compiled = shader != nullptr ? shader->GetCompiledShader() : nullptr;
    if (compiled == nullptr || m_Sheet == nullptr)
        return;
    // The binary search requires usedPropertyIDs to be sorted in ascending order. A pass that does
    // not use the property keeps its hash, which makes changing a single value cheaper than a full
    // UpdateHashes.
    const auto uses = [id](const Tintscript::Pass& pass) {
        return std::binary_search(pass.usedPropertyIDs.begin(), pass.usedPropertyIDs.end(), id);
    };
    const int subShader = shader->GetActiveSubShaderIndex();
    if (const Tintscript::Pass* pass = shader->GetShadowCasterPass(subShader); pass != nullptr && uses(*pass))
        m_ShadowCasterHash = pass->ComputeValuesHash(m_KeywordSet, m_Sheet, shader);
    if (const Tintscript::Pass* pass = shader->GetShadowCollectorPass(subShader); pass != nullptr && uses(*pass))
        m_ShadowCollectorHash = pass->ComputeValuesHash(m_KeywordSet, m_Sheet, shader);
    const LabeledArray<int32_t>& ids = compiled->statePropertyIDs;
    // This list is searched from front to back, so its order does not matter for the lookup.
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
        m_StateHash = Tintscript::ComputeStatePropertiesHash(ids.data(), static_cast<int>(ids.size()), m_Sheet);
        compiled->UpdatePropertyStates(static_cast<int32_t>(m_StateHash), m_Sheet);
    }
}

// ---- Properties ----

void Material::SetFloatProperty(int32_t id, float value)
{
    // The sheet is asked for before the saved entry is looked up: a first build adds the shader's
    // properties to the saved ones, and without it FindFloat could miss an entry and the value
    // would not reach the file. The other setters keep the same order.
    Tintscript::PropertySheet* sheet = Sheet();
    if (float* saved = m_SavedProperties.FindFloat(id))
        *saved = value;
    if (sheet != nullptr)
        sheet->SetFloat(id, value);
    m_StateCacheStale = true;
    UpdateHashesForProperty(id);
}

float Material::GetFloatProperty(int32_t id)
{
    Tintscript::PropertySheet* sheet = Sheet();
    return sheet != nullptr ? *sheet->GetFloat(id) : 0.0f;
}

void Material::SetColorProperty(int32_t id, const ColorRGBA& color, int colorSpace)
{
    Tintscript::PropertySheet* sheet = Sheet();
    // The saved entry takes the colour unconverted, since AssignToPropertySheet is given the
    // colour space again at the next build.
    if (ColorRGBA* saved = m_SavedProperties.FindColor(id))
        *saved = color;
    m_StateCacheStale = true;
    if (sheet != nullptr) {
        const ColorRGBA value = material_detail::Converts(*sheet, id, colorSpace) ? GammaToLinearColor(color) : color;
        sheet->SetVector(id, Vector4f(value.r, value.g, value.b, value.a));
    }
    UpdateHashesForProperty(id);
}

void Material::SetColorComponent(int32_t id, int component, float value, int colorSpace)
{
    if (component < 0 || component > 3)
        return;
    Tintscript::PropertySheet* sheet = Sheet();
    if (ColorRGBA* saved = m_SavedProperties.FindColor(id))
        material_detail::Component(*saved, component) = value;
    m_StateCacheStale = true;
    if (sheet != nullptr) {
        const bool converts = material_detail::Converts(*sheet, id, colorSpace);
        sheet->SetVectorComponent(id, component, converts ? GammaToLinearSpace(value) : value);
    }
    UpdateHashesForProperty(id);
}

ColorRGBA Material::GetColorProperty(int32_t id, int colorSpace)
{
    Tintscript::PropertySheet* sheet = Sheet();
    if (sheet == nullptr)
        return ColorRGBA();
    const Vector4f& value = *sheet->GetVector(id);
    const ColorRGBA color(value.x, value.y, value.z, value.w);
    return material_detail::Converts(*sheet, id, colorSpace) ? LinearToGammaColor(color) : color;
}

void Material::SetMatrixProperty(int32_t id, const float* matrix16)
{
    // Matrices have no saved counterpart: the sixteen floats live in the sheet alone, are not
    // written to files and are gone after the sheet is rebuilt. Without a sheet the call stores
    // nothing.
    if (Tintscript::PropertySheet* sheet = Sheet())
        sheet->SetArray(id, 16, matrix16);
    m_StateCacheStale = true;
    UpdateHashesForProperty(id);
}

void Material::SetTextureProperty(int32_t id, Texture* texture)
{
    Tintscript::PropertySheet* sheet = Sheet();
    if (OrvaneTexEnv* saved = m_SavedProperties.FindTexEnv(id))
        saved->m_Texture = PPtr<Texture>(texture);
    if (sheet != nullptr && HasCompiledShader()) {
        sheet->SetTexture(id, texture);
        m_StateCacheStale = true;
    }
    UpdateHashesForProperty(id);
}

Texture* Material::GetTextureProperty(int32_t id)
{
    // Called for its side effect: the first build fills the saved properties, from which the
    // texture is then read.
    Sheet();
    const OrvaneTexEnv* saved = m_SavedProperties.FindTexEnv(id);
    return saved != nullptr ? saved->m_Texture.Resolve() : nullptr;
}

void Material::SetTextureProperty(const char* name, Texture* texture)
{
    const int32_t id = ShaderPropertyID::FromName(name);
    // The returned entry is not used; the call makes sure that one exists, so that the FindTexEnv
    // lookup in the overload by ID succeeds even for a name the shader does not declare.
    m_SavedProperties.GetTexEnv(id);
    SetTextureProperty(id, texture);
}

Texture* Material::GetTextureProperty(const char* name)
{
    return GetTextureProperty(ShaderPropertyID::FromName(name));
}

void Material::SetTextureOffset(int32_t id, float x, float y)
{
    Tintscript::PropertySheet* sheet = Sheet();
    if (OrvaneTexEnv* saved = m_SavedProperties.FindTexEnv(id))
        saved->m_Offset = Vector2f(x, y);
    m_StateCacheStale = true;
    if (sheet != nullptr)
        sheet->SetTextureOffset(id, x, y);
    UpdateHashesForProperty(id);
}

void Material::SetTextureScale(int32_t id, float x, float y)
{
    Tintscript::PropertySheet* sheet = Sheet();
    if (OrvaneTexEnv* saved = m_SavedProperties.FindTexEnv(id))
        saved->m_Scale = Vector2f(x, y);
    m_StateCacheStale = true;
    if (sheet != nullptr)
        sheet->SetTextureScale(id, x, y);
    UpdateHashesForProperty(id);
}

void Material::SetTextureScaleOffsetComponent(int32_t id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    Tintscript::PropertySheet* sheet = Sheet();
    if (OrvaneTexEnv* saved = m_SavedProperties.FindTexEnv(id)) {
        // Components run scale x, scale y, offset x, offset y. Component 3, for example, is not
        // below 2 and so picks the offset, and 3 % 2 is 1, which picks y.
        Vector2f& pair = component < 2 ? saved->m_Scale : saved->m_Offset;
        (component % 2 == 0 ? pair.x : pair.y) = value;
    }
    m_StateCacheStale = true;
    if (sheet != nullptr)
        sheet->SetTextureScaleOffsetComponent(id, component, value);
    UpdateHashesForProperty(id);
}

Vector2f Material::GetTextureOffset(int32_t id)
{
    // The sheet's value comes first, then the saved one, then zero, so a texture that the shader
    // does not use still reports the offset stored for it.
    if (Tintscript::PropertySheet* sheet = Sheet())
        if (const Tintscript::TextureEnvironment* env = sheet->FindTexEnv(id))
            return Vector2f(env->offset[0], env->offset[1]);
    if (const OrvaneTexEnv* saved = m_SavedProperties.FindTexEnv(id))
        return saved->m_Offset;
    return Vector2f(0.0f, 0.0f);
}

void Material::SetBuffer(int32_t id, uint64_t handle)
{
    m_StateCacheStale = true;
    // Like a matrix, a buffer is kept by the sheet alone and has to be set again after a rebuild.
    if (Tintscript::PropertySheet* sheet = Sheet())
        sheet->SetBuffer(id, static_cast<ComputeBufferID>(handle));
}

bool Material::HasProperty(int32_t id)
{
    const Tintscript::PropertySheet* sheet = Sheet();
    return sheet != nullptr && sheet->HasProperty(id);
}

void Material::CopyPropertiesFrom(Material& source)
{
    m_SavedProperties = source.m_SavedProperties;
    ReleasePropertySheet();
    // The source's sheet is copied instead of being rebuilt from saved values, which brings over
    // matrices and buffers too. Shader, keywords and custom queue remain this material's own, so
    // the hashes are computed afresh below.
    if (Tintscript::PropertySheet* sheet = source.Sheet()) {
        m_Sheet = new Tintscript::PropertySheet(*sheet);
        m_Sheet->SetOwner(this);
    }
    m_StateCacheStale = true;
    UpdateHashes();
}

// ---- Drawing ----

const ChannelAssigns* Material::ApplyPass(int pass, int subShader)
{
    Shader* shader = ShaderOrDefault();
    if (shader == nullptr)
        return nullptr;
    // Has to come before m_StateHash is read: a first build computes that hash.
    Tintscript::PropertySheet* sheet = Sheet();
    if (m_StateCacheStale)
        ClearStateCache();
    // Without keywords of its own the global set is the one to apply with.
    if (m_KeywordSet == 0)
        return shader->ApplyPass(subShader, pass, static_cast<int32_t>(m_StateHash), sheet);
    // The scope needs a name: an unnamed temporary would restore the global set at the end of this
    // statement, before the pass is applied.
    material_detail::KeywordScope keywords(m_KeywordSet);
    return shader->ApplyPass(subShader, pass, static_cast<int32_t>(m_StateHash), sheet);
}

const ChannelAssigns* Material::ApplyPassWithShader(int pass, Shader* shader, int subShader)
{
    // Null also matches for a material without a shader, which then draws with the default one.
    // For a material that has a shader, a null argument fails this test and ends in the null
    // return below.
    if (shader == GetShader())
        return ApplyPass(pass, subShader);
    material_detail::KeywordScope keywords(m_KeywordSet);
    Tintscript::PropertySheet* sheet = Sheet();
    if (shader == nullptr)
        return nullptr;
    return shader->ApplyPass(subShader, pass, static_cast<int32_t>(m_StateHash), sheet);
}

const ChannelAssigns* Material::ApplyShadowPass(Shader* shader, int subShader, bool caster)
{
    material_detail::KeywordScope keywords(m_KeywordSet);
    Tintscript::PropertySheet* sheet = Sheet();
    // Null and the material's own shader both mean the same here: its own, or the default one if
    // it has none. Any other shader supplies the shadow pass but gets this material's sheet and
    // hash.
    if (shader == nullptr || shader == GetShader())
        shader = ShaderOrDefault();
    if (shader == nullptr)
        return nullptr;
    Tintscript::Pass* pass =
        caster ? shader->GetShadowCasterPass(subShader) : shader->GetShadowCollectorPass(subShader);
    return pass != nullptr ? pass->Apply(static_cast<int32_t>(m_StateHash), sheet, shader) : nullptr;
}

const ChannelAssigns* Material::ApplyShadowCasterPass(Shader* shader, int subShader)
{
    return ApplyShadowPass(shader, subShader, true);
}

const ChannelAssigns* Material::ApplyShadowCollectorPass(Shader* shader, int subShader)
{
    return ApplyShadowPass(shader, subShader, false);
}

int Material::PassCount() const
{
    const Tintscript::CompiledShader* compiled = material_detail::CompiledOf(ShaderOrDefault());
    if (compiled == nullptr || compiled->GetSubShaderCount() == 0)
        return 0;
    return compiled->GetSubShader(compiled->selectedSubShader).GetPassCount();
}

bool Material::PassUsableAtQuality(int pass, const Material& material)
{
    const Tintscript::CompiledShader* compiled = material_detail::CompiledOf(material.ShaderOrDefault());
    if (compiled == nullptr || compiled->GetSubShaderCount() == 0)
        return false;
    const Tintscript::SubShader& subShader = compiled->GetSubShader(compiled->selectedSubShader);
    if (pass < 0 || pass >= subShader.GetPassCount())
        return false;
    // Only the low 16 option bits count as requirements. Soft vegetation meets bit 0: options
    // 0x10001 give 1, which is cleared to 0, so the pass is usable; options 3 leave 2, and it is
    // not.
    uint32_t required = subShader.GetPass(pass)->GetOptions() & 0xFFFF;
    QualitySettings* quality = QualitySettingsIfLoaded();
    if (quality != nullptr && quality->GetCurrent().softVegetation)
        required &= ~1u;
    return required == 0;
}

int32_t Material::RenderQueue() const
{
    // Zero is a valid custom queue; only negative values fall through to the shader's queue, or to
    // 2000 without a compiled shader.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    const Tintscript::CompiledShader* compiled = material_detail::CompiledOf(ShaderOrDefault());
    return compiled != nullptr ? compiled->renderQueue : 2000;
}

CoreString Material::GetTag(const char* tag, bool selectedOnly, const char* fallback) const
{
    // Tags come from the material's own shader only. Without one, or when the tag is not found
    // (-1), the fallback is returned, and a null fallback becomes an empty string.
    if (const Tintscript::CompiledShader* compiled = material_detail::CompiledOf(GetShader())) {
        const int32_t value = compiled->FindTag(ShaderTagRegistry::GetID(tag), selectedOnly);
        if (value != -1)
            return ShaderTagRegistry::GetName(value);
    }
    return CoreString(fallback != nullptr ? fallback : "");
}

void DeclareMaterialClass()
{
    // The base class is declared first, because the record below names it as the parent.
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::Material, ClassIDs::NamedObject, "Material", sizeof(Material),
                           &ProduceObject<Material>, false);
}
