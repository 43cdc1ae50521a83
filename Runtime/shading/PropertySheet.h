#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/devices/TextureID.h"
#include "Runtime/shading/TextureEnvironment.h"
#include "Runtime/shading/ThreadSharedObject.h"

class Material;
class Texture;

// A texture property's binding as a program's parameter values carry it (the
// devices' TexEnvData): 88 bytes, zero where unused.
struct TexEnvData {
    TextureID textureID;
    int32_t propertyID;
    float mipBias;
    uint16_t flags;  // bits 0-3 dimension, 4-7 texture-generation mode, bit 8 identity matrix
    uint8_t padding[6];
    float matrix[16];
};
static_assert(sizeof(TexEnvData) == 88);

namespace Tintscript {

// The texture of a texture property as the device binds it, with its sampling
// settings; the sheet keeps it in step with the property's environment.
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

// The current values of shader properties by property id: floats, vectors,
// float arrays (a matrix is 16 floats, column by column), textures with their
// tiling, and buffer handles. Every material owns one, every compiled shader
// keeps its declared defaults in one, and one process-wide sheet holds the
// global values. Each texture property brings two vectors: "<name>_ST"
// (tiling scale xy, offset zw) and "<name>_TexelSize" (1/width, 1/height,
// width, height), kept current as the texture or its tiling changes; when
// such a name is a built-in vector the value lives in the graphics device
// instead of the sheet. Main thread; only the reference count is atomic.
class PropertySheet : public ThreadSharedObject {
public:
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

    struct TextureEntry {
        TextureEnvironment* texEnv = nullptr;  // owned by the sheet
        Vector4f* scaleOffset = nullptr;       // "_ST"
        Vector4f* texelSize = nullptr;         // "_TexelSize"
        TextureProperty record;                // what the device binds
    };
    struct ArrayEntry {
        uint32_t offset = 0;  // into the float store
        int32_t count = 0;
    };

    PropertySheet();
    // A deep copy: values, the float store, colour ids and buffers, and a copy
    // of every texture environment whose vectors live in the new sheet. The
    // owner is not copied.
    PropertySheet(const PropertySheet& source);
    PropertySheet& operator=(const PropertySheet&) = delete;
    // Destroys the texture environments.
    ~PropertySheet() override;

    // A number unique to this sheet and the set of its properties: it changes
    // whenever the sheet gains a property or a float array moves, so pointers
    // the getters gave stay right while it is the same.
    uint64_t GetLayoutKey() const { return m_LayoutKey; }

    // An estimate of the sheet's memory in bytes.
    size_t GetMemoryFootprint() const;

    // Setters make the entry when it is absent and overwrite it otherwise.
    void SetFloat(int32_t id, float value);
    void SetVector(int32_t id, const Vector4f& value);
    void SetVectorXYZW(int32_t id, float x, float y, float z, float w) { SetVector(id, Vector4f(x, y, z, w)); }
    // A new vector is zero except for the component (0-3).
    void SetVectorComponent(int32_t id, int component, float value);
    // A longer array moves to the end of the store (the old space is left
    // unused); an array no longer than the stored one is written in place.
    void SetArray(int32_t id, int count, const float* values);
    void SetMatrix(int32_t id, const Matrix4x4f& value) { SetArray(id, 16, value.GetPtr()); }
    // Sets the texture (null: the property's default texture) and its two
    // vectors. A texture whose dimension the property does not take logs
    // "Error assigning <texture dim> texture to <property dim> texture
    // property '<name>': Dimensions must match" and stays assigned.
    void SetTexture(int32_t id, Texture* texture);
    // As SetTexture, with the tiling offset and scale set first.
    void SetTextureWithScaleOffset(int32_t id, Texture* texture, float scaleX, float scaleY, float offsetX,
                                   float offsetY);
    // A texture whose logical size differs from its storage: taken as 2D,
    // with the given texel size vector values and UV scale.
    void SetTextureExplicitSize(int32_t id, Texture* texture, int width, int height, float texelWidth,
                                float texelHeight, float uvScaleX, float uvScaleY);
    void SetTextureOffset(int32_t id, float x, float y);
    void SetTextureScale(int32_t id, float x, float y);
    // 0, 1 scale x, y; 2, 3 offset x, y.
    void SetTextureScaleOffsetComponent(int32_t id, int component, float value);
    void SetBuffer(int32_t id, ComputeBufferID buffer);
    // Sets or replaces the device texture of a texture property (no texture
    // object); the record stays valid while the sheet lives.
    TextureProperty& AddTextureProperty(int32_t id, TextureID texture, int32_t dimension);
    // Marks the id as a colour property.
    void AddColorProperty(int32_t id) { m_ColorIDs.insert(id); }
    // Marks the id as declared a float (or range) rather than a vector; the
    // value store keeps both alike.
    void AddFloatProperty(int32_t id) { m_FloatIDs.insert(id); }

