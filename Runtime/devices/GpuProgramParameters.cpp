/*
 * Collects the parameters a GPU program declares and packs their current values into a flat
 * buffer. The Add calls append to lists, grow the packed size and mark the table changed; the next
 * lookup or packing then sorts the value lists and rebuilds the name index through MakeReady.
 * PrepareValues either resolves each source in the property sheets and remembers the pointers, or,
 * when nothing relevant has changed, copies straight from the remembered pointers. Both paths must
 * write the same bytes in the same order: value parameters, textures, then buffers.
 */
#include "Runtime/devices/GpuProgramParameters.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GfxPatchInfo.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"

using Tintscript::PropertySheet;

namespace {

constexpr int32_t kVectorBytes = 16;
// Taken from the struct itself, so the declared size and the step between packed textures stay
// equal if TexEnvData changes.
constexpr int32_t kTextureBytes = sizeof(Tintscript::TexEnvData);
constexpr int32_t kBufferBytes = sizeof(ComputeBufferID);
constexpr int32_t kMinMatrixFloats = 16;
// Ids at and above this carry a built-in kind in their top bits.
constexpr int32_t kFirstBuiltinPropertyID = 0x40000000;
// Marks an index entry outside any constant buffer. A real buffer cannot have this index, because
// AddConstantBuffer stops at kMaxListSize buffers and the highest index is therefore 0xFFFE.
constexpr uint64_t kNoConstantBufferEntry = 0xFFFF;

// The floats a matrix or array parameter packs after its count word.
int PackedFloatCount(const ValueParameter& param)
{
    // A 3x3 matrix has 9 floats and is raised to 16; an array of two 4x4 matrices gives 2 x 4 x 4
    // = 32. AddMatrixParam applies the same minimum when it adds up the packed size, so the two
    // must change together.
    return std::max(param.arraySize * param.rowCount * param.colCount, kMinMatrixFloats);
}

// Picks between the two packed forms. A 1x4 parameter takes 16 bytes with no count word, while the
// same parameter with an array size of 3 takes the count word and 16 floats (12 raised to the
// minimum).
bool IsPackedAsVector(const ValueParameter& param) { return param.rowCount == 1 && param.arraySize < 2; }

// Patches come from every source but the sheet itself and a caller's literal.
bool NeedsPatch(PropertySheet::ValueSource source)
{
    return source == PropertySheet::kSourceGlobalSheet || source == PropertySheet::kSourceBuiltin ||
           source == PropertySheet::kSourceDefault;
}

// A default has no storage that a patch could read from later, so it is recorded with a null
// source.
const void* PatchSource(PropertySheet::ValueSource source, const void* value)
{
    return source == PropertySheet::kSourceDefault ? nullptr : value;
}

// The set is optional. Built-in ids are left out because their values do not come from properties
// the caller could name.
void AddPropertyName(PropertyNameSet* propertyNames, int32_t propertyID)
{
    if (propertyNames != nullptr && propertyID < kFirstBuiltinPropertyID)
        propertyNames->insert(propertyID);
}

// Id 5 outside any constant buffer at list position 2 becomes 0x0002FFFF00000005. The id goes
// through uint32_t first: a negative id such as -1 would otherwise be sign-extended and overwrite
// the buffer and position bits.
uint64_t NameIndexEntry(int32_t propertyID, uint64_t constantBuffer, size_t paramIndex)
{
    return static_cast<uint32_t>(propertyID) | (constantBuffer & 0xFFFF) << 32 | (uint64_t(paramIndex) & 0xFFFF) << 48;
}

// Gives the id back as a signed number, so index entries compare in the same order as
// ByPropertyID, with -1 ahead of the valid ids. Comparing whole entries would let the position
// bits decide the order.
int32_t EntryPropertyID(uint64_t entry) { return static_cast<int32_t>(static_cast<uint32_t>(entry)); }

bool ByPropertyID(const ValueParameter& a, const ValueParameter& b) { return a.propertyID < b.propertyID; }

}  // namespace

