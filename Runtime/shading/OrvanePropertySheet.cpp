/*
 * Keeps saved shader property values in three arrays sorted by property id, and carries them
 * between the serialized stream and a live Tintscript sheet. Lookups and insertions share one
 * binary search, which relies on the id order that insertion maintains. Memory uses ids and the
 * stream uses names, so writing sorts by name and reading turns each name back into an id before
 * inserting. Shader defaults and another sheet's entries fill gaps without replacing saved values,
 * while laying values over a live sheet skips ids that sheet lacks. The write, read and type-tree
 * methods describe one layout and have to change together.
 */
#include "Runtime/shading/OrvanePropertySheet.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/core/math/ColorSpace.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/Texture.h"

namespace saved_sheet {

// Finds the first entry whose id is not below the given one, or the end. The map must already be
// sorted by id, otherwise the binary search can miss entries that exist.
template <class Map>
auto LowerBound(Map& map, int32_t id)
{
    return std::lower_bound(map.begin(), map.end(), id,
                            [](const auto& entry, int32_t key) { return entry.first < key; });
}

template <class Value>
Value* Find(OrvanePropertySheet::Map<Value>& map, int32_t id)
{
    auto it = LowerBound(map, id);
    // The search may stop at a neighbour, so the id is compared too: with ids 3 and 7, looking for
    // 5 lands on 7 and gives null.
    return it != map.end() && it->first == id ? &it->second : nullptr;
}

// The entry of the id; added with `value` when absent. Second: added.
template <class Value>
std::pair<Value*, bool> Insert(OrvanePropertySheet::Map<Value>& map, int32_t id, const Value& value)
{
    auto it = LowerBound(map, id);
    if (it != map.end() && it->first == id)
        return {&it->second, false};
    // Inserting at the search position keeps the order without a sort: 5 goes between 3 and 7.
    // Later entries shift, so pointers and references obtained earlier must not be used after an
    // insertion.
    it = map.insert(it, {id, value});
    return {&it->second, true};
}

// The id of "<name of id><suffix>".
int32_t DerivedID(int32_t id, const char* suffix)
{
    // Works through the name because ids carry no relation to each other: "_MainTex" with "_ST"
    // yields the id of "_MainTex_ST".
    CoreString name(ShaderPropertyID::GetName(id));
    name += suffix;
    return ShaderPropertyID::FromName(name.c_str());
}

// The map's entries with their names, in byte order of the names.
template <class Value>
std::vector<std::pair<const char*, const Value*>> SortedByName(const OrvanePropertySheet::Map<Value>& map)
{
    // The result points at values inside the map, so the map must stay unchanged while it is in
    // use. Sorting by name makes the output independent of how ids are numbered.
    std::vector<std::pair<const char*, const Value*>> sorted;
    sorted.reserve(map.size());
    for (const auto& [id, value] : map)
        sorted.emplace_back(ShaderPropertyID::GetName(id), &value);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& x, const auto& y) { return std::strcmp(x.first, y.first) < 0; });
    return sorted;
}

// The stream order is texture, scale x and y, offset x and y, although the struct declares the
// texture last. ReadValue and the type tree follow the same order.
void WriteValue(BinaryWriteTransfer& transfer, const OrvaneTexEnv& env)
{
    PPtr<Texture> texture = env.m_Texture;
    transfer.Transfer(texture, "m_Texture");
    float values[4] = {env.m_Scale.x, env.m_Scale.y, env.m_Offset.x, env.m_Offset.y};
    for (float& value : values)
        transfer.Transfer(value, "data");
}
void WriteValue(BinaryWriteTransfer& transfer, const float& value)
{
    float copy = value;
    transfer.Transfer(copy, "second");
}
void WriteValue(BinaryWriteTransfer& transfer, const ColorRGBA& color)
{
    ColorRGBA copy = color;
    transfer.Transfer(copy, "second");
}

void ReadValue(BinaryReadTransfer& transfer, OrvaneTexEnv& env)
{
    transfer.Transfer(env.m_Texture, "m_Texture");
    transfer.Transfer(env.m_Scale, "m_Scale");
    transfer.Transfer(env.m_Offset, "m_Offset");
}
void ReadValue(BinaryReadTransfer& transfer, float& value) { transfer.Transfer(value, "second"); }
void ReadValue(BinaryReadTransfer& transfer, ColorRGBA& color) { transfer.Transfer(color, "second"); }

