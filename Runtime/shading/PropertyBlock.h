#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/devices/TextureID.h"

// One property of a PropertyBlock: its shape and where its values start.
struct PropertyEntry {
    int32_t id = -1;
    uint8_t rows = 1;
    uint8_t columns = 1;
    uint8_t textureDimension = 0;  // 0 for values that are not textures
    int32_t arraySize = 1;
    int32_t offset = 0;  // of the first value in the value store, in floats
};

// A flat list of property values a renderer attaches to one draw without
// touching the shared material; applied over the material's values. A float
// is 1 × 1, a vector or colour 1 × 4, a matrix 4 × 4 (column by column), a
// texture 1 × 1 holding the bits of its 32-bit device handle. Main thread.
class PropertyBlock {
public:
    PropertyBlock();
    // Refers to nothing of the caller's: both arrays are copied.
    PropertyBlock(const PropertyEntry* entries, int entryCount, const float* values, int valueCount);

    // Append an entry without looking for one of that id.
    void AddFloat(int32_t id, float value);
    void AddVector(int32_t id, const float value[4]);
    // Red, green and blue go from sRGB to linear when the project works in
    // linear colour space; alpha is kept.
    void AddColor(int32_t id, const ColorRGBA& color);
    void AddMatrix(int32_t id, const float values[16]);
    void AddTexture(int32_t id, int dimension, TextureID handle);

    // Change the first entry of the id, or add one. An entry of another shape
    // logs "The material property is different from already stored
    // property." and is left as it was.
    void SetFloat(int32_t id, float value) { SetComponent(id, 1, 0, value); }
    // Value `component` of a 1 × columns entry; a new entry is zero elsewhere.
    void SetComponent(int32_t id, int columns, int component, float value);
    // As SetComponent, the value converted from sRGB to linear first in
    // linear colour space, except alpha (component 3), which is not a colour.
    void SetColorComponent(int32_t id, int columns, int component, float value);
    void SetVector(int32_t id, const float value[4]);
    void SetTexture(int32_t id, int dimension, TextureID handle);

    // The values of the first entry of the id with that shape, or null.
    const float* FindValues(int32_t id, int rows, int columns) const;
    const float* GetFloat(int32_t id) const { return FindValues(id, 1, 1); }
    const float* GetVector(int32_t id) const { return FindValues(id, 1, 4); }
    // The vector of the id, red, green and blue from linear to sRGB in
    // linear colour space; false when absent.
    bool GetColor(int32_t id, ColorRGBA& out) const;

    const LabeledArray<PropertyEntry>& GetEntries() const { return m_Entries; }
    const LabeledArray<float>& GetValues() const { return m_Values; }
    void Clear();

private:
    PropertyEntry& Add(int32_t id, const float* values, int rows, int columns, int arraySize);
    PropertyEntry* FindFirst(int32_t id);
    // True when the entry has the shape; logs the shape error otherwise.
    static bool CheckShape(const PropertyEntry& entry, int rows, int columns);

    LabeledArray<PropertyEntry> m_Entries;
    LabeledArray<float> m_Values;
};
