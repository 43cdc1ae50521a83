/*
 * Keeps property values as small entries that point by offset into one shared float array. Every
 * new property goes through Add, which appends to both arrays; the setters look up an id first and
 * overwrite its values in place when the shape matches. In linear colour space the colour
 * functions convert on the way in and GetColor converts back, while the vector functions pass
 * values through unchanged.
 */
#include "Runtime/shading/PropertyBlock.h"

#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/ColorSpace.h"

namespace {

bool LinearColorSpace() { return GetActiveColorSpace() == 1; }

float TextureHandleBits(TextureID handle)
{
    // Copies the bits instead of converting the number, so the handle comes back exactly; handle 1
    // is not stored as 1.0f, and the float has no meaning as a number.
    const uint32_t bits = static_cast<uint32_t>(handle);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

}  // namespace

PropertyBlock::PropertyBlock()
    : m_Entries(LabelAllocator<PropertyEntry>(MemoryLabel::DynamicArray)),
      m_Values(LabelAllocator<float>(MemoryLabel::DynamicArray))
{
}

PropertyBlock::PropertyBlock(const PropertyEntry* entries, int entryCount, const float* values, int valueCount)
    : PropertyBlock()
{
    // Entries are taken as they are, so their offsets must already fit the value array passed with
    // them.
    if (entries != nullptr && entryCount > 0)
        m_Entries.assign(entries, entries + entryCount);
    if (values != nullptr && valueCount > 0)
        m_Values.assign(values, values + valueCount);
}

PropertyEntry& PropertyBlock::Add(int32_t id, const float* values, int rows, int columns, int arraySize)
{
    PropertyEntry& entry = m_Entries.emplace_back();
    entry.id = id;
    entry.rows = static_cast<uint8_t>(rows);
    entry.columns = static_cast<uint8_t>(columns);
    entry.arraySize = arraySize;
    // The offset is the store's size before the append: after a float and a vector, a matrix
    // starts at 5 and the store grows to 21. The values must not point into this store, since the
    // insert may reallocate it.
    entry.offset = static_cast<int32_t>(m_Values.size());
    m_Values.insert(m_Values.end(), values, values + rows * columns * arraySize);
    return entry;
}

void PropertyBlock::AddFloat(int32_t id, float value) { Add(id, &value, 1, 1, 1); }

void PropertyBlock::AddVector(int32_t id, const float value[4]) { Add(id, value, 1, 4, 1); }

void PropertyBlock::AddColor(int32_t id, const ColorRGBA& color)
{
    float values[4] = {color.r, color.g, color.b, color.a};
    if (LinearColorSpace())
        for (int i = 0; i < 3; ++i)
            values[i] = GammaToLinearSpace(values[i]);
    Add(id, values, 1, 4, 1);
}

void PropertyBlock::AddMatrix(int32_t id, const float values[16]) { Add(id, values, 4, 4, 1); }

void PropertyBlock::AddTexture(int32_t id, int dimension, TextureID handle)
{
    const float bits = TextureHandleBits(handle);
    Add(id, &bits, 1, 1, 1).textureDimension = static_cast<uint8_t>(dimension);
}

// Ids may repeat, because the Add functions do not search; the setters then change only the
// earliest entry.
PropertyEntry* PropertyBlock::FindFirst(int32_t id)
{
    for (PropertyEntry& entry : m_Entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

bool PropertyBlock::CheckShape(const PropertyEntry& entry, int rows, int columns)
{
    if (entry.rows == rows && entry.columns == columns && entry.arraySize == 1)
        return true;
    ErrorString("The material property is different from already stored property.");
    return false;
}

void PropertyBlock::SetComponent(int32_t id, int columns, int component, float value)
{
    if (columns < 1 || columns > 4 || component < 0 || component >= columns)
        return;
    if (PropertyEntry* entry = FindFirst(id)) {
        if (CheckShape(*entry, 1, columns))
            m_Values[entry->offset + component] = value;
        return;
    }
    // Setting component 2 of 4 to 0.5 on a new id stores (0, 0, 0.5, 0), so alpha starts at 0 as
    // well.
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    values[component] = value;
    Add(id, values, 1, columns, 1);
}

void PropertyBlock::SetColorComponent(int32_t id, int columns, int component, float value)
{
    if (component < 3 && LinearColorSpace())
        value = GammaToLinearSpace(value);
    SetComponent(id, columns, component, value);
}

void PropertyBlock::SetVector(int32_t id, const float value[4])
{
    if (PropertyEntry* entry = FindFirst(id)) {
        if (CheckShape(*entry, 1, 4))
            std::memcpy(&m_Values[entry->offset], value, 4 * sizeof(float));
        return;
    }
    AddVector(id, value);
}

void PropertyBlock::SetTexture(int32_t id, int dimension, TextureID handle)
{
    if (PropertyEntry* entry = FindFirst(id)) {
        // Floats and textures share the 1 × 1 shape, so this also accepts a float's entry; writing
        // the dimension along with the bits is what marks it as a texture.
        if (CheckShape(*entry, 1, 1)) {
            m_Values[entry->offset] = TextureHandleBits(handle);
            entry->textureDimension = static_cast<uint8_t>(dimension);
        }
        return;
    }
    AddTexture(id, dimension, handle);
}

// Unlike the setters, this passes over an entry of the right id but another shape: with a float
// and then a vector under one id, GetVector finds the second. The pointer is valid only until an
// entry is added or the block is cleared.
const float* PropertyBlock::FindValues(int32_t id, int rows, int columns) const
{
    for (const PropertyEntry& entry : m_Entries)
        if (entry.id == id && entry.rows == rows && entry.columns == columns)
            return &m_Values[entry.offset];
    return nullptr;
}

bool PropertyBlock::GetColor(int32_t id, ColorRGBA& out) const
{
    const float* values = GetVector(id);
    // On a miss the caller's colour is left untouched.
    if (values == nullptr)
        return false;
    out = ColorRGBA(values[0], values[1], values[2], values[3]);
    if (LinearColorSpace()) {
        out.r = LinearToGammaSpace(out.r);
        out.g = LinearToGammaSpace(out.g);
        out.b = LinearToGammaSpace(out.b);
    }
    return true;
}

void PropertyBlock::Clear()
{
    // Both arrays are emptied together, since entry offsets mean nothing without their values.
    m_Entries.clear();
    m_Values.clear();
}