template <class Value>
void WriteMap(BinaryWriteTransfer& transfer, const OrvanePropertySheet::Map<Value>& map)
{
    const auto sorted = SortedByName(map);
    uint32_t count = static_cast<uint32_t>(sorted.size());
    transfer.Transfer(count, "size");
    for (const auto& [name, value] : sorted) {
        CoreString text(name);
        transfer.Transfer(text, "name");
        WriteValue(transfer, *value);
    }
}

// The smallest entry a stream can hold: an empty name and the value.
template <class Value>
constexpr size_t MinEntrySize()
{
    // Counts stream bytes, not the struct's size: 4 for the name length, 8 for the two texture ids
    // and 16 for four floats, 28 in all. A float entry needs 4 + 4 = 8. This must remain a lower
    // bound if the entry layout changes.
    if constexpr (std::is_same_v<Value, OrvaneTexEnv>)
        return 4 + 8 + 16;
    else
        return 4 + sizeof(Value);
}

template <class Value>
void ReadMap(BinaryReadTransfer& transfer, OrvanePropertySheet::Map<Value>& map)
{
    map.clear();
    const uint32_t count = transfer.ReadElementCount(MinEntrySize<Value>());
    CoreString name;
    for (uint32_t i = 0; i < count; ++i) {
        transfer.Transfer(name, "name");
        // Starts from the defaults for each entry, so nothing carries over from the previous one.
        Value value{};
        ReadValue(transfer, value);
        // Entries arrive in name order, so each one has to find its place by id. Insert leaves an
        // existing entry alone, which is why the first of two equal names wins.
        Insert(map, ShaderPropertyID::FromName(name.c_str()), value);
    }
}

// Type-tree nodes without data pointers: the values declared are not fields
// of the object.
void DeclareString(TypeTreeTransfer& transfer, const char* field)
{
    transfer.OpenNode(field, "string", nullptr, 0);
    transfer.OpenArrayNode("Array", "Array", nullptr, kMetaHideInDisplay);
    transfer.DeclareLeaf("data", "char", nullptr, 0, 1);
    transfer.CloseArrayNode();
    transfer.AlignTo4();
    transfer.CloseNode();
}

// The node flags go on the group and the leaf flags on each component, so a caller can mark the
// group as a vector or hide its components separately.
void DeclareFloats(TypeTreeTransfer& transfer, const char* field, const char* type, const char* const* names,
                   int count, int32_t nodeFlags, int32_t leafFlags)
{
    transfer.OpenNode(field, type, nullptr, nodeFlags);
    for (int i = 0; i < count; ++i)
        transfer.DeclareLeaf(names[i], "float", nullptr, leafFlags, 4);
    transfer.CloseNode();
}

// "<field>" of type "map": an array of "pair" whose "first" is a
// "FastPropertyName" holding the name string; the caller declares "second".
void OpenMapNode(TypeTreeTransfer& transfer, const char* field)
{
    transfer.OpenNode(field, "map", nullptr, 0);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    transfer.OpenNode("data", "pair", nullptr, 0);
    transfer.OpenNode("first", "FastPropertyName", nullptr, 0);
    DeclareString(transfer, "name");
    transfer.CloseNode();
}

// Closes the pair, the array and the map, innermost first. OpenMapNode has already closed "first",
// and the caller must have closed whatever it opened for "second".
void CloseMapNode(TypeTreeTransfer& transfer)
{
    transfer.CloseNode();
    transfer.CloseArrayNode();
    transfer.CloseNode();
}

}  // namespace saved_sheet

