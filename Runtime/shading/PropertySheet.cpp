/*
 * Keeps shader property values by integer id and resolves an id to a value by trying the sheet,
 * then the global sheet or the device's built-ins, then a shared default. Setters go through
 * TryInsert, which renews the layout key when an entry is added, so callers holding pointers can
 * tell when to fetch them again. A texture property ties together an environment, a device record
 * and two derived vectors, and the texture setters update the environment first and copy from it
 * last. Reader does the lookups for a pass over many ids, and WriteTexEnvData packs a resolved
 * record into the bytes a program's parameters carry.
 */
#include "Runtime/shading/PropertySheet.h"

#include <algorithm>
#include <bit>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/core/utility/Hash.h"
#include "Runtime/textures/Texture.h"

namespace Tintscript {

namespace {

// GetFloat, GetVector and GetBuffer hand out the address of these for an absent id, so they need
// static lifetime. A caller can't tell such a default from a stored zero by value; FindValue,
// FindBuffer or HasProperty can.
const Vector4f kZeroVector;
const ComputeBufferID kZeroBuffer = 0;

// Tiling of 1 with no offset leaves texture coordinates as they are, and a texel size of all ones
// describes a texture of 1 by 1.
constexpr Vector4f kDefaultScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
constexpr Vector4f kDefaultTexelSize(1.0f, 1.0f, 1.0f, 1.0f);

// Rough per-entry cost of an index entry and the value's block.
constexpr size_t kEntryOverhead = 16;

// Serves both as the fallback of GetMatrixOrArray and as the pattern WriteTexEnvData compares
// against to set the identity flag.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The record's coordinate generation code for "none".
constexpr int32_t kRecordNoTexGen = 15;

// Layout keys are unique in the process: sheets use them from any thread.
std::atomic<uint64_t> g_LastLayoutKey{0};

// fetch_add returns the old count, so the first key is 1 and a cache can start from 0 without
// matching a sheet. Relaxed order is enough because only the uniqueness of the number matters; no
// other data is published through it.
uint64_t NewLayoutKey() { return g_LastLayoutKey.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace

// Overwriting an existing entry keeps the key: the address is unchanged, so a pointer held from
// before simply sees the new value. Code that adds through the store's own TryInsert bypasses this
// and leaves the key as it was.
template <class T>
std::pair<T*, bool> PropertySheet::TryInsert(Store<T>& store, int32_t id)
{
    const std::pair<T*, bool> result = store.TryInsert(id);
    if (result.second)
        m_LayoutKey = NewLayoutKey();
    return result;
}

template <class T>
std::pair<T*, bool> PropertySheet::Store<T>::TryInsert(int32_t id)
{
    // Ids stay sorted and without duplicates, which ForEach and the cursor lookups rely on.
    const auto at = std::lower_bound(m_Ids.begin(), m_Ids.end(), id);
    // Taken as an index before the insertions below, since inserting into m_Ids invalidates the
    // iterator.
    const auto position = at - m_Ids.begin();
    if (at != m_Ids.end() && *at == id)
        return {m_Pointers[static_cast<size_t>(position)], false};
    // A deque doesn't move its existing elements when one is added at the end, which is what keeps
    // the pointers in m_Pointers and in texture entries valid. The values therefore lie in order
    // of insertion, and only the index is sorted.
    T& value = m_Values.emplace_back();
    m_Ids.insert(at, id);
    m_Pointers.insert(m_Pointers.begin() + position, &value);
    // An insertion shifts later positions, so the whole table is out of date. With ids 3 and 9
    // stored, adding 7 puts it at position 1 and moves 9 from 1 to 2.
    RebuildSlots();
    return {&value, true};
}

// Builds the table that Search probes. Search stops only at a match or an empty slot, so the table
// must never be full.
template <class T>
void PropertySheet::Store<T>::RebuildSlots()
{
    size_t capacity = 8;
    // Capacity stays a power of two so that the mask can replace a modulo, and at least twice the
    // number of ids. Four ids fit in 8 slots; a fifth needs 10 and gives 16.
    while (capacity < m_Ids.size() * 2)
        capacity *= 2;
    m_Slots.assign(capacity, Slot{0, kEmptySlot});
    const size_t mask = capacity - 1;
    for (size_t position = 0; position < m_Ids.size(); ++position) {
        size_t slot = SlotOf(m_Ids[position], mask);
        // Linear probing with wrap-around, the same walk that Search makes. The two must change
        // together or stored ids become unreachable.
        while (m_Slots[slot].position != kEmptySlot)
            slot = (slot + 1) & mask;
        m_Slots[slot] = Slot{m_Ids[position], static_cast<uint32_t>(position)};
    }
}

// TryInsert and RebuildSlots have their bodies here and not in the header, so each value type is
// instantiated explicitly for use from other translation units.
template class PropertySheet::Store<Vector4f>;
template class PropertySheet::Store<PropertySheet::ArrayEntry>;
template class PropertySheet::Store<ComputeBufferID>;
template class PropertySheet::Store<PropertySheet::TextureEntry>;

PropertySheet::PropertySheet() : m_LayoutKey(NewLayoutKey()), m_FloatStore(LabelAllocator<float>(MemoryLabel::Shader)) {}

// The new sheet takes its own layout key, as pointers into the source say nothing about the copy.
// Textures are copied after the values, so that linking their vectors finds the entries already
// copied.
PropertySheet::PropertySheet(const PropertySheet& source)
    : ThreadSharedObject(source.GetMemoryLabel()),
      m_LayoutKey(NewLayoutKey()),
      m_FloatStore(source.m_FloatStore),
      m_ColorIDs(source.m_ColorIDs),
      m_FloatIDs(source.m_FloatIDs)
{
    source.m_Values.ForEach([this](int32_t id, const Vector4f& value) { m_Values.Insert(id) = value; });
    // The offsets remain right because the float store was copied whole, including any space that
    // moved arrays left behind.
    source.m_Arrays.ForEach([this](int32_t id, const ArrayEntry& entry) { m_Arrays.Insert(id) = entry; });
    source.m_Buffers.ForEach([this](int32_t id, const ComputeBufferID& buffer) { m_Buffers.Insert(id) = buffer; });
    source.m_Textures.ForEach([this](int32_t id, const TextureEntry& sourceEntry) {
        TextureEntry& entry = m_Textures.Insert(id);
        // The copied environment must name the new sheet and the new entry's record, or changes
        // made through it would reach the source.
        entry.texEnv = new TextureEnvironment(*sourceEntry.texEnv);
        entry.texEnv->ownerSheet = this;
        entry.texEnv->sheetRecord = &entry.record;
        entry.record = sourceEntry.record;
        // The entry is new and its vector pointers are null, so this links them to the copy's own
        // vectors, not to those of the source.
        LinkTextureVectors(id, entry);
        // The copy's "_ST" follows the texture's UV scale as the source's did.
        if (sourceEntry.texEnv->scaleOffsetTarget != nullptr)
            entry.texEnv->scaleOffsetTarget = entry.scaleOffset;
        *entry.scaleOffset = *sourceEntry.scaleOffset;
        *entry.texelSize = *sourceEntry.texelSize;
    });
}

PropertySheet::~PropertySheet()
{
    // Only the environments are owned through raw pointers. The vector pointers of an entry lead
    // into m_Values or the device and must not be deleted here.
    m_Textures.ForEach([](int32_t, const TextureEntry& entry) { delete entry.texEnv; });
}

// The float store counts by capacity, so reserved room and the space of arrays that moved are part
// of the estimate.
size_t PropertySheet::GetMemoryFootprint() const
{
    const size_t entries =
        m_Values.Size() + m_Arrays.Size() + m_Buffers.Size() + m_Textures.Size() + m_ColorIDs.size();
    return sizeof(PropertySheet) + entries * kEntryOverhead + m_Values.Size() * sizeof(Vector4f) +
           m_Arrays.Size() * sizeof(ArrayEntry) + m_Buffers.Size() * sizeof(ComputeBufferID) +
           m_Textures.Size() * (sizeof(TextureEntry) + sizeof(TextureEnvironment)) +
           m_FloatStore.capacity() * sizeof(float);
}

// The other three components are cleared, so a vector stored earlier under this id loses its y, z
// and w.
void PropertySheet::SetFloat(int32_t id, float value) { Insert(m_Values, id) = Vector4f(value, 0.0f, 0.0f, 0.0f); }

void PropertySheet::SetVector(int32_t id, const Vector4f& value) { Insert(m_Values, id) = value; }

// The range is tested before the insertion, so a bad component neither adds an entry nor renews
// the layout key.
void PropertySheet::SetVectorComponent(int32_t id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    Insert(m_Values, id)[component] = value;
}

// A count of 0 is accepted, even with null values, and leaves an entry that exists but is empty. A
// negative count, or null with a positive count, changes nothing.
void PropertySheet::SetArray(int32_t id, int count, const float* values)
{
    if (count < 0 || (count > 0 && values == nullptr))
        return;
    auto [slot, added] = TryInsert(m_Arrays, id);
    ArrayEntry& entry = *slot;
    // The comparison is with the current count, not with the room once reserved. An array of 8 set
    // to 4 floats is written in place; setting 8 again moves it to the end of the store.
    if (added || entry.count < count) {
        // The offset is read before the append, so it names the first new float. With 20 floats in
        // the store, an array growing from 4 to 16 gets offset 20 and the store ends at 36.
        entry.offset = static_cast<uint32_t>(m_FloatStore.size());
        m_FloatStore.insert(m_FloatStore.end(), values, values + count);
        // The array moved (and with a new block of the store, every array).
        m_LayoutKey = NewLayoutKey();
    } else {
        std::copy(values, values + count, m_FloatStore.begin() + entry.offset);
    }
    entry.count = count;
}

// Builds the derived name, for instance "_MainTex" with "_ST" gives "_MainTex_ST", and returns the
// address where that vector lives. A built-in name leads to the current device's storage; with no
// device, or an index out of range, the sheet keeps the vector itself.
Vector4f* PropertySheet::LinkDerivedVector(int32_t id, const char* suffix, const Vector4f& initial)
{
    CoreString name(ShaderPropertyID::GetName(id));
    name += suffix;
    const int32_t derived = ShaderPropertyID::FromName(name.c_str());
    if (ShaderPropertyID::IsBuiltinVector(derived)) {
        const int index = ShaderPropertyID::BuiltinIndex(derived);
        if (GfxDevice* device = CurrentGfxDevice(); device != nullptr && index < kBuiltinVectorCount)
            return &device->GetBuiltinParamValues().GetWritableVector(index);
    }
    auto [value, added] = TryInsert(m_Values, derived);
    // A vector that was set before the texture property existed keeps its value; the initial one
    // is only for a new entry.
    if (added)
        *value = initial;
    return value;
}

// Fills only pointers that are still null, so calling it again on a linked entry costs two tests
// and does no name lookup.
void PropertySheet::LinkTextureVectors(int32_t id, TextureEntry& entry)
{
    if (entry.scaleOffset == nullptr)
        entry.scaleOffset = LinkDerivedVector(id, "_ST", kDefaultScaleOffset);
    if (entry.texelSize == nullptr)
        entry.texelSize = LinkDerivedVector(id, "_TexelSize", kDefaultTexelSize);
}

// Every texture setter here starts with this call and can then use texEnv and both vectors without
// null tests. A new property can renew the layout key up to three times: for the texture and for
// each of its two vectors.
PropertySheet::TextureEntry& PropertySheet::GetOrCreateTextureEntry(int32_t id)
{
    auto [slot, added] = TryInsert(m_Textures, id);
    TextureEntry& entry = *slot;
    if (added) {
        entry.texEnv = new TextureEnvironment();
        entry.texEnv->ownerSheet = this;
        // The environment keeps the address of the record, which is sound because store entries
        // don't move.
        entry.texEnv->sheetRecord = &entry.record;
        SyncRecord(entry);
    }
    LinkTextureVectors(id, entry);
    return entry;
}

// Copies one way, from environment to record. Tiling scale and offset aren't part of the record;
// they reach the shader through the "_ST" vector. The record's matrixPropertyID is left alone.
void PropertySheet::SyncRecord(TextureEntry& entry)
{
    const TextureEnvironment& env = *entry.texEnv;
    TextureProperty& record = entry.record;
    record.texture = env.texture;
    // An assigned texture decides the dimension, then the declared one. With neither, the record
    // keeps what it had, which is 2 in a fresh entry.
    if (env.assignedTexture != kNoTextureID)
        record.dimension = env.dimension;
    else if (env.declaredDimension != kTexDimAny)
        record.dimension = env.declaredDimension;
    // The environment uses 0 for no coordinate generation and the record uses 15, so 0 is
    // translated and other modes pass through.
    record.texGenMode = env.texGenMode != 0 ? env.texGenMode : kRecordNoTexGen;
    record.mipBias = env.mipBias;
    record.scaleX = env.uvScale[0];
    record.scaleY = env.uvScale[1];
    std::memcpy(record.matrix, env.matrix, sizeof(record.matrix));
}

// The texture goes into both the environment and the record, so a later SyncRecord keeps it. The
// dimension is written to the record alone, and the two vectors aren't touched.
TextureProperty& PropertySheet::AddTextureProperty(int32_t id, TextureID texture, int32_t dimension)
{
    TextureEntry& entry = GetOrCreateTextureEntry(id);
    entry.texEnv->texture = texture;
    entry.record.texture = texture;
    entry.record.dimension = dimension;
    return entry.record;
}

void PropertySheet::ReportDimensionMismatch(int32_t id, const TextureEnvironment& env) const
{
    const CoreString message = PrintfToString(
        "Error assigning %s texture to %s texture property '%s': Dimensions must match",
        TextureDimensionName(env.dimension), TextureDimensionName(env.declaredDimension), ShaderPropertyID::GetName(id));
    ErrorString(message.c_str());
}

// Resets the texel size but not the "_ST" vector or the record. Both callers write those right
// after, and a new caller has to do the same.
void PropertySheet::AssignDefaultTexture(int32_t id, TextureEntry& entry)
{
    // The environment shows what its declared default-texture property names.
    entry.texEnv->SetTexture(kNoTextureID, kTexDimNone, nullptr, nullptr);
    *entry.texelSize = kDefaultTexelSize;
    (void)id;
}

// Passes the current tiling back in, so that changing the texture leaves scale and offset as they
// were.
void PropertySheet::SetTexture(int32_t id, Texture* texture)
{
    const TextureEnvironment& env = *GetOrCreateTextureEntry(id).texEnv;
    SetTextureWithScaleOffset(id, texture, env.scale[0], env.scale[1], env.offset[0], env.offset[1]);
}

void PropertySheet::SetTextureWithScaleOffset(int32_t id, Texture* texture, float scaleX, float scaleY,
                                              float offsetX, float offsetY)
{
    TextureEntry& entry = GetOrCreateTextureEntry(id);
    TextureEnvironment& env = *entry.texEnv;
    // Tiling is set before the texture so that the "_ST" vector computed near the end reflects
    // both.
    env.SetOffset(offsetX, offsetY);
    env.SetScale(scaleX, scaleY);
    if (texture != nullptr) {
        // A false result is only reported. The texel size, the "_ST" vector and the record are
        // still updated below.
        if (!env.SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, entry.scaleOffset))
            ReportDimensionMismatch(id, env);
        // The size the device samples, matching the stored texel size.
        *entry.texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                                    static_cast<float>(texture->GetGLWidth()),
                                    static_cast<float>(texture->GetGLHeight()));
    } else {
        AssignDefaultTexture(id, entry);
    }
    *entry.scaleOffset = env.ScaleOffsetVector();
    // Comes last, since the record must pick up the texture, dimension and UV scale that the steps
    // above left in the environment.
    SyncRecord(entry);
}

void PropertySheet::SetTextureExplicitSize(int32_t id, Texture* texture, int width, int height, float texelWidth,
                                           float texelHeight, float uvScaleX, float uvScaleY)
{
    TextureEntry& entry = GetOrCreateTextureEntry(id);
    TextureEnvironment& env = *entry.texEnv;
    if (texture != nullptr) {
        // No "_ST" target is passed, unlike in SetTextureWithScaleOffset, and the UV scale comes
        // from the arguments that follow. The result isn't tested, so no mismatch is logged on
        // this path.
        env.SetTexture(texture->GetTextureID(), kTexDim2D, texture, nullptr);
        env.uvScale[0] = uvScaleX;
        env.uvScale[1] = uvScaleY;
        *entry.texelSize = Vector4f(texelWidth, texelHeight, static_cast<float>(width), static_cast<float>(height));
    } else {
        AssignDefaultTexture(id, entry);
    }
    *entry.scaleOffset = env.ScaleOffsetVector();
    SyncRecord(entry);
}

void PropertySheet::SetTextureOffset(int32_t id, float x, float y)
{
    TextureEntry& entry = GetOrCreateTextureEntry(id);
    entry.texEnv->SetOffset(x, y);
    // Only z and w change, so the scale half of the vector stays. The record holds no offset and
    // needs no sync.
    entry.scaleOffset->z = entry.texEnv->offset[0];
    entry.scaleOffset->w = entry.texEnv->offset[1];
}

void PropertySheet::SetTextureScale(int32_t id, float x, float y)
{
    TextureEntry& entry = GetOrCreateTextureEntry(id);
    entry.texEnv->SetScale(x, y);
    // The vector holds the product of the texture's UV scale and the property's tiling. A UV scale
    // of 0.5 with a tiling of 2 stores 1.
    entry.scaleOffset->x = entry.texEnv->uvScale[0] * entry.texEnv->scale[0];
    entry.scaleOffset->y = entry.texEnv->uvScale[1] * entry.texEnv->scale[1];
}

void PropertySheet::SetTextureScaleOffsetComponent(int32_t id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    TextureEntry& entry = GetOrCreateTextureEntry(id);
    entry.texEnv->SetScaleOffsetComponent(component, value);
    *entry.scaleOffset = entry.texEnv->ScaleOffsetVector();
}

void PropertySheet::SetBuffer(int32_t id, ComputeBufferID buffer) { Insert(m_Buffers, id) = buffer; }

// Walks the ids and the sorted store side by side, and searches only when they fall out of step. A
// negative count hashes nothing. beyondSheet must return a valid pointer, because the result is
// read at once, and must not add values to this sheet, because raw pointers into its index are
// held across the call.
uint32_t PropertySheet::HashFloats(const int32_t* ids, int count, uint32_t seed,
                                   const float* (*beyondSheet)(int32_t)) const
{
    const int32_t* const storedIds = m_Values.Ids();
    const int32_t* const storedEnd = storedIds + m_Values.Size();
    const Vector4f* const* const stored = m_Values.Pointers();
    // The entry after the previous find, walked as two pointers: ids in the
    // sheet's order cost a compare and a load each.
    const int32_t* nextId = storedIds;
    const Vector4f* const* nextValue = stored;
    // The builder never leaves this function, so it stays in registers, also
    // across the beyondSheet calls.
    Hash32Builder hash(seed);
    const int32_t* const idsEnd = ids + std::max(count, 0);
    for (const int32_t* id = ids; id != idsEnd; ++id) {
        const float* value;
        // With 3, 7 and 9 stored and 3, 5, 7 asked, 3 matches here, 5 takes the slow path, and 7
        // matches here again.
        if (nextId != storedEnd && *nextId == *id) [[likely]] {
            value = &(*nextValue)->x;
            ++nextId;
            ++nextValue;
        } else {
            uint32_t cursor = static_cast<uint32_t>(nextId - storedIds);
            // A failed search leaves the cursor as it was, so one missing id doesn't lose the
            // place in the store. Ids that aren't user ids skip the search and go straight to
            // beyondSheet.
            const Vector4f* found = ShaderPropertyID::IsUser(*id) ? m_Values.FindFrom(*id, cursor) : nullptr;
            value = found != nullptr ? &found->x : beyondSheet(*id);
            nextId = storedIds + cursor;
            nextValue = stored + cursor;
        }
        // Hashes the bit pattern, so 0.0 and -0.0 give different hashes although they compare
        // equal.
        hash.Add(std::bit_cast<uint32_t>(*value));
    }
    return hash.Finish();
}

// Asked for a vector property, this gives its x component.
const float* PropertySheet::GetFloat(int32_t id) const
{
    const Vector4f* value = m_Values.Find(id);
    return value != nullptr ? &value->x : &kZeroVector.x;
}

const Vector4f* PropertySheet::GetVector(int32_t id) const
{
    const Vector4f* value = m_Values.Find(id);
    return value != nullptr ? value : &kZeroVector;
}

const ComputeBufferID* PropertySheet::GetBuffer(int32_t id) const
{
    const ComputeBufferID* buffer = m_Buffers.Find(id);
    return buffer != nullptr ? buffer : &kZeroBuffer;
}

// The pointer leads into the float store and goes stale when that reallocates, which the layout
// key signals. An array stored with count 0 is told from an absent one by HasProperty, not by the
// count.
const float* PropertySheet::GetArray(int32_t id, int* count) const
{
    const ArrayEntry* entry = m_Arrays.Find(id);
    if (count != nullptr)
        *count = entry != nullptr ? entry->count : 0;
    return entry != nullptr ? ArrayData(*entry) : nullptr;
}

TextureEnvironment* PropertySheet::FindTexEnv(int32_t id) const
{
    const TextureEntry* entry = m_Textures.Find(id);
    return entry != nullptr ? entry->texEnv : nullptr;
}

const PropertySheet::TextureEntry* PropertySheet::FindTextureEntry(int32_t id) const { return m_Textures.Find(id); }

bool PropertySheet::HasProperty(int32_t id) const
{
    return m_Values.Find(id) != nullptr || m_Arrays.Find(id) != nullptr || m_Textures.Find(id) != nullptr ||
           m_Buffers.Find(id) != nullptr;
}

// This and the three static lookups below use a temporary Reader whose cursors start at 0 and are
// then dropped. For a pass over many ids, one Reader kept by the caller saves searches.
const Vector4f* PropertySheet::GetVectorRef(const PropertySheet* sheet, int32_t reference, ValueSource& source)
{
    return Reader(sheet).GetVectorRef(reference, source);
}

const float* PropertySheet::GetMatrixOrArray(const PropertySheet* sheet, int32_t id, int& floatCount,
                                             ValueSource& source)
{
    return Reader(sheet).GetMatrixOrArray(id, floatCount, source);
}

const ComputeBufferID* PropertySheet::GetBufferHandle(const PropertySheet* sheet, int32_t id, ValueSource& source)
{
    return Reader(sheet).GetBufferHandle(id, source);
}

const TextureProperty* PropertySheet::GetTextureRecord(const PropertySheet* sheet, int32_t id, int32_t dimension,
                                                       ValueSource& source)
{
    return Reader(sheet).GetTextureRecord(id, dimension, source);
}

// Called after the sheet has been ruled out. A built-in reference that can't be served, for lack
// of a device or with an index too high, gives the zero vector and never consults the global
// sheet.
const Vector4f* PropertySheet::Reader::VectorBeyondSheet(int32_t reference, ValueSource& source)
{
    if (reference == -1) {
        source = kSourceLiteral;
        return nullptr;
    }
    if (reference > kBuiltinReferenceBase) {
        // The first built-in reference is 0x40000000, which gives index 0; 0x40000001 gives 1.
        const int index = reference - kBuiltinReferenceBase - 1;
        GfxDevice* device = CurrentGfxDevice();
        if (device != nullptr && index < kBuiltinVectorCount) {
            source = kSourceBuiltin;
            return &device->GetBuiltinParamValues().GetVector(index);
        }
    } else if (const Vector4f* global = GlobalShaderPropertySheet().m_Values.Find(reference)) {
        source = kSourceGlobalSheet;
        return global;
    }
    source = kSourceDefault;
    return &kZeroVector;
}

const float* PropertySheet::Reader::GetMatrixOrArray(int32_t id, int& floatCount, ValueSource& source)
{
    if (id == -1) {
        source = kSourceLiteral;
        floatCount = 0;
        return nullptr;
    }
    // A built-in id is decided here alone: when the device can't supply the matrix, the result is
    // the identity and neither sheet is searched.
    if (ShaderPropertyID::IsBuiltinMatrix(id)) {
        const int index = ShaderPropertyID::BuiltinIndex(id);
        GfxDevice* device = CurrentGfxDevice();
        if (device != nullptr && index < kBuiltinMatrixCount) {
            source = kSourceBuiltin;
            floatCount = 16;
            return device->GetBuiltinParamValues().GetMatrix(index).GetPtr();
        }
    } else if (const ArrayEntry* entry = m_Sheet != nullptr ? m_Sheet->m_Arrays.FindFrom(id, m_MatrixCursor) : nullptr) {
        source = kSourceSheet;
        floatCount = entry->count;
        return m_Sheet->ArrayData(*entry);
    } else if (const ArrayEntry* global = GlobalShaderPropertySheet().m_Arrays.Find(id)) {
        source = kSourceGlobalSheet;
        floatCount = global->count;
        return GlobalShaderPropertySheet().ArrayData(*global);
    }
    source = kSourceDefault;
    // Matches the identity returned below. Callers must check the count and not assume 16, since a
    // stored array may be shorter.
    floatCount = 16;
    return kIdentity;
}

// Buffers have neither built-ins nor a literal case, so -1 is looked up like any other id.
const ComputeBufferID* PropertySheet::Reader::GetBufferHandle(int32_t id, ValueSource& source)
{
    if (const ComputeBufferID* buffer = m_Sheet != nullptr ? m_Sheet->m_Buffers.FindFrom(id, m_BufferCursor) : nullptr) {
        source = kSourceSheet;
        return buffer;
    }
    if (const ComputeBufferID* global = GlobalShaderPropertySheet().m_Buffers.Find(id)) {
        source = kSourceGlobalSheet;
        return global;
    }
    source = kSourceDefault;
    return &kZeroBuffer;
}

const TextureProperty* PropertySheet::Reader::GetTextureRecord(int32_t id, int32_t dimension, ValueSource& source)
{
    // One record of no texture for each 4-bit dimension code.
    static const auto kDefaults = [] {
        std::array<TextureProperty, 16> records{};
        for (int i = 0; i < 16; ++i)
            records[i].dimension = i;
        return records;
    }();
    // -1 is kept out of the built-in branch and goes through the sheet lookups, ending at the
    // default record if nothing is stored under it.
    if (ShaderPropertyID::IsBuiltinTexture(id) && id != -1) {
        const int index = ShaderPropertyID::BuiltinIndex(id);
        GfxDevice* device = CurrentGfxDevice();
        if (device != nullptr && index < kBuiltinTextureCount) {
            source = kSourceBuiltin;
            return &device->GetBuiltinParamValues().GetTexture(index);
        }
    } else if (const TextureEntry* entry =
                   m_Sheet != nullptr ? m_Sheet->m_Textures.FindFrom(id, m_TextureCursor) : nullptr) {
        source = kSourceSheet;
        return &entry->record;
    } else if (const TextureEntry* global = GlobalShaderPropertySheet().m_Textures.Find(id)) {
        source = kSourceGlobalSheet;
        return &global->record;
    }
    source = kSourceDefault;
    // The mask keeps the index within the 16 records whatever the caller passes: 18 selects record
    // 2, and -1 selects record 15.
    return &kDefaults[static_cast<uint32_t>(dimension) & 15u];
}

// Picks the matrix, applies the UV scale, then derives the flags from the final matrix, so the
// order matters. The matrix id comes from the argument; the record's own matrixPropertyID isn't
// read.
void WriteTexEnvData(const TextureProperty& record, int32_t texturePropertyID, int32_t matrixPropertyID,
                     const PropertySheet* sheet, uint8_t* out)
{
    const float* matrix = record.matrix;
    if (matrixPropertyID != -1) {
        int count = 0;
        PropertySheet::ValueSource source;
        const float* floats = PropertySheet::GetMatrixOrArray(sheet, matrixPropertyID, count, source);
        // An array shorter than 16 floats leaves the record's matrix in use. An id found nowhere
        // resolves to the identity with a count of 16, and that replaces the record's matrix.
        if (floats != nullptr && count >= 16)
            matrix = floats;
    }
    float scaled[16];
    // Works on a local copy, because matrix may point into a sheet, the device or the shared
    // identity, none of which may be altered here.
    if (record.scaleX != 1.0f || record.scaleY != 1.0f) {
        std::memcpy(scaled, matrix, sizeof(scaled));
        for (int column = 0; column < 4; ++column) {
            // Storage is column by column, so elements 0 and 1 of each column are the x and y
            // rows. The last column is included, which scales the translation too.
            scaled[4 * column] *= record.scaleX;
            scaled[4 * column + 1] *= record.scaleY;
        }
        matrix = scaled;
    }
    // Tested after scaling, so a scale of 0.5 on an identity matrix clears the flag. The
    // comparison is by bytes, and a -0.0 counts as different.
    const bool identity = std::memcmp(matrix, kIdentity, sizeof(kIdentity)) == 0;
    // The flag word and the zero padding after it, as one little-endian word.
    const uint64_t flags = static_cast<uint64_t>((record.dimension & 15) | ((record.texGenMode & 15) << 4) |
                                                 (identity ? 0x100 : 0));
    std::memcpy(out + offsetof(TexEnvData, textureID), &record.texture, sizeof(TextureID));
    std::memcpy(out + offsetof(TexEnvData, propertyID), &texturePropertyID, sizeof(int32_t));
    std::memcpy(out + offsetof(TexEnvData, mipBias), &record.mipBias, sizeof(float));
    std::memcpy(out + offsetof(TexEnvData, flags), &flags, sizeof(flags));
    std::memcpy(out + offsetof(TexEnvData, matrix), matrix, sizeof(TexEnvData::matrix));
}

void ResolveTexEnvData(const TextureProperty& record, int32_t texturePropertyID, int32_t matrixPropertyID,
                       const PropertySheet* sheet, TexEnvData& out)
{
    WriteTexEnvData(record, texturePropertyID, matrixPropertyID, sheet, reinterpret_cast<uint8_t*>(&out));
}

namespace {

// Returns a reference to the pointer itself, so that creation and release act on the same slot.
PropertySheet*& GlobalSheetSlot()
{
    static PropertySheet* sheet = nullptr;
    return sheet;
}

}  // namespace

PropertySheet& GlobalShaderPropertySheet()
{
    PropertySheet*& sheet = GlobalSheetSlot();
    if (sheet == nullptr)
        sheet = new PropertySheet();
    return *sheet;
}

// Lookups that reported kSourceGlobalSheet returned pointers into this sheet, so they must not be
// used once it is gone.
void ReleaseGlobalShaderPropertySheet()
{
    PropertySheet*& sheet = GlobalSheetSlot();
    ThreadSharedObject::Release(sheet);
    sheet = nullptr;
}

}  // namespace Tintscript