// The returned pointer goes straight into m_ValueParams or a constant buffer's list, so it must be
// used before another constant buffer is added, which may move the lists.
std::vector<ValueParameter>* GpuProgramParameters::ValueListFor(int constantBufferIndex)
{
    std::vector<ValueParameter>* list = nullptr;
    if (constantBufferIndex == kNoConstantBuffer) {
        list = &m_ValueParams;
    } else if (constantBufferIndex >= 0 && static_cast<size_t>(constantBufferIndex) < m_ConstantBuffers.size()) {
        list = &m_ConstantBuffers[constantBufferIndex].valueParams;
    } else {
        ErrorString(PrintfToString("Shader parameter refers to constant buffer %d, which the program does not have",
                                   constantBufferIndex)
                        .c_str());
        return nullptr;
    }
    // Positions are stored in 16 bits of an index entry, so a longer list could not be addressed
    // by FindParam.
    if (list->size() >= kMaxListSize) {
        ErrorString("Shader has too many parameters; the rest are ignored");
        return nullptr;
    }
    return list;
}

// Built-in locations record the constant buffer by property id, not by index. Both "outside any
// buffer" and an index that names no buffer give -1.
int32_t GpuProgramParameters::ConstantBufferID(int constantBufferIndex) const
{
    if (constantBufferIndex >= 0 && static_cast<size_t>(constantBufferIndex) < m_ConstantBuffers.size())
        return m_ConstantBuffers[constantBufferIndex].propertyID;
    return -1;
}

void GpuProgramParameters::AddValueParam(std::vector<ValueParameter>& list, int32_t propertyID, int index, int type,
                                         int rows, int cols, int32_t packedBytes, PropertyNameSet* propertyNames)
{
    list.push_back({propertyID, index, 1, type, static_cast<uint8_t>(rows), static_cast<uint8_t>(cols)});
    m_ValuesSize += packedBytes;
    // Appending breaks the sort order and can move the elements that cached sources point to. The
    // changed status makes the next FindParam or PrepareValues call MakeReady, which repairs both.
    m_Status = kChanged;
    AddPropertyName(propertyNames, propertyID);
}

void GpuProgramParameters::AddVectorParam(const char* name, int index, int type, int dimension,
                                          int constantBufferIndex, PropertyNameSet* propertyNames)
{
    // A built-in is only noted by location: it adds no packed bytes, does not enter the name index
    // and leaves the status as it was.
    if (FindBuiltinScaleParam(name, nullptr)) {
        m_BuiltinIndices.inverseScale = {index, static_cast<int16_t>(dimension), ConstantBufferID(constantBufferIndex)};
        return;
    }
    // A refused parameter leaves the packed size, the status and propertyNames untouched. A
    // dimension of 1 matters later: it makes PackVector write only x and PrepareValueList record a
    // float patch.
    if (std::vector<ValueParameter>* list = ValueListFor(constantBufferIndex))
        AddValueParam(*list, ShaderPropertyID::FromName(name), index, type, 1, std::clamp(dimension, 0, 255),
                      kVectorBytes, propertyNames);
}

void GpuProgramParameters::AddMatrixParam(const char* name, int index, int type, int rows, int cols,
                                          int constantBufferIndex, PropertyNameSet* propertyNames)
{
    int builtin = 0;
    if (FindBuiltinMatrixParam(name, &builtin)) {
        // The constant buffer is not checked here, so a built-in matrix with a bad index is still
        // recorded, with a buffer id of -1 and no error.
        m_BuiltinIndices.matrices[builtin] = {index, static_cast<int16_t>(rows), static_cast<int16_t>(cols),
                                             ConstantBufferID(constantBufferIndex)};
        return;
    }
    std::vector<ValueParameter>* list = ValueListFor(constantBufferIndex);
    if (list == nullptr)
        return;
    // Rows and columns are kept as bytes; the packed size follows what is kept.
    rows = std::clamp(rows, 0, 255);
    cols = std::clamp(cols, 0, 255);
    // A 5x4 matrix has 20 floats and adds 4 + 80 = 84 bytes; a 3x4 matrix has 12, is raised to 16
    // and adds 68.
    const int32_t floats = std::max(rows * cols, kMinMatrixFloats);
    AddValueParam(*list, ShaderPropertyID::FromName(name), index, type, rows, cols,
                  static_cast<int32_t>(sizeof(int32_t)) + floats * static_cast<int32_t>(sizeof(float)), propertyNames);
}