ColorRGBA GammaToLinearColor(const ColorRGBA& color)
{
    return ColorRGBA(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

ColorRGBA LinearToGammaColor(const ColorRGBA& color)
{
    return ColorRGBA(LinearToGammaSpace(color.r), LinearToGammaSpace(color.g), LinearToGammaSpace(color.b), color.a);
}

OrvanePropertySheet::OrvanePropertySheet()
    : m_TexEnvs(LabelAllocator<std::pair<int32_t, OrvaneTexEnv>>(MemoryLabel::Shader)),
      m_Floats(LabelAllocator<std::pair<int32_t, float>>(MemoryLabel::Shader)),
      m_Colors(LabelAllocator<std::pair<int32_t, ColorRGBA>>(MemoryLabel::Shader))
{
}

OrvaneTexEnv* OrvanePropertySheet::FindTexEnv(int32_t id) { return saved_sheet::Find(m_TexEnvs, id); }
// Casting const away lets both overloads share one search, which does not modify the map.
const OrvaneTexEnv* OrvanePropertySheet::FindTexEnv(int32_t id) const
{
    return const_cast<OrvanePropertySheet*>(this)->FindTexEnv(id);
}
float* OrvanePropertySheet::FindFloat(int32_t id) { return saved_sheet::Find(m_Floats, id); }
ColorRGBA* OrvanePropertySheet::FindColor(int32_t id) { return saved_sheet::Find(m_Colors, id); }

// The reference is good until the next texture environment is added or the maps are cleared or
// read again.
OrvaneTexEnv& OrvanePropertySheet::GetTexEnv(int32_t id)
{
    return *saved_sheet::Insert(m_TexEnvs, id, OrvaneTexEnv()).first;
}
ColorRGBA& OrvanePropertySheet::GetColor(int32_t id) { return *saved_sheet::Insert(m_Colors, id, ColorRGBA()).first; }
float& OrvanePropertySheet::GetFloat(int32_t id) { return *saved_sheet::Insert(m_Floats, id, 0.0f).first; }

bool OrvanePropertySheet::AddNewShaderProperties(const Tintscript::PropertySheet& defaults)
{
    bool added = false;
    // The vectors a texture property brings along are not properties of their own.
    std::vector<int32_t> textureVectors;
    defaults.ForEachTexture([&](int32_t id, const Tintscript::PropertySheet::TextureEntry&) {
        textureVectors.push_back(saved_sheet::DerivedID(id, "_ST"));
        textureVectors.push_back(saved_sheet::DerivedID(id, "_TexelSize"));
    });
    defaults.ForEachValue([&](int32_t id, const Vector4f& value) {
        if (defaults.IsFloatProperty(id)) {
            // The insertion is on the right of |=, so it runs even when something was added
            // before; a short-circuiting || would skip the remaining properties.
            added |= saved_sheet::Insert(m_Floats, id, value.x).second;
            return;
        }
        // For a texture "_MainTex" this leaves out "_MainTex_ST" and "_MainTex_TexelSize"; scale
        // and offset are saved in the texture environment instead.
        if (std::find(textureVectors.begin(), textureVectors.end(), id) != textureVectors.end())
            return;
        added |= saved_sheet::Insert(m_Colors, id, ColorRGBA(value.x, value.y, value.z, value.w)).second;
    });
    defaults.ForEachTexture([&](int32_t id, const Tintscript::PropertySheet::TextureEntry& entry) {
        OrvaneTexEnv env;
        // Without a default transform the entry keeps scale (1, 1) and offset (0, 0).
        if (entry.texEnv != nullptr) {
            // Elements 0 and 5 are the diagonal scale and 12 and 13 the translation of a 4x4
            // matrix. Tiling 2 by 3 shifted by 0.5 in x gives scale (2, 3) and offset (0.5, 0).
            env.m_Scale = Vector2f(entry.texEnv->matrix[0], entry.texEnv->matrix[5]);
            env.m_Offset = Vector2f(entry.texEnv->matrix[12], entry.texEnv->matrix[13]);
        }
        added |= saved_sheet::Insert(m_TexEnvs, id, env).second;
    });
    return added;
}

void OrvanePropertySheet::AssignToPropertySheet(Tintscript::PropertySheet& sheet, int colorSpace) const
{
    // Find takes a mutable map, hence the cast; the saved values are only read here.
    auto& self = const_cast<OrvanePropertySheet&>(*this);
    // Collected first: the setters may add the texture vectors to the store walked.
    std::vector<std::pair<int32_t, bool>> values;
    sheet.ForEachValue([&](int32_t id, const Vector4f&) { values.emplace_back(id, sheet.IsFloatProperty(id)); });
    for (const auto& [id, isFloat] : values) {
        if (isFloat) {
            // An id with no saved value keeps what the sheet already holds, normally the shader's
            // default.
            if (const float* saved = saved_sheet::Find(self.m_Floats, id))
                sheet.SetFloat(id, *saved);
            continue;
        }
        const ColorRGBA* saved = saved_sheet::Find(self.m_Colors, id);
        if (saved == nullptr)
            continue;
        // Plain vectors are stored among the colours too, and converting them would corrupt their
        // numbers, so the sheet decides which ids are colours. In linear space a saved grey of 0.5
        // becomes about 0.21, while an alpha of 0.5 stays 0.5.
        const ColorRGBA color = sheet.IsColorProperty(id) && colorSpace == 1 ? GammaToLinearColor(*saved) : *saved;
        sheet.SetVector(id, Vector4f(color.r, color.g, color.b, color.a));
    }
    // The ids are gathered before any texture is set, so the sheet is not modified while it is
    // being walked.
    std::vector<int32_t> textures;
    sheet.ForEachTexture([&](int32_t id, const Tintscript::PropertySheet::TextureEntry&) { textures.push_back(id); });
    for (int32_t id : textures)
        if (const OrvaneTexEnv* env = saved_sheet::Find(self.m_TexEnvs, id))
            sheet.SetTextureWithScaleOffset(id, env->m_Texture.Resolve(), env->m_Scale.x, env->m_Scale.y,
                                            env->m_Offset.x, env->m_Offset.y);
}

// Values this sheet already has win over the other's. Passing the sheet itself changes nothing,
// since every id is found and no insertion disturbs the loop.
void OrvanePropertySheet::AddNewProperties(const OrvanePropertySheet& other)
{
    for (const auto& [id, value] : other.m_Floats)
        saved_sheet::Insert(m_Floats, id, value);
    for (const auto& [id, value] : other.m_Colors)
        saved_sheet::Insert(m_Colors, id, value);
    for (const auto& [id, value] : other.m_TexEnvs)
        saved_sheet::Insert(m_TexEnvs, id, value);
}

void OrvanePropertySheet::Clear()
{
    m_TexEnvs.clear();
    m_Floats.clear();
    m_Colors.clear();
}

void OrvanePropertySheet::TransferWrite(BinaryWriteTransfer& transfer) const
{
    saved_sheet::WriteMap(transfer, m_TexEnvs);
    saved_sheet::WriteMap(transfer, m_Floats);
    saved_sheet::WriteMap(transfer, m_Colors);
}

// The maps must be read in the order they were written, because each one begins with just a count.
void OrvanePropertySheet::TransferRead(BinaryReadTransfer& transfer)
{
    saved_sheet::ReadMap(transfer, m_TexEnvs);
    saved_sheet::ReadMap(transfer, m_Floats);
    saved_sheet::ReadMap(transfer, m_Colors);
}

void OrvanePropertySheet::TransferTypeTree(TypeTreeTransfer& transfer)
{
    // The outer node carries this object's address; the nodes below pass null because map entries
    // have no fixed place in it.
    transfer.OpenNode("m_SavedProperties", kTypeName, this, 0);
    transfer.SetNodeVersion(2);

    static const char* const kXY[] = {"x", "y"};
    static const char* const kRGBA[] = {"r", "g", "b", "a"};
    saved_sheet::OpenMapNode(transfer, "m_TexEnvs");
    transfer.OpenNode("second", OrvaneTexEnv::kTypeName, nullptr, 0);
    // Two 4-byte ids make up the 8 bytes that MinEntrySize counts for the texture.
    transfer.OpenNode("m_Texture", "PPtr<Texture>", nullptr, 0);
    transfer.DeclareLeaf("m_FileID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.DeclareLeaf("m_PathID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.CloseNode();
    saved_sheet::DeclareFloats(transfer, "m_Scale", "Vector2f", kXY, 2, kMetaVectorValue, 0);
    saved_sheet::DeclareFloats(transfer, "m_Offset", "Vector2f", kXY, 2, kMetaVectorValue, 0);
    transfer.CloseNode();
    saved_sheet::CloseMapNode(transfer);

    saved_sheet::OpenMapNode(transfer, "m_Floats");
    transfer.DeclareLeaf("second", "float", nullptr, 0, 4);
    saved_sheet::CloseMapNode(transfer);

    saved_sheet::OpenMapNode(transfer, "m_Colors");
    saved_sheet::DeclareFloats(transfer, "second", ColorRGBA::kTypeName, kRGBA, 4, 0, kMetaHideInDisplay);
    saved_sheet::CloseMapNode(transfer);

    transfer.CloseNode();
}

// Hands over the stored references themselves, not copies, so a remap can change them in place.
// The property ids are untouched, so the sort order holds.
void OrvanePropertySheet::TransferReferences(ReferenceRemapTransfer& transfer)
{
    for (auto& entry : m_TexEnvs)
        transfer.Transfer(entry.second.m_Texture, "m_Texture");
}
