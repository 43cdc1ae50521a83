/*
 * Keeps a table from shader references to names, and a second map from names back to shaders that
 * answers lookups. The table is what gets serialized; the name index is derived from it, so
 * reading, remapping references and adding a shader each end by rebuilding the index. A lookup
 * tries the requested name in the index first, then asks the rename table for a newer name and
 * tries once more. Code elsewhere reaches the instance through the manager slot, after a check of
 * its class id.
 */
#include "Runtime/shading/ScriptMapper.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/shading/Shader.h"

namespace {

using TableEntry = std::pair<PPtr<Shader>, CoreString>;

// The smallest stored entry: a reference and a name's length.
constexpr size_t kMinEntryBytes = 8 + 4;

// Hide flags every object of the built-in resource files carries.
constexpr uint32_t kBuiltinHideFlags = 1u | 4u | 8u;

// Lookup makes a single pass through these rows and does not look up its own answer again, so
// currentName has to be the final name. "Lightmapped/Glossy" therefore gives "Legacy
// Shaders/Lightmapped/Specular" directly, not "Lightmapped/Specular", which is itself an old name
// with its own row.
struct RenamedShader {
    const char* oldName;
    const char* currentName;
};

// Old shader names and their current ones; several old names begin with a blank.
constexpr RenamedShader kRenamedShaders[] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
};

// Describes a string as a character array followed by alignment. The padding comes after the
// characters: on an aligned start, a 5-character name takes 4 bytes of length, 5 of text and 3 of
// padding.
void DeclareStringNode(TypeTreeTransfer& transfer, const char* name)
{
    transfer.OpenNode(name, "string", nullptr, kNoMetaFlags);
    transfer.OpenArrayNode("Array", "Array", nullptr, kMetaHideInDisplay);
    transfer.DeclareLeaf("data", "char", nullptr, kNoMetaFlags, 1);
    transfer.CloseArrayNode();
    transfer.CloseNode();
    transfer.AlignTo4();
}

}  // namespace

bool ScriptMapper::NameLess::operator()(const CoreString& a, const CoreString& b) const
{
    // The sizes decide only when the common bytes are equal: "Decal" sorts before "Diffuse" at the
    // second byte, while "Diffuse" sorts before "Diffuse Detail" because 7 is less than 14.
    // Comparing sizes first would still be a valid order, but not a byte-wise one.
    const size_t common = std::min(a.size(), b.size());
    const int order = std::memcmp(a.data(), b.data(), common);
    return order != 0 ? order < 0 : a.size() < b.size();
}

ScriptMapper::ScriptMapper(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_ObjectToName(ByInstanceID(), ShaderToName::allocator_type(label)),
      m_NameIndex(NameLess(), NameIndex::allocator_type(label))
{
}

ClassID ScriptMapper::GetClassID() const
{
    return ClassIDs::ScriptMapper;
}

bool ScriptMapper::SkipInGarbageScan() const
{
    return true;
}

void ScriptMapper::TransferWrite(BinaryWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    // The element count comes first, because TransferRead takes it before its loop. Entries follow
    // in the map's order, which is by instance id.
    transfer.TypelessSize(static_cast<uint32_t>(m_ObjectToName.size()));
    for (const auto& [shader, name] : m_ObjectToName) {
        // The map's pair is const here, so the transfer works on a mutable copy and the table
        // stays untouched.
        TableEntry entry(shader, name);
        transfer.Transfer(entry, "data");
    }
}

void ScriptMapper::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    m_ObjectToName.clear();
    // The argument is the least space one entry can take: two 4-byte reference fields and a 4-byte
    // name length, 12 bytes for an entry whose name has no characters.
    const uint32_t count = transfer.ReadElementCount(kMinEntryBytes);
    for (uint32_t i = 0; i < count; ++i) {
        TableEntry entry;
        transfer.Transfer(entry, "data");
        // emplace leaves an existing key alone, so a repeated shader does not replace the name
        // read earlier.
        m_ObjectToName.emplace(entry.first, std::move(entry.second));
    }
    RebuildNameIndex();
}

