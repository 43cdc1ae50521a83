/*
 * Turns procedural graphs into package bytes and back. The writer appends fields to one growing
 * vector; the reader walks the same fields in the same order through a bounds-checked cursor, and
 * a failure at any step travels up as false. Both sides and the minimum sizes have to change
 * together, because the format has no field tags by which a reader could find its place again.
 */
#include "Platform/ProceduralTextureKit/ProceduralPackage.h"

#include <cstring>

namespace {

constexpr char kMagic[4] = {'O', 'P', 'K', 'G'};
constexpr uint32_t kVersion = 1;
// Smallest encodings, used to refuse counts the remaining bytes cannot hold.
constexpr size_t kMinGraphBytes = 12;
// Id 4, kit type 4, default value 16 and altered count 4 make 28, the length of an input that
// alters no outputs.
constexpr size_t kMinInputBytes = 28;
constexpr size_t kOutputBytes = 8;

// Copies the value in host byte order, which gives the little-endian layout on a little-endian
// host; Read32 relies on the same.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Put32(out, bits);
}

class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}
    size_t Left() const { return m_Size - m_At; }
    bool Read(void* out, size_t count)
    {
        // Comparing with what is left, rather than adding count to m_At, keeps a huge count from
        // wrapping round. m_At never passes m_Size, so Left() cannot underflow.
        if (count > Left())
            return false;
        // An empty vector may return a null data(), which memcpy must not be given even for zero
        // bytes.
        if (count != 0)
            std::memcpy(out, m_Bytes + m_At, count);
        m_At += count;
        return true;
    }
    bool Read32(uint32_t& value) { return Read(&value, 4); }
    // A count whose elements, at least minBytes each, fit in what is left.
    bool ReadCount(uint32_t& count, size_t minBytes) { return Read32(count) && count <= Left() / minBytes; }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_At = 0;
};

bool ReadInput(Reader& reader, ProceduralPackageInput& input)
{
    uint32_t altered = 0;
    if (!reader.Read32(input.id) || !reader.Read32(input.kitType) || !reader.Read(input.defaultValue, 16) ||
        !reader.ReadCount(altered, 4))
        return false;
    input.alteredOutputs.resize(altered);
    return reader.Read(input.alteredOutputs.data(), size_t(altered) * 4);
}

bool ReadOutput(Reader& reader, ProceduralPackageOutput& output)
{
    if (!reader.Read32(output.id) || !reader.Read(&output.kitFormat, 1) || !reader.Read(&output.mipCount, 1) ||
        !reader.Read(&output.log2Width, 1) || !reader.Read(&output.log2Height, 1))
        return false;
    // A log2 size of at most 12 keeps an edge within 4096, so it also fits the 16-bit width and
    // height of a KitOutputRecord.
    return output.log2Width <= kProceduralMaxLog2Size && output.log2Height <= kProceduralMaxLog2Size;
}

bool ReadGraph(Reader& reader, ProceduralPackageGraph& graph)
{
    uint32_t nameLength = 0;
    if (!reader.ReadCount(nameLength, 1))
        return false;
    graph.prototypeName.resize(nameLength);
    if (!reader.Read(graph.prototypeName.data(), nameLength))
        return false;
    uint32_t inputCount = 0;
    // With 60 bytes left, 60 / 28 allows 2 inputs and a count of 3 is refused before the resize.
    if (!reader.ReadCount(inputCount, kMinInputBytes))
        return false;
    graph.inputs.resize(inputCount);
    for (ProceduralPackageInput& input : graph.inputs)
        if (!ReadInput(reader, input))
            return false;
    uint32_t outputCount = 0;
    if (!reader.ReadCount(outputCount, kOutputBytes))
        return false;
    graph.outputs.resize(outputCount);
    for (ProceduralPackageOutput& output : graph.outputs)
        if (!ReadOutput(reader, output))
            return false;
    return true;
}

}  // namespace

std::vector<uint8_t> WriteProceduralPackage(const std::vector<ProceduralPackageGraph>& graphs)
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    Put32(out, kVersion);
    Put32(out, uint32_t(graphs.size()));
    for (const ProceduralPackageGraph& graph : graphs) {
        Put32(out, uint32_t(graph.prototypeName.size()));
        out.insert(out.end(), graph.prototypeName.begin(), graph.prototypeName.end());
        Put32(out, uint32_t(graph.inputs.size()));
        for (const ProceduralPackageInput& input : graph.inputs) {
            Put32(out, input.id);
            Put32(out, input.kitType);
            for (float value : input.defaultValue)
                PutFloat(out, value);
            Put32(out, uint32_t(input.alteredOutputs.size()));
            for (uint32_t id : input.alteredOutputs)
                Put32(out, id);
        }
        Put32(out, uint32_t(graph.outputs.size()));
        for (const ProceduralPackageOutput& output : graph.outputs) {
            Put32(out, output.id);
            out.push_back(output.kitFormat);
            out.push_back(output.mipCount);
            out.push_back(output.log2Width);
            out.push_back(output.log2Height);
        }
    }
    return out;
}

bool ReadProceduralPackage(const uint8_t* bytes, size_t size, std::vector<ProceduralPackageGraph>& graphs)
{
    graphs.clear();
    Reader reader(bytes, size);
    char magic[4];
    uint32_t version = 0;
    uint32_t graphCount = 0;
    // The order matters: the count is read only once magic and version match. A count of 0 is
    // accepted and gives success with no graphs.
    bool ok = reader.Read(magic, 4) && std::memcmp(magic, kMagic, 4) == 0 && reader.Read32(version) &&
              version == kVersion && reader.ReadCount(graphCount, kMinGraphBytes);
    if (ok) {
        graphs.resize(graphCount);
        for (ProceduralPackageGraph& graph : graphs)
            if (!(ok = ReadGraph(reader, graph)))
                break;
    }
    // A failure in a later graph also discards the graphs already read, so callers never see a
    // partial package.
    if (!ok || reader.Left() != 0) {
        graphs.clear();
        return false;
    }
    return true;
}