    // The stored value, or a shared default (0, (0, 0, 0, 0), 0).
    const float* GetFloat(int32_t id) const;
    const Vector4f* GetVector(int32_t id) const;
    const ComputeBufferID* GetBuffer(int32_t id) const;
    // The first float and the count; null (count 0) when absent.
    const float* GetArray(int32_t id, int* count) const;
    TextureEnvironment* FindTexEnv(int32_t id) const;
    // The stored float (as (value, 0, 0, 0)) or vector, null when absent.
    const Vector4f* FindValue(int32_t id) const { return m_Values.Find(id); }
    // The same for ids asked mostly in ascending order: the entry after the
    // previous find is tried first (cursor starts at 0).
    const Vector4f* FindValueFrom(int32_t id, uint32_t& cursor) const { return m_Values.FindFrom(id, cursor); }
    // ComputeHash32 (with the seed) of the stored float of each id, in the
    // ids' order; an id the sheet lacks (also -1 and built-in ids) gives
    // *beyondSheet(id), the value found without this sheet. Ids in the
    // sheet's order cost a step each.
    uint32_t HashFloats(const int32_t* ids, int count, uint32_t seed, const float* (*beyondSheet)(int32_t)) const;
    // The stored buffer handle, null when absent.
    const ComputeBufferID* FindBuffer(int32_t id) const { return m_Buffers.Find(id); }
    const TextureEntry* FindTextureEntry(int32_t id) const;
    // In the floats, vectors, arrays, textures or buffers (a colour mark alone
    // does not count).
    bool HasProperty(int32_t id) const;
    bool IsColorProperty(int32_t id) const { return m_ColorIDs.count(id) != 0; }
    bool IsFloatProperty(int32_t id) const { return m_FloatIDs.count(id) != 0; }

    // The entry of a texture property, made with a new environment (owned by
    // this sheet) and linked vectors when absent.
    TextureEntry& GetOrCreateTextureEntry(int32_t id);
    // Brings the entry's device record in step with its environment after the
    // environment was changed directly.
    void SyncTextureRecord(int32_t id)
    {
        if (TextureEntry* entry = m_Textures.Find(id))
            SyncRecord(*entry);
    }

    Material* GetOwner() const { return m_Owner; }
    void SetOwner(Material* owner) { m_Owner = owner; }

    // Calls f(id, value) for every float (as (value, 0, 0, 0)) and vector in
    // id order.
    template <class F>
    void ForEachValue(F f) const
    {
        m_Values.ForEach(f);
    }
    // Calls f(id, entry) for every texture property in id order.
    template <class F>
    void ForEachTexture(F f) const
    {
        m_Textures.ForEach(f);
    }
    size_t GetFloatStoreSize() const { return m_FloatStore.size(); }

    // The value a property reference names: -1 gives null (kSourceLiteral);
    // a reference above kBuiltinReferenceBase the current device's built-in
    // vector (reference - kBuiltinReferenceBase - 1); otherwise the sheet's
    // value, else the global sheet's, else a zero vector (kSourceDefault).
    // A float is kept as (value, 0, 0, 0), so the first float serves float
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
    // their address while the sheet lives (texture entries and display-list
    // patches point at them). Not copyable: the index points into its own
    // values.
    template <class T>
    class Store {
    public:
        Store() = default;
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;

