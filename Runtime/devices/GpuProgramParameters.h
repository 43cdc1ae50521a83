#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/devices/BuiltinShaderParamIndices.h"

#include "Runtime/shading/PropertySheet.h"

class GfxPatchInfo;

// The ids of the non-built-in properties a program uses.
using PropertyNameSet = std::set<int32_t>;

// A uniform: a vector has one row, a matrix rows x cols.
struct ValueParameter {
    int32_t propertyID;  // -1 when the name is unknown to the property system
    int32_t index;       // the API location
    int32_t arraySize;
    int32_t type;        // the API's data type
    uint8_t rowCount;
    uint8_t colCount;
};

// A sampler uniform.
struct TextureParameter {
    int32_t propertyID;
    int32_t index;  // texture unit
    int32_t samplerIndex;
    int32_t dimension;
};

// A buffer uniform.
struct BufferParameter {
    int32_t propertyID;
    int32_t index;
};

// A constant buffer and the uniforms inside it.
struct ConstantBufferParams {
    int32_t propertyID;
    int32_t size;
    std::vector<ValueParameter> valueParams;
    int32_t bindPoint = -1;  // the program's binding slot; -1 none declared
};

// The parameter table of one GPU program, filled while the program is built,
// and the packing of the parameter values into a buffer before a draw.
//
// Packed layout, in order: each value parameter (the program's own, then
// those of each constant buffer) as 16 bytes when it has one row and no
// array, else an int32 float count and that many floats (at least 16); each
// texture parameter as an 88-byte TexEnvData; each buffer parameter as its
// 8-byte buffer handle. GetValuesSize() is the packed size.
class GpuProgramParameters {
public:
    enum Status : int32_t { kEmpty = 0, kChanged = 1, kReady = 2 };
    // constantBufferIndex of a parameter outside any constant buffer.
    static constexpr int kNoConstantBuffer = -1;

    // A vector uniform of `dimension` floats. "orvane_Scale" only records
    // where the program takes the inverse-scale vector. Other names add a
    // value parameter (16 packed bytes) to the program's list or to the
    // constant buffer's, and their property id to propertyNames when it is
    // not a built-in one. A constant buffer index that names no buffer is
    // refused with an error.
    void AddVectorParam(const char* name, int index, int type, int dimension, int constantBufferIndex,
                        PropertyNameSet* propertyNames);
    // A matrix uniform: one of the per-draw built-in matrix names only
    // records where the program takes it (a second call overwrites it); other
    // names as AddVectorParam, with 68 packed bytes (4 + 4 x max(16, rows x
    // cols) in general).
    void AddMatrixParam(const char* name, int index, int type, int rows, int cols, int constantBufferIndex,
                        PropertyNameSet* propertyNames);
    // A sampler uniform (88 packed bytes).
    void AddTextureParam(const char* name, int index, int samplerIndex, int dimension, PropertyNameSet* propertyNames);
    // A buffer uniform (8 packed bytes).
    void AddBufferParam(const char* name, int index, PropertyNameSet* propertyNames);
    // A constant buffer of `size` bytes; its index for the Add calls.
    int AddConstantBuffer(const char* name, int size);
    // The binding slot of a constant buffer by its index; others ignored.
    void SetConstantBufferBindPoint(int index, int32_t bindPoint)
    {
        if (index >= 0 && static_cast<size_t>(index) < m_ConstantBuffers.size())
            m_ConstantBuffers[static_cast<size_t>(index)].bindPoint = bindPoint;
    }
    // The most parameters a list, and constant buffers a program, can hold;
    // more are refused with an error.
    static constexpr size_t kMaxListSize = 0xFFFF;

    // Sorts each list of value parameters by property id and rebuilds the
    // name index; the status becomes kReady.
    void MakeReady();
    // The value parameter of a property (made ready first when changed), and
    // the index of its constant buffer (kNoConstantBuffer for none); null
    // when the program has none.
    const ValueParameter* FindParam(int32_t propertyID, int* outConstantBufferIndex);

