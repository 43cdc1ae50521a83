#include "Runtime/shading/Material.h"

#include <algorithm>
#include <cstring>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/textures/Texture.h"

namespace {

constexpr uint32_t kDefaultMaterialHideFlags = 13;

// The shader of the given name from the project's shader name map. The map
// (the script mapper) arrives with the shader subsystem; until then no shader
// is found by name.
Shader* FindShaderByName(const char*)
{
    return nullptr;
}

// The shader used when a named shader is missing; arrives with the shader
// subsystem (none until then).
Shader* DefaultShader()
{
    return nullptr;
}

}  // namespace

Material::Material(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_TexEnvs(LabelAllocator<TextureProperty>(label)),
      m_Floats(LabelAllocator<FloatProperty>(label)),
      m_Colors(LabelAllocator<ColorProperty>(label))
{
}

ClassID Material::GetClassID() const
{
    return ClassIDs::Material;
}

template <class TransferT>
void Material::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Shader, "m_Shader");
}

void Material::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void Material::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

void Material::TransferReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferReferences(transfer);
    TransferFields(transfer);
    for (TextureProperty& property : m_TexEnvs)
        transfer.Transfer(property.second, "m_Texture");
}

void Material::FetchOwnedBlocks() const
{
    if (!m_TexEnvs.empty())
        __builtin_prefetch(m_TexEnvs.data());
}

void Material::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
}

Material* Material::NewFromShader(Shader* shader, uint32_t hideFlags)
{
    Object* object =
        Object::CreateByClassID(ClassIDs::Material, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    Material* material = static_cast<Material*>(object);
    material->Reset();
    material->OnAwake(4);
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
    {
        material->SetName(shader->GetName());
        material->SetShader(shader);
    }
    return material;
}

Material* Material::GetDefaultDiffuse()
{
    static InstanceID s_DefaultID = 0;
    if (Material* material = PPtr<Material>::Resolve(s_DefaultID))
        return material;
    Shader* shader = FindShaderByName("Diffuse");
    if (shader == nullptr)
        shader = DefaultShader();
    Material* material = NewFromShader(shader, kDefaultMaterialHideFlags);
    s_DefaultID = material->GetInstanceID();
    return material;
}

Shader* Material::GetShader() const
{
    return m_Shader.Resolve();
}

void Material::SetShader(Shader* shader)
{
    m_Shader = PPtr<Shader>(shader);
}

Texture* Material::GetTextureProperty(const char* name) const
{
    for (const TextureProperty& property : m_TexEnvs)
        if (property.first == name)
            return property.second.Resolve();
    return nullptr;
}

void Material::SetTextureProperty(const char* name, Texture* texture)
{
    auto it = std::lower_bound(m_TexEnvs.begin(), m_TexEnvs.end(), name,
                               [](const TextureProperty& property, const char* key) { return property.first < key; });
    if (it == m_TexEnvs.end() || it->first != name)
        it = m_TexEnvs.insert(it, TextureProperty(CoreString(name), PPtr<Texture>()));
    it->second = PPtr<Texture>(texture);
}

namespace {

// The entry of `id` in an array ascending by id, inserted with `value` when absent.
template <class Entries, class Value>
void StoreById(Entries& entries, int32_t id, const Value& value)
{
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const auto& entry, int32_t key) { return entry.first < key; });
    if (it == entries.end() || it->first != id)
        entries.insert(it, {id, value});
    else
        it->second = value;
}

template <class Entries>
auto FindById(const Entries& entries, int32_t id)
{
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const auto& entry, int32_t key) { return entry.first < key; });
    return it != entries.end() && it->first == id ? it : entries.end();
}

}  // namespace

void Material::SetFloat(int32_t id, float value)
{
    StoreById(m_Floats, id, value);
    m_StateCacheStale = true;
}

float Material::GetFloat(int32_t id, float fallback) const
{
    auto it = FindById(m_Floats, id);
    return it == m_Floats.end() ? fallback : it->second;
}

void Material::SetColor(int32_t id, const ColorRGBA& value)
{
    StoreById(m_Colors, id, value);
    m_StateCacheStale = true;
}

ColorRGBA Material::GetColor(int32_t id) const
{
    auto it = FindById(m_Colors, id);
    return it == m_Colors.end() ? ColorRGBA{} : it->second;
}

void Material::CopyPropertiesFrom(const Material& source)
{
    m_Shader = source.m_Shader;
    m_TexEnvs.assign(source.m_TexEnvs.begin(), source.m_TexEnvs.end());
    m_Floats.assign(source.m_Floats.begin(), source.m_Floats.end());
    m_Colors.assign(source.m_Colors.begin(), source.m_Colors.end());
}

void DeclareMaterialClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::Material, ClassIDs::NamedObject, "Material", sizeof(Material),
                           &ProduceObject<Material>, false);
}
