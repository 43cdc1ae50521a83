#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The procedural texture kit's package format: one or more graphs, each with
// its prototype name, its inputs (id, kit type, default value and the outputs
// the input alters) and its outputs (id, kit pixel format, mip count and the
// size as two powers of two). Linked data use the same format with a single
// graph of empty name.
//
// Layout, little-endian: "OPKG", uint32 version 1, uint32 graph count; per
// graph: uint32 name length and the name bytes, uint32 input count, per input
// {uint32 id, uint32 kit type, 4 float32 default, uint32 altered count, that
// many uint32 output ids}, uint32 output count, per output {uint32 id, uint8
// kit pixel format, uint8 mip count (0 full chain), uint8 log2 width, uint8
// log2 height}.

struct ProceduralPackageInput {
    uint32_t id = 0;
    uint32_t kitType = 0;
    float defaultValue[4] = {0, 0, 0, 0};
    std::vector<uint32_t> alteredOutputs;
};

struct ProceduralPackageOutput {
    uint32_t id = 0;
    uint8_t kitFormat = 0;
    uint8_t mipCount = 0;
    uint8_t log2Width = 0;
    uint8_t log2Height = 0;
};

struct ProceduralPackageGraph {
    std::string prototypeName;
    std::vector<ProceduralPackageInput> inputs;
    std::vector<ProceduralPackageOutput> outputs;
};

// The largest edge of an output, as a power of two (4096).
constexpr uint8_t kProceduralMaxLog2Size = 12;

// The package bytes of graphs. Shared by the data builder and the tests.
std::vector<uint8_t> WriteProceduralPackage(const std::vector<ProceduralPackageGraph>& graphs);

// Reads package bytes into graphs. Every count is checked against the bytes
// left before anything is allocated, sizes above kProceduralMaxLog2Size are
// refused, and trailing bytes are refused; false leaves graphs empty.
bool ReadProceduralPackage(const uint8_t* bytes, size_t size, std::vector<ProceduralPackageGraph>& graphs);