void GpuProgramParameters::AddTextureParam(const char* name, int index, int samplerIndex, int dimension,
                                           PropertyNameSet* propertyNames)
{
    const int32_t propertyID = ShaderPropertyID::FromName(name);
    // Textures keep the order in which they were added and are not part of the name index, so
    // FindParam does not find them.
    m_TextureParams.push_back({propertyID, index, samplerIndex, dimension});
    m_ValuesSize += kTextureBytes;
    m_Status = kChanged;
    AddPropertyName(propertyNames, propertyID);
}

void GpuProgramParameters::AddBufferParam(const char* name, int index, PropertyNameSet* propertyNames)
{
    const int32_t propertyID = ShaderPropertyID::FromName(name);
    m_BufferParams.push_back({propertyID, index});
    m_ValuesSize += kBufferBytes;
    m_Status = kChanged;
    AddPropertyName(propertyNames, propertyID);
}

int GpuProgramParameters::AddConstantBuffer(const char* name, int size)
{
    if (m_ConstantBuffers.size() >= kMaxListSize) {
        ErrorString("Shader has too many constant buffers; the rest are ignored");
        return -2;  // names no buffer: its parameters are refused too
    }
    m_ConstantBuffers.push_back({ShaderPropertyID::FromName(name), size, {}, -1});
    // The index returned below stays valid, since MakeReady sorts the parameters inside each
    // constant buffer but not the buffers themselves.
    m_Status = kChanged;
    return static_cast<int>(m_ConstantBuffers.size() - 1);
}

void GpuProgramParameters::MakeReady()
{
    m_NameIndex.clear();
    // This changes the packing order: values are written by ascending property id, not in the
    // order they were added. Code that walks the packed buffer must walk the lists after this
    // sort.
    std::stable_sort(m_ValueParams.begin(), m_ValueParams.end(), ByPropertyID);
    for (size_t i = 0; i < m_ValueParams.size(); ++i)
        m_NameIndex.push_back(NameIndexEntry(m_ValueParams[i].propertyID, kNoConstantBufferEntry, i));
    for (size_t buffer = 0; buffer < m_ConstantBuffers.size(); ++buffer) {
        std::vector<ValueParameter>& params = m_ConstantBuffers[buffer].valueParams;
        std::stable_sort(params.begin(), params.end(), ByPropertyID);
        for (size_t i = 0; i < params.size(); ++i)
            m_NameIndex.push_back(NameIndexEntry(params[i].propertyID, buffer, i));
    }
    // Stability decides between equal ids. The program's own parameters were pushed first, then
    // those of each constant buffer in turn, so FindParam returns the program's own parameter
    // before one in a buffer.
    std::stable_sort(m_NameIndex.begin(), m_NameIndex.end(),
                     [](uint64_t a, uint64_t b) { return EntryPropertyID(a) < EntryPropertyID(b); });
    m_ValueParamCount = static_cast<int32_t>(m_NameIndex.size());
    // Cached steps hold pointers to ValueParameter elements that the sorts may just have moved, so
    // the next packing must resolve again.
    m_Cache.valid = false;
    m_Status = kReady;
}

// The result points into a parameter list, so it holds only until parameters are added or the
// lists are sorted again. On a miss outConstantBufferIndex is left unwritten.
const ValueParameter* GpuProgramParameters::FindParam(int32_t propertyID, int* outConstantBufferIndex)
{
    if (m_Status == kChanged)
        MakeReady();
    auto it = std::lower_bound(m_NameIndex.begin(), m_NameIndex.end(), propertyID,
                               [](uint64_t entry, int32_t id) { return EntryPropertyID(entry) < id; });
    if (it == m_NameIndex.end() || EntryPropertyID(*it) != propertyID)
        return nullptr;
    const uint64_t buffer = (*it >> 32) & 0xFFFF;
    const size_t paramIndex = static_cast<size_t>(*it >> 48);
    if (outConstantBufferIndex != nullptr)
        *outConstantBufferIndex = buffer == kNoConstantBufferEntry ? kNoConstantBuffer : static_cast<int>(buffer);
    if (buffer == kNoConstantBufferEntry)
        return &m_ValueParams[paramIndex];
    return &m_ConstantBuffers[buffer].valueParams[paramIndex];
}

