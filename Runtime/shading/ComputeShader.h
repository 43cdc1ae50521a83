#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/devices/GfxDeviceTypes.h"
#include "Runtime/devices/TextureID.h"
#include "Runtime/shading/ShaderPropertyID.h"

class BinaryReadTransfer;

// A property name as files hold it (one string, "name") that is a shader
// property id in memory.
struct FastPropertyName {
    static const char* GetTypeString() { return "FastPropertyName"; }

    int32_t id = ShaderPropertyID::kNone;

    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        CoreString name(ShaderPropertyID::GetName(id));
        transfer.Transfer(name, "name");
        if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>)
            id = ShaderPropertyID::FromName(name.c_str());
    }
};

struct ComputeShaderResource {
    static const char* GetTypeString() { return "ComputeShaderResource"; }
    FastPropertyName name;
    int32_t bindPoint = 0;

    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(bindPoint, "bindPoint");
    }
};

struct ComputeShaderBuiltinSampler {
    static const char* GetTypeString() { return "ComputeShaderBuiltinSampler"; }
    int32_t sampler = 0;
    int32_t bindPoint = 0;

    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(sampler, "sampler");
        transfer.Transfer(bindPoint, "bindPoint");
    }
};

struct ComputeShaderParam {
    static const char* GetTypeString() { return "ComputeShaderParam"; }
    FastPropertyName name;
    int32_t type = 0;
    int32_t offset = 0;
    int32_t arraySize = 0;
    int32_t rowCount = 0;
    int32_t colCount = 0;

    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(type, "type");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(arraySize, "arraySize");
        transfer.Transfer(rowCount, "rowCount");
        transfer.Transfer(colCount, "colCount");
    }
};

struct ComputeShaderCB {
    static const char* GetTypeString() { return "ComputeShaderCB"; }
    FastPropertyName name;
    int32_t byteSize = 0;
    std::vector<ComputeShaderParam> params;

    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(byteSize, "byteSize");
        transfer.Transfer(params, "params");
    }
};

struct ComputeShaderKernel {
    static const char* GetTypeString() { return "ComputeShaderKernel"; }
    FastPropertyName name;
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    std::vector<ComputeShaderResource> outBuffers;
    std::vector<uint8_t> code;

    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(cbs, "cbs");
        transfer.Transfer(textures, "textures");
        transfer.Transfer(builtinSamplers, "builtinSamplers");
        transfer.Transfer(inBuffers, "inBuffers");
        transfer.Transfer(outBuffers, "outBuffers");
        transfer.Transfer(code, "code");
        transfer.AlignTo4();
    }
};

// A compute shader asset (ClassID 72, base NamedObject): compiled kernels,
// each with its code and the bind points of its constant buffers, textures,
// built-in samplers and input and output buffers, and the layout of the
// shader's constant buffers. On awake it builds a binding record per kernel,
// has the device make each kernel's program and the constant buffers, and
// keeps one zero-filled block for all constant buffers. No device of this
// engine computes: programs come back null and nothing dispatches, but the
// asset loads, keeps and releases in full.
//
// At most 16 constant buffers of at most 64 KB each, and at most 16
// textures, built-in samplers, input and output buffers per kernel: a shader
// past a limit is refused with an error naming it and gets no run-time state.
//
// Serialized: the name, "kernels", "constantBuffers".
class ComputeShader : public NamedObject {
public:
    static constexpr const char* kTypeName = "ComputeShader";
    static constexpr int kMaxBindings = 16;
    // Bytes of one constant buffer (4096 vectors).
    static constexpr int32_t kMaxConstantBufferSize = 65536;

    struct KernelRecord {
        ComputeProgramHandle program;
        int32_t constantBufferBindPoints[kMaxBindings];
        int32_t textureBindPoints[kMaxBindings];
        TextureID textures[kMaxBindings];
        uint32_t builtinSamplers[kMaxBindings];
        int32_t inBufferBindPoints[kMaxBindings];
        ComputeBufferID inBuffers[kMaxBindings];
        int32_t outBufferBindPoints[kMaxBindings];
        ComputeBufferID outBuffers[kMaxBindings];
        uint64_t outBufferCounters[kMaxBindings];
    };

    ComputeShader(MemoryLabel label, ObjectCreationMode mode);
    // Releases the run-time state.
    ~ComputeShader() override;

    ClassID GetClassID() const override;
    // Releases, then creates the run-time state.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    std::vector<ComputeShaderKernel>& GetKernels() { return m_Kernels; }
    std::vector<ComputeShaderCB>& GetConstantBuffers() { return m_ConstantBuffers; }

    // Destroys the programs and constant buffers, frees the records and the block.
    void ReleaseResources();
    // Builds the records, programs, the block and the constant buffers
    // (nothing for a shader past a limit).
    void CreateResources();

    int GetKernelCount() const { return static_cast<int>(m_Records.size()); }
    const KernelRecord& GetKernelRecord(int index) const { return m_Records[index]; }
    const std::vector<uint8_t>& GetConstantBufferData() const { return m_CBData; }
    int32_t GetConstantBufferOffset(int index) const { return m_CBOffsets[index]; }
    int32_t GetConstantBufferSize(int index) const { return m_CBSizes[index]; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // False (after logging which) when a list is past its limit.
    bool WithinLimits() const;

    std::vector<ComputeShaderKernel> m_Kernels;
    std::vector<ComputeShaderCB> m_ConstantBuffers;

    std::vector<KernelRecord> m_Records;
    std::vector<uint8_t> m_CBData;
    int32_t m_CBOffsets[kMaxBindings] = {};
    int32_t m_CBSizes[kMaxBindings] = {};
    ConstantBufferHandle m_CBHandles[kMaxBindings] = {};
    // The constant buffers made on the device (0 when none).
    int m_CreatedCBCount = 0;
};

// Register callback: ("ComputeShader", 72, base NamedObject).
void DeclareComputeShaderClass();