        // The value of id, added value-initialised when missing; second is
        // true when it was added.
        std::pair<T*, bool> TryInsert(int32_t id);
        T& Insert(int32_t id) { return *TryInsert(id).first; }
        const T* Find(int32_t id) const
        {
            uint32_t cursor = 0;
            return Search(id, cursor);
        }
        T* Find(int32_t id)
        {
            uint32_t cursor = 0;
            return const_cast<T*>(Search(id, cursor));
        }
        // Find for ids asked in ascending order: the entry at the cursor is
        // tried first; the cursor moves past what was found.
        const T* FindFrom(int32_t id, uint32_t& cursor) const
        {
            if (cursor < m_Ids.size() && m_Ids[cursor] == id)
                return m_Pointers[cursor++];
            return Search(id, cursor);
        }
        size_t Size() const { return m_Ids.size(); }
        // The sorted ids and their values, for tight loops.
        const int32_t* Ids() const { return m_Ids.data(); }
        T* const* Pointers() const { return m_Pointers.data(); }
        // f(id, value) in id order.
        template <class F>
        void ForEach(F f) const
        {
            for (size_t i = 0; i < m_Ids.size(); ++i)
                f(m_Ids[i], *m_Pointers[i]);
        }

    private:
        // An open-addressing table from id to position, rebuilt whenever an
        // id is added (sheets gain properties rarely and are read per draw).
        struct Slot {
            int32_t id;
            uint32_t position;
        };
        static constexpr uint32_t kEmptySlot = 0xFFFFFFFFu;
        static size_t SlotOf(int32_t id, size_t mask)
        {
            return static_cast<size_t>((static_cast<uint32_t>(id) * 0x9E3779B1u) >> 8) & mask;
        }
        // The value of id, null when absent; the cursor goes past it.
        const T* Search(int32_t id, uint32_t& cursor) const;
        void RebuildSlots();

        // Sorted ids and, at the same positions, their values.
        std::vector<int32_t> m_Ids;
        std::vector<T*> m_Pointers;
        std::vector<Slot> m_Slots;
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
    // Points the entry's vectors at "<name>_ST" and "<name>_TexelSize".
    void LinkTextureVectors(int32_t id, TextureEntry& entry);
    Vector4f* LinkDerivedVector(int32_t id, const char* suffix, const Vector4f& initial);
    // The texture of a property without one: its declared default.
    void AssignDefaultTexture(int32_t id, TextureEntry& entry);
    void ReportDimensionMismatch(int32_t id, const TextureEnvironment& env) const;
    static void SyncRecord(TextureEntry& entry);
    // Store insertions that renew the layout key when they add.
    template <class T>
    std::pair<T*, bool> TryInsert(Store<T>& store, int32_t id);
    template <class T>
    T& Insert(Store<T>& store, int32_t id)
    {
        return *TryInsert(store, id).first;
    }

    const float* ArrayData(const ArrayEntry& entry) const { return m_FloatStore.data() + entry.offset; }

    uint64_t m_LayoutKey;
    // Floats and vectors; a float is kept as (value, 0, 0, 0).
    Store<Vector4f> m_Values;
    Store<ArrayEntry> m_Arrays;
    LabeledArray<float> m_FloatStore;
    Store<TextureEntry> m_Textures;
    std::set<int32_t> m_ColorIDs;
    std::set<int32_t> m_FloatIDs;
    Store<ComputeBufferID> m_Buffers;
    Material* m_Owner = nullptr;
};

using ::TexEnvData;

// One multiply and, as the table is at most half full, mostly one probe.
template <class T>
inline const T* PropertySheet::Store<T>::Search(int32_t id, uint32_t& cursor) const
{
    if (m_Slots.empty())
        return nullptr;
    const size_t mask = m_Slots.size() - 1;
    for (size_t slot = SlotOf(id, mask);; slot = (slot + 1) & mask) {
        const Slot& entry = m_Slots[slot];
        if (entry.position == kEmptySlot)
            return nullptr;
        if (entry.id == id) {
            cursor = entry.position + 1;
            return m_Pointers[entry.position];
        }
    }
}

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

// The process-wide sheet of global shader properties, made on first use.
PropertySheet& GlobalShaderPropertySheet();
// Frees the global sheet (shader-system clean-up); the next use makes a new one.
void ReleaseGlobalShaderPropertySheet();

}  // namespace Tintscript