    // Packs the values of the parameters from the sheet (and the global sheet
    // and the device's built-ins) into buffer, which must hold
    // GetValuesSize() bytes; returns the end of what was written. Where each
    // value comes from is kept for the next call with the same sheet, which
    // then only copies the values. With a
    // patch list, every value whose source is the global sheet, a built-in or
    // a default (the source kinds 1, 2, 4) adds a patch at its byte offset
    // from bufferBase (after the count word of a matrix or array); a texture
    // with no texture anywhere (kind 4) sets *outMissing instead.
    uint8_t* PrepareValues(const Tintscript::PropertySheet* sheet, uint8_t* buffer, const uint8_t* bufferBase,
                           GfxPatchInfo* patches, bool* outMissing);

    const std::vector<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const std::vector<ConstantBufferParams>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const BuiltinShaderParamIndices& GetBuiltinIndices() const { return m_BuiltinIndices; }
    int32_t GetValuesSize() const { return m_ValuesSize; }
    Status GetStatus() const { return m_Status; }
    bool HasBuiltinIndices() const { return !m_BuiltinIndices.IsEmpty(); }

private:
    // The list a new value parameter goes to; null (after an error) for an
    // index that names no constant buffer or a full list.
    std::vector<ValueParameter>* ValueListFor(int constantBufferIndex);
    int32_t ConstantBufferID(int constantBufferIndex) const;
    void AddValueParam(std::vector<ValueParameter>& list, int32_t propertyID, int index, int type, int rows, int cols,
                       int32_t packedBytes, PropertyNameSet* propertyNames);
    // Where a value came from (a Vector4f for a vector parameter, floats for
    // a matrix or array; null packs zeros) and how it is packed. Vectors that
    // lie one after the other in the sheet, as they do when a sheet holds a
    // program's properties, make one run copied at once (count vectors).
    struct ResolvedValue {
        enum Packing : uint8_t { kVectors, kFloat, kMatrix4x4, kOther };
        const void* value;
        const ValueParameter* param;
        int32_t count;  // vectors of a run, else the floats the source has
        Packing packing;
    };
    // The sources the last PrepareValues resolved, in packing order. They
    // stay right while the sheet, the global sheet (both by layout key) and
    // the current device are the same, and the table is unchanged.
    struct SourceCache {
        // A copied or moved table resolves anew: the sources point into the
        // parameter lists of the table they were resolved for.
        SourceCache() = default;
        SourceCache(const SourceCache&) {}
        SourceCache& operator=(const SourceCache&)
        {
            valid = false;
            return *this;
        }

        bool valid = false;
        uint64_t sheetKey = 0;
        uint64_t globalKey = 0;
        const void* device = nullptr;
        std::vector<ResolvedValue> values;  // one per value parameter
        std::vector<ResolvedValue> steps;   // the values with vector runs joined
        std::vector<const Tintscript::TextureProperty*> textures;
        std::vector<const ComputeBufferID*> buffers;
    };

    bool CacheMatches(const Tintscript::PropertySheet* sheet) const;
    // Looks every source up (recording each in the cache) and packs.
    uint8_t* ResolveAndPack(const Tintscript::PropertySheet* sheet, uint8_t* buffer, const uint8_t* bufferBase,
                            GfxPatchInfo* patches, bool* outMissing);
    // Packs from the cached sources.
    uint8_t* PackCached(const Tintscript::PropertySheet* sheet, uint8_t* buffer) const;
    ResolvedValue* PrepareValueList(const std::vector<ValueParameter>& list, Tintscript::PropertySheet::Reader& sheet,
                                    ResolvedValue* resolved, uint8_t*& buffer, const uint8_t* bufferBase,
                                    GfxPatchInfo* patches);

    std::vector<ValueParameter> m_ValueParams;
    // Property id (low 32 bits), constant buffer index (16 bits, 0xFFFF none),
    // parameter index (16 bits); sorted by property id when ready.
    std::vector<uint64_t> m_NameIndex;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<BufferParameter> m_BufferParams;
    std::vector<ConstantBufferParams> m_ConstantBuffers;
    BuiltinShaderParamIndices m_BuiltinIndices;
    int32_t m_ValuesSize = 0;
    Status m_Status = kEmpty;
    int32_t m_ValueParamCount = 0;  // the program's own and those of its constant buffers
    SourceCache m_Cache;
};