namespace {

void PackVector(uint8_t* buffer, const ValueParameter& param, const Vector4f* value)
{
    // A scalar takes only x and clears the other three floats; a missing value gives four zeros.
    // Either way 16 bytes are written.
    if (value != nullptr && param.colCount != 1) {
        std::memcpy(buffer, value, kVectorBytes);
    } else {
        const float packed[4] = {value != nullptr ? value->x : 0.0f, 0.0f, 0.0f, 0.0f};
        std::memcpy(buffer, packed, sizeof(packed));
    }
}

// The count word and the floats; returns the end.
uint8_t* PackMatrix(uint8_t* buffer, const ValueParameter& param, const float* floats, int available)
{
    const int32_t wanted = PackedFloatCount(param);
    std::memcpy(buffer, &wanted, sizeof(wanted));
    uint8_t* values = buffer + sizeof(wanted);
    if (wanted == kMinMatrixFloats && available >= kMinMatrixFloats && floats != nullptr) {
        std::memcpy(values, floats, kMinMatrixFloats * sizeof(float));  // the common 4x4 matrix
    } else {
        // A short source is padded and a long one is cut: with 32 floats wanted and 16 available,
        // 16 are copied and 16 zeroed. The count word still says 32, so the reader's step does not
        // depend on the source.
        const int copied = floats != nullptr ? std::clamp(available, 0, wanted) : 0;
        if (copied > 0)
            std::memcpy(values, floats, static_cast<size_t>(copied) * sizeof(float));
        std::memset(values + copied * sizeof(float), 0, static_cast<size_t>(wanted - copied) * sizeof(float));
    }
    return values + static_cast<size_t>(wanted) * sizeof(float);
}

void PackTexture(uint8_t* buffer, const TextureParameter& param, const Tintscript::TextureProperty& record,
                 const PropertySheet* sheet)
{
    Tintscript::WriteTexEnvData(record, param.propertyID, record.matrixPropertyID, sheet, buffer);
}

}  // namespace

// Writes one ResolvedValue per parameter and moves buffer forward through the reference. The
// caller provides room for the whole list and passes the returned pointer on to the next one.
GpuProgramParameters::ResolvedValue* GpuProgramParameters::PrepareValueList(const std::vector<ValueParameter>& list,
                                                                            PropertySheet::Reader& sheet,
                                                                            ResolvedValue* resolved, uint8_t*& buffer,
                                                                            const uint8_t* bufferBase,
                                                                            GfxPatchInfo* patches)
{
    PropertySheet::ValueSource source;
    for (const ValueParameter& param : list) {
        if (IsPackedAsVector(param)) {
            const Vector4f* value = sheet.GetVectorRef(param.propertyID, source);
            PackVector(buffer, param, value);
            // Only a present, multi-component value counts as kVectors, so PackCached can copy it
            // without a null check. A null value is recorded as kFloat, which goes through
            // PackVector and yields zeros.
            const bool whole = value != nullptr && param.colCount != 1;
            *resolved++ = {value, &param, 1, whole ? ResolvedValue::kVectors : ResolvedValue::kFloat};
            if (patches != nullptr && NeedsPatch(source)) {
                const size_t offset = static_cast<size_t>(buffer - bufferBase);
                if (param.colCount == 1)
                    patches->AddFloat(param.propertyID, PatchSource(source, value), offset);
                else
                    patches->AddVector(param.propertyID, PatchSource(source, value), offset);
            }
            buffer += kVectorBytes;
            continue;
        }
        int available = 0;
        const float* floats = sheet.GetMatrixOrArray(param.propertyID, available, source);
        // Repeats the condition of the fast path in PackMatrix, so a cached kMatrix4x4 step can
        // skip the size and null checks.
        const bool plain = floats != nullptr && available >= kMinMatrixFloats && PackedFloatCount(param) == kMinMatrixFloats;
        *resolved++ = {floats, &param, available, plain ? ResolvedValue::kMatrix4x4 : ResolvedValue::kOther};
        uint8_t* end = PackMatrix(buffer, param, floats, available);
        // The offset skips the count word, so a later patch replaces the floats and leaves the
        // count alone.
        if (patches != nullptr && NeedsPatch(source))
            patches->AddMatrix(param.propertyID, PatchSource(source, floats),
                               static_cast<size_t>(buffer + sizeof(int32_t) - bufferBase));
        buffer = end;
    }
    return resolved;
}

