#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/devices/TextureID.h"

namespace Tintscript {

// The texture a texture property names, with its sampling settings.
struct TextureProperty {
    TextureID texture = kNoTextureID;
    int32_t dimension = 2;       // TextureDimension
    int32_t texGenMode = 15;     // texture-coordinate generation; 15 none
    float mipBias = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int32_t matrixPropertyID = -1;  // the property that holds its texture matrix, -1 none
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Shader property values by property id: floats, vectors, matrices and float
// arrays, textures and compute buffers. The getters answer property
// references the way the device reads them when it sets state or packs a
// program's parameter values.
class PropertySheet {
public:
    PropertySheet();
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    // A number unique to this sheet and the set of its properties: it changes
    // whenever the sheet gains a property or a float array moves, so pointers
    // the getters gave stay right while it is the same.
    uint64_t GetLayoutKey() const { return m_LayoutKey; }

    // Where a referenced value came from.
    enum ValueSource : int {
        kSourceSheet = 0,
        kSourceGlobalSheet = 1,
        kSourceBuiltin = 2,
        kSourceLiteral = 3,  // reference -1: the caller uses its own literal
        kSourceDefault = 4,
    };
    // References above this index the current device's built-in vectors.
    static constexpr int32_t kBuiltinReferenceBase = 0x3FFFFFFF;

    void SetFloat(int32_t id, float value);
    void SetVector(int32_t id, const Vector4f& value);
    void SetMatrix(int32_t id, const Matrix4x4f& value);
    // Copies count floats (none when values is null or count is not positive).
    void SetFloatArray(int32_t id, const float* values, int count);
    void SetBuffer(int32_t id, ComputeBufferID buffer);
    // Sets or replaces the texture of a texture property; the record returned
    // stays valid until the sheet changes its textures again.
    TextureProperty& AddTextureProperty(int32_t id, TextureID texture, int32_t dimension);

    // The value a property reference names: -1 gives null (kSourceLiteral);
    // a reference above kBuiltinReferenceBase the current device's built-in
    // vector (reference - kBuiltinReferenceBase - 1); otherwise the sheet's
    // value, else the global sheet's, else a zero vector (kSourceDefault).
    // A float is stored as (value, 0, 0, 0), so the first float serves float
    // references. The sheet may be null.
    static const Vector4f* GetVectorRef(const PropertySheet* sheet, int32_t reference, ValueSource& source);
    // The floats of a matrix or float-array property and their count: the
    // sheet's, else the global sheet's; a built-in matrix id (kind bits 2)
    // the current device's built-in matrix; else an identity matrix
    // (kSourceDefault). -1 gives null and a count of 0 (kSourceLiteral).
    static const float* GetMatrixOrArray(const PropertySheet* sheet, int32_t id, int& floatCount,
                                         ValueSource& source);
    // The 8-byte buffer handle of a buffer property: the sheet's, else the
    // global sheet's, else a handle of 0 (kSourceDefault).
    static const ComputeBufferID* GetBufferHandle(const PropertySheet* sheet, int32_t id, ValueSource& source);
    // The texture record of a texture property: a built-in texture id (kind
    // bits 3) the current device's built-in record; else the sheet's, else
    // the global sheet's, else a record of no texture of that dimension
    // (kSourceDefault).
    static const TextureProperty* GetTextureRecord(const PropertySheet* sheet, int32_t id, int32_t dimension,
                                                   ValueSource& source);

private:
    // Values of one kind by id: an index sorted by id over values that keep
    // their address while the sheet lives (display-list patches point at
    // them). Not copyable: the index points into its own values.
    template <class T>
    class Store {
    public:
        Store() = default;
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;

        // The value of id, added value-initialised when missing (*added tells).
        T& Insert(int32_t id, bool* added);
        const T* Find(int32_t id) const
        {
            uint32_t cursor = 0;
            return Search(id, cursor);
        }
        // Find for ids asked in ascending order: the entry at the cursor is
        // tried first; the cursor moves past what was found.
        const T* FindFrom(int32_t id, uint32_t& cursor) const
        {
            if (cursor < m_Index.size() && m_Index[cursor].id == id)
                return m_Index[cursor++].value;
            return Search(id, cursor);
        }

    private:
        struct Entry {
            int32_t id;
            T* value;
        };
        const T* Search(int32_t id, uint32_t& cursor) const;

        std::vector<Entry> m_Index;
        std::deque<T> m_Values;
    };

public:
    // The same lookups for one pass over many properties of a sheet (which
    // may be null): each lookup of a kind resumes where the previous one of
    // that kind ended, so ids asked in ascending order cost a step each. The
    // sheet must not gain properties while a reader is in use.
    class Reader {
    public:
        explicit Reader(const PropertySheet* sheet) : m_Sheet(sheet) {}

        const Vector4f* GetVectorRef(int32_t reference, ValueSource& source)
        {
            if (m_Sheet != nullptr && reference != -1 && reference <= kBuiltinReferenceBase) {
                if (const Vector4f* value = m_Sheet->m_Values.FindFrom(reference, m_ValueCursor)) {
                    source = kSourceSheet;
                    return value;
                }
            }
            return VectorBeyondSheet(reference, source);
        }
        const float* GetMatrixOrArray(int32_t id, int& floatCount, ValueSource& source);
        const ComputeBufferID* GetBufferHandle(int32_t id, ValueSource& source);
        const TextureProperty* GetTextureRecord(int32_t id, int32_t dimension, ValueSource& source);

    private:
        // The global sheet, the device's built-ins and the defaults.
        static const Vector4f* VectorBeyondSheet(int32_t reference, ValueSource& source);

        const PropertySheet* m_Sheet;
        uint32_t m_ValueCursor = 0;
        uint32_t m_MatrixCursor = 0;
        uint32_t m_BufferCursor = 0;
        uint32_t m_TextureCursor = 0;
    };

private:
    template <class T>
    T& Insert(Store<T>& store, int32_t id);

    uint64_t m_LayoutKey;
    Store<Vector4f> m_Values;
    Store<std::vector<float>> m_Matrices;
    Store<ComputeBufferID> m_Buffers;
    Store<TextureProperty> m_Textures;
};

// A texture property's binding as a program's parameter values carry it: 88
// bytes, zero where unused.
struct TexEnvData {
    TextureID textureID;
    int32_t propertyID;
    float mipBias;
    uint16_t flags;  // bits 0-3 dimension, 4-7 texture-generation mode, bit 8 identity matrix
    uint8_t padding[6];
    float matrix[16];
};
static_assert(sizeof(TexEnvData) == 88);

// Fills out from the record: the texture, the property id, the mip bias, the
// flags, zero padding and the texture matrix (the matrix property's when
// matrixPropertyID is not -1 and the property has 16 floats, else the
// record's), its first two rows scaled by the record's x and y scale when
// that is not 1.
void ResolveTexEnvData(const TextureProperty& record, int32_t texturePropertyID, int32_t matrixPropertyID,
                       const PropertySheet* sheet, TexEnvData& out);
// The same 88 bytes written to out, which need not be aligned.
void WriteTexEnvData(const TextureProperty& record, int32_t texturePropertyID, int32_t matrixPropertyID,
                     const PropertySheet* sheet, uint8_t* out);

// The process-wide sheet of global shader properties.
PropertySheet& GlobalShaderPropertySheet();

}  // namespace Tintscript
