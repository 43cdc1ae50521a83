#include "Runtime/shading/PropertySheet.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "Runtime/devices/GfxDevice.h"

namespace Tintscript {

namespace {

// Built-in property ids carry their kind in the top two bits.
constexpr uint32_t kKindMask = 0xC0000000u;
constexpr uint32_t kBuiltinMatrixKind = 0x80000000u;
constexpr uint32_t kBuiltinTextureKind = 0xC0000000u;
constexpr uint32_t kIndexMask = 0x3FFFFFFFu;

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Layout keys are unique in the process: sheets use them from any thread.
std::atomic<uint64_t> g_LastLayoutKey{0};

uint64_t NewLayoutKey() { return g_LastLayoutKey.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace

template <class T>
T& PropertySheet::Store<T>::Insert(int32_t id, bool* added)
{
    auto at = std::lower_bound(m_Index.begin(), m_Index.end(), id,
                               [](const Entry& entry, int32_t key) { return entry.id < key; });
    *added = at == m_Index.end() || at->id != id;
    if (!*added)
        return *at->value;
    T& value = m_Values.emplace_back();
    m_Index.insert(at, Entry{id, &value});
    return value;
}

template <class T>
const T* PropertySheet::Store<T>::Search(int32_t id, uint32_t& cursor) const
{
    auto at = std::lower_bound(m_Index.begin(), m_Index.end(), id,
                               [](const Entry& entry, int32_t key) { return entry.id < key; });
    cursor = static_cast<uint32_t>(at - m_Index.begin());
    if (at == m_Index.end() || at->id != id)
        return nullptr;
    ++cursor;
    return at->value;
}

template class PropertySheet::Store<Vector4f>;
template class PropertySheet::Store<std::vector<float>>;
template class PropertySheet::Store<ComputeBufferID>;
template class PropertySheet::Store<TextureProperty>;

PropertySheet::PropertySheet() : m_LayoutKey(NewLayoutKey()) {}

template <class T>
T& PropertySheet::Insert(Store<T>& store, int32_t id)
{
    bool added = false;
    T& value = store.Insert(id, &added);
    if (added)
        m_LayoutKey = NewLayoutKey();
    return value;
}

void PropertySheet::SetFloat(int32_t id, float value)
{
    Insert(m_Values, id) = Vector4f(value, 0.0f, 0.0f, 0.0f);
}

void PropertySheet::SetVector(int32_t id, const Vector4f& value)
{
    Insert(m_Values, id) = value;
}

void PropertySheet::SetMatrix(int32_t id, const Matrix4x4f& value)
{
    SetFloatArray(id, value.GetPtr(), 16);
}

void PropertySheet::SetFloatArray(int32_t id, const float* values, int count)
{
    std::vector<float>& floats = Insert(m_Matrices, id);
    const float* before = floats.data();
    if (values == nullptr || count <= 0)
        floats.clear();
    else
        floats.assign(values, values + count);
    if (floats.data() != before)
        m_LayoutKey = NewLayoutKey();
}

void PropertySheet::SetBuffer(int32_t id, ComputeBufferID buffer)
{
    Insert(m_Buffers, id) = buffer;
}

TextureProperty& PropertySheet::AddTextureProperty(int32_t id, TextureID texture, int32_t dimension)
{
    TextureProperty& record = Insert(m_Textures, id);
    record.texture = texture;
    record.dimension = dimension;
    return record;
}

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

const Vector4f* PropertySheet::Reader::VectorBeyondSheet(int32_t reference, ValueSource& source)
{
    static const Vector4f kDefault;
    if (reference == -1) {
        source = kSourceLiteral;
        return nullptr;
    }
    if (reference > kBuiltinReferenceBase) {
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
    return &kDefault;
}

const float* PropertySheet::Reader::GetMatrixOrArray(int32_t id, int& floatCount, ValueSource& source)
{
    if (id == -1) {
        source = kSourceLiteral;
        floatCount = 0;
        return nullptr;
    }
    if ((static_cast<uint32_t>(id) & kKindMask) == kBuiltinMatrixKind) {
        const uint32_t index = static_cast<uint32_t>(id) & kIndexMask;
        GfxDevice* device = CurrentGfxDevice();
        if (device != nullptr && index < static_cast<uint32_t>(kBuiltinMatrixCount)) {
            source = kSourceBuiltin;
            floatCount = 16;
            return device->GetBuiltinParamValues().GetMatrix(static_cast<int>(index)).GetPtr();
        }
    } else if (const std::vector<float>* floats =
                   m_Sheet != nullptr ? m_Sheet->m_Matrices.FindFrom(id, m_MatrixCursor) : nullptr) {
        source = kSourceSheet;
        floatCount = static_cast<int>(floats->size());
        return floats->data();
    } else if (const std::vector<float>* global = GlobalShaderPropertySheet().m_Matrices.Find(id)) {
        source = kSourceGlobalSheet;
        floatCount = static_cast<int>(global->size());
        return global->data();
    }
    source = kSourceDefault;
    floatCount = 16;
    return kIdentity;
}

const ComputeBufferID* PropertySheet::Reader::GetBufferHandle(int32_t id, ValueSource& source)
{
    static const ComputeBufferID kNoBuffer = 0;
    if (const ComputeBufferID* buffer = m_Sheet != nullptr ? m_Sheet->m_Buffers.FindFrom(id, m_BufferCursor) : nullptr) {
        source = kSourceSheet;
        return buffer;
    }
    if (const ComputeBufferID* global = GlobalShaderPropertySheet().m_Buffers.Find(id)) {
        source = kSourceGlobalSheet;
        return global;
    }
    source = kSourceDefault;
    return &kNoBuffer;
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
    if (id != -1 && (static_cast<uint32_t>(id) & kKindMask) == kBuiltinTextureKind) {
        const uint32_t index = static_cast<uint32_t>(id) & kIndexMask;
        GfxDevice* device = CurrentGfxDevice();
        if (device != nullptr && index < static_cast<uint32_t>(kBuiltinTextureCount)) {
            source = kSourceBuiltin;
            return &device->GetBuiltinParamValues().GetTexture(static_cast<int>(index));
        }
    } else if (const TextureProperty* record =
                   m_Sheet != nullptr ? m_Sheet->m_Textures.FindFrom(id, m_TextureCursor) : nullptr) {
        source = kSourceSheet;
        return record;
    } else if (const TextureProperty* global = GlobalShaderPropertySheet().m_Textures.Find(id)) {
        source = kSourceGlobalSheet;
        return global;
    }
    source = kSourceDefault;
    return &kDefaults[static_cast<uint32_t>(dimension) & 15u];
}

void WriteTexEnvData(const TextureProperty& record, int32_t texturePropertyID, int32_t matrixPropertyID,
                     const PropertySheet* sheet, uint8_t* out)
{
    const float* matrix = record.matrix;
    if (matrixPropertyID != -1) {
        int count = 0;
        PropertySheet::ValueSource source;
        const float* floats = PropertySheet::GetMatrixOrArray(sheet, matrixPropertyID, count, source);
        if (floats != nullptr && count >= 16)
            matrix = floats;
    }
    float scaled[16];
    if (record.scaleX != 1.0f || record.scaleY != 1.0f) {
        std::memcpy(scaled, matrix, sizeof(scaled));
        for (int column = 0; column < 4; ++column) {
            scaled[4 * column] *= record.scaleX;
            scaled[4 * column + 1] *= record.scaleY;
        }
        matrix = scaled;
    }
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

PropertySheet& GlobalShaderPropertySheet()
{
    static PropertySheet sheet;
    return sheet;
}

}  // namespace Tintscript