void ScriptMapper::TransferReferences(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferReferences(transfer);
    // The keys are the references: remapped on a copy, then put back in order.
    std::vector<TableEntry> entries(m_ObjectToName.begin(), m_ObjectToName.end());
    // Only the references are visited; the names pass through unchanged. The copy is needed
    // because map keys are const and a changed instance id would break the tree's order.
    for (TableEntry& entry : entries)
        transfer.Transfer(entry.first, "first");
    m_ObjectToName.clear();
    // Should two references be remapped to the same instance id, the entry that comes first in the
    // old order stays and the other is dropped.
    for (TableEntry& entry : entries)
        m_ObjectToName.emplace(entry.first, std::move(entry.second));
    // The index holds its own copies of the references, so without this step it would go on
    // answering with the ids from before the remap.
    RebuildNameIndex();
}

void ScriptMapper::TransferTypeTree(TypeTreeTransfer& transfer)
{
    // The nodes must follow the order in which TransferWrite emits its data: base class part,
    // count, then reference and name for each entry. A change to the stored layout has to be made
    // in the write, the read and this description together, and in kMinEntryBytes if the entry's
    // fixed part changes.
    GlobalGameManager::TransferTypeTree(transfer);
    transfer.OpenNode("m_Shaders", "NameToObjectMap", nullptr, kNoMetaFlags);
    transfer.OpenNode("m_ObjectToName", "map", &m_ObjectToName, kNoMetaFlags);
    transfer.OpenArrayNode("Array", "Array", nullptr, kNoMetaFlags);
    transfer.OpenNode("data", "pair", nullptr, kNoMetaFlags);
    transfer.OpenNode("first", "PPtr<Shader>", nullptr, kNoMetaFlags);
    transfer.DeclareLeaf("m_FileID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.DeclareLeaf("m_PathID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.CloseNode();
    DeclareStringNode(transfer, "second");
    transfer.CloseNode();
    transfer.CloseArrayNode();
    transfer.CloseNode();
    transfer.CloseNode();
}

void ScriptMapper::RebuildNameIndex()
{
    // Built by walking the table in instance id order. A multimap puts an equal key after those
    // already present, so shaders that share a name stay in that order, and FindInIndex relies on
    // it to choose between them.
    m_NameIndex.clear();
    for (const auto& [shader, name] : m_ObjectToName)
        m_NameIndex.emplace(name, shader);
}

bool ScriptMapper::AddShader(const Shader* shader, const CoreString& name)
{
    // The null test comes first, so no entry is made for a null shader. A shader that is already
    // listed keeps its old name, and the index needs no rebuild since nothing changed.
    if (shader == nullptr || !m_ObjectToName.emplace(PPtr<Shader>(shader), name).second)
        return false;
    RebuildNameIndex();
    return true;
}

Shader* ScriptMapper::FindInIndex(const CoreString& name) const
{
    Shader* result = nullptr;
    const auto [first, last] = m_NameIndex.equal_range(name);
    for (auto it = first; it != last; ++it) {
        Shader* shader = it->second.Resolve();
        if (shader == nullptr)
            continue;
        // All three flag bits must be set for a shader to count as built-in: the mask is 13, so
        // flags of 5 give 5 and the shader is treated as the project's own. The first loadable
        // shader is taken whatever its flags; after that, only one that is not built-in replaces
        // it.
        if (result == nullptr || (shader->GetHideFlags() & kBuiltinHideFlags) != kBuiltinHideFlags)
            result = shader;
    }
    return result;
}

Shader* ScriptMapper::FindShader(const CoreString& name) const
{
    if (Shader* shader = FindInIndex(name))
        return shader;
    // Reached only when the name as given finds nothing that loads, so a shader still listed under
    // an old name is preferred to the renamed one.
    const char* current = GetUpgradedShaderName(name.c_str());
    return current != nullptr ? FindInIndex(current) : nullptr;
}

ScriptMapper* CurrentScriptMapper()
{
    GameManager* manager = ManagerFromSlot(kScriptMapperSlot);
    // The class id is compared before the static_cast, which checks nothing itself; a slot holding
    // another kind of manager gives null.
    if (manager == nullptr || manager->GetClassID() != ClassIDs::ScriptMapper)
        return nullptr;
    return static_cast<ScriptMapper*>(manager);
}

const char* GetUpgradedShaderName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const RenamedShader& row : kRenamedShaders)
        if (std::strcmp(row.oldName, name) == 0)
            return row.currentName;
    return nullptr;
}

void DeclareScriptMapperClass()
{
    // The base class is declared before the record that names it as parent.
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::ScriptMapper, ClassIDs::GlobalGameManager, "ScriptMapper", sizeof(ScriptMapper),
                           &ProduceObject<ScriptMapper>, false);
}