bool GpuProgramParameters::CacheMatches(const PropertySheet* sheet) const
{
    // A null sheet counts as key 0, matching what ResolveAndPack stores.
    return m_Cache.valid && m_Cache.sheetKey == (sheet != nullptr ? sheet->GetLayoutKey() : 0) &&
           m_Cache.globalKey == Tintscript::GlobalShaderPropertySheet().GetLayoutKey() &&
           m_Cache.device == CurrentGfxDevice();
}

uint8_t* GpuProgramParameters::PrepareValues(const PropertySheet* sheet, uint8_t* buffer, const uint8_t* bufferBase,
                                             GfxPatchInfo* patches, bool* outMissing)
{
    // Must come before the cache test, since MakeReady is what drops a cache made for the old
    // table.
    if (m_Status == kChanged)
        MakeReady();
    // Recording needs every source's kind for its patches: always resolved.
    if (patches == nullptr && CacheMatches(sheet))
        return PackCached(sheet, buffer);
    return ResolveAndPack(sheet, buffer, bufferBase, patches, outMissing);
}

// The cache holds addresses, not values, so a value changed in place in the sheet is picked up
// here without resolving again.
uint8_t* GpuProgramParameters::PackCached(const PropertySheet* sheet, uint8_t* buffer) const
{
    for (const ResolvedValue& resolved : m_Cache.steps) {
        switch (resolved.packing) {
        case ResolvedValue::kVectors:
            // One step may cover several parameters: a run of 3 copies 48 bytes in a single call.
            std::memcpy(buffer, resolved.value, static_cast<size_t>(resolved.count) * kVectorBytes);
            buffer += static_cast<size_t>(resolved.count) * kVectorBytes;
            break;
        case ResolvedValue::kFloat:
            PackVector(buffer, *resolved.param, static_cast<const Vector4f*>(resolved.value));
            buffer += kVectorBytes;
            break;
        case ResolvedValue::kMatrix4x4:
            std::memcpy(buffer, &kMinMatrixFloats, sizeof(int32_t));
            std::memcpy(buffer + sizeof(int32_t), resolved.value, kMinMatrixFloats * sizeof(float));
            buffer += sizeof(int32_t) + kMinMatrixFloats * sizeof(float);
            break;
        case ResolvedValue::kOther:
            buffer = PackMatrix(buffer, *resolved.param, static_cast<const float*>(resolved.value), resolved.count);
            break;
        }
    }
    for (size_t i = 0; i < m_TextureParams.size(); ++i) {
        // The sheet is still needed, because the texture's matrix is looked up by its property id
        // while the record is written.
        PackTexture(buffer, m_TextureParams[i], *m_Cache.textures[i], sheet);
        buffer += kTextureBytes;
    }
    for (const ComputeBufferID* handle : m_Cache.buffers) {
        std::memcpy(buffer, handle, sizeof(*handle));
        buffer += kBufferBytes;
    }
    return buffer;
}

uint8_t* GpuProgramParameters::ResolveAndPack(const PropertySheet* sheet, uint8_t* buffer, const uint8_t* bufferBase,
                                              GfxPatchInfo* patches, bool* outMissing)
{
    // PrepareValueList writes through a raw pointer, so the array must already have one slot for
    // each value parameter, counting those in constant buffers. MakeReady supplies that count.
    m_Cache.values.resize(static_cast<size_t>(m_ValueParamCount));
    m_Cache.textures.resize(m_TextureParams.size());
    m_Cache.buffers.resize(m_BufferParams.size());

    // The value lists are sorted by property id, so the reader steps through
    // the sheet instead of searching it.
    PropertySheet::Reader reader(sheet);
    ResolvedValue* resolved = PrepareValueList(m_ValueParams, reader, m_Cache.values.data(), buffer, bufferBase, patches);
    for (const ConstantBufferParams& constantBuffer : m_ConstantBuffers) {
        // Each constant buffer's list starts again from its lowest id, so it needs a reader that
        // starts again too.
        reader = PropertySheet::Reader(sheet);
        resolved = PrepareValueList(constantBuffer.valueParams, reader, resolved, buffer, bufferBase, patches);
    }

    PropertySheet::ValueSource source;
    for (size_t i = 0; i < m_TextureParams.size(); ++i) {
        const TextureParameter& param = m_TextureParams[i];
        const Tintscript::TextureProperty* record = reader.GetTextureRecord(param.propertyID, param.dimension, source);
        m_Cache.textures[i] = record;
        PackTexture(buffer, param, *record, sheet);
        if (patches != nullptr) {
            if (source == PropertySheet::kSourceDefault) {
                // The flag is only ever raised, and only while recording patches, so the caller
                // has to clear it beforehand.
                if (outMissing != nullptr)
                    *outMissing = true;
            } else {
                // The texture and its matrix may come from different places. A texture from the
                // sheet itself with a matrix from the global sheet still gets a patch, with only
                // kSamplerPatch set.
                uint32_t flags = NeedsPatch(source) ? GfxPatchInfo::kTexturePatch : 0;
                if (record->matrixPropertyID != -1) {
                    PropertySheet::ValueSource matrixSource;
                    int count = 0;
                    PropertySheet::GetMatrixOrArray(sheet, record->matrixPropertyID, count, matrixSource);
                    if (NeedsPatch(matrixSource))
                        flags |= GfxPatchInfo::kSamplerPatch;
                }
                if (flags != 0)
                    patches->AddTexture({param.propertyID, record->matrixPropertyID, record, param.dimension,
                                         static_cast<size_t>(buffer - bufferBase), flags});
            }
        }
        buffer += kTextureBytes;
    }

    for (size_t i = 0; i < m_BufferParams.size(); ++i) {
        const BufferParameter& param = m_BufferParams[i];
        const ComputeBufferID* handle = reader.GetBufferHandle(param.propertyID, source);
        m_Cache.buffers[i] = handle;
        std::memcpy(buffer, handle, sizeof(*handle));
        if (patches != nullptr && NeedsPatch(source))
            patches->AddBuffer(param.propertyID, PatchSource(source, handle), static_cast<size_t>(buffer - bufferBase));
        buffer += kBufferBytes;
    }

    m_Cache.steps.clear();
    for (const ResolvedValue& value : m_Cache.values) {
        ResolvedValue* last = m_Cache.steps.empty() ? nullptr : &m_Cache.steps.back();
        // Joins a vector to the previous step when its source begins where that run ends. Steps
        // follow the packing order, so the targets are adjacent as well. A scalar or matrix in
        // between ends the run, even if the sources on both sides touch.
        if (last != nullptr && value.packing == ResolvedValue::kVectors && last->packing == ResolvedValue::kVectors &&
            static_cast<const Vector4f*>(last->value) + last->count == value.value)
            ++last->count;
        else
            m_Cache.steps.push_back(value);
    }
    // Set after recording calls too, so a later call without patches can use the sources found
    // here.
    m_Cache.valid = true;
    m_Cache.sheetKey = sheet != nullptr ? sheet->GetLayoutKey() : 0;
    m_Cache.globalKey = Tintscript::GlobalShaderPropertySheet().GetLayoutKey();
    m_Cache.device = CurrentGfxDevice();
    return buffer;
}
