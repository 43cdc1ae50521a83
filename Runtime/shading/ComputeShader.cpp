/*
 * Loads a compute shader's kernels and constant buffer descriptions, then builds device programs,
 * binding records and constant storage from them. OnAwake releases and rebuilds all of it, and the
 * destructor releases it. CreateResources asks WithinLimits first, because the code after that
 * check fills fixed-size arrays without bounds checks of its own.
 */
#include "Runtime/shading/ComputeShader.h"

#include <algorithm>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

ComputeShader::ComputeShader(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

ComputeShader::~ComputeShader() { ReleaseResources(); }

ClassID ComputeShader::GetClassID() const
{
    return ClassIDs::ComputeShader;
}

// Shared by writing, reading and the type tree, so that all three name the same fields in the same
// order. Each caller transfers the base class fields first, and that order has to match among them
// as well.
template <class TransferT>
void ComputeShader::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Kernels, "kernels");
    transfer.Transfer(m_ConstantBuffers, "constantBuffers");
}

void ComputeShader::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void ComputeShader::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

void ComputeShader::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void ComputeShader::OnAwake(int32_t mode)
{
    NamedObject::OnAwake(mode);
    // The release must come first: it relies on the handles and the count left by the previous
    // creation, which CreateResources overwrites.
    ReleaseResources();
    CreateResources();
}

// Stops at the first limit exceeded, logs it against this object and returns false. A count equal
// to kMaxBindings still passes.
bool ComputeShader::WithinLimits() const
{
    const auto refuse = [this](const char* what, size_t count) {
        ErrorString(PrintfToString("Compute shader '%s' has %zu %s; at most %d are supported.", GetName(), count,
                                   what, kMaxBindings)
                        .c_str(),
                    GetInstanceID());
        return false;
    };
    if (m_ConstantBuffers.size() > kMaxBindings)
        return refuse("constant buffers", m_ConstantBuffers.size());
    // CreateResources adds these sizes into offsets and a total allocation size, so a negative one
    // would move later offsets backwards.
    for (const ComputeShaderCB& cb : m_ConstantBuffers)
        if (cb.byteSize < 0 || cb.byteSize > kMaxConstantBufferSize) {
            ErrorString(PrintfToString("Compute shader '%s' has a constant buffer of %d bytes; at most %d are "
                                       "supported.",
                                       GetName(), cb.byteSize, kMaxConstantBufferSize)
                            .c_str(),
                        GetInstanceID());
            return false;
        }
    for (const ComputeShaderKernel& kernel : m_Kernels) {
        if (kernel.textures.size() > kMaxBindings)
            return refuse("textures in a kernel", kernel.textures.size());
        if (kernel.builtinSamplers.size() > kMaxBindings)
            return refuse("built-in samplers in a kernel", kernel.builtinSamplers.size());
        if (kernel.inBuffers.size() > kMaxBindings)
            return refuse("input buffers in a kernel", kernel.inBuffers.size());
        if (kernel.outBuffers.size() > kMaxBindings)
            return refuse("output buffers in a kernel", kernel.outBuffers.size());
    }
    return true;
}

namespace compute_shader_detail {

// Slots follow the shader's constant buffer list, not the kernel's. If the shader has buffers A, B
// and C and the kernel uses only C at bind point 0, the slots start -1, -1, 0. The array writes
// rely on WithinLimits having passed.
void FillBindings(ComputeShader::KernelRecord& record, const ComputeShaderKernel& kernel,
                  const std::vector<ComputeShaderCB>& constantBuffers)
{
    std::fill(std::begin(record.constantBufferBindPoints), std::end(record.constantBufferBindPoints), -1);
    for (const ComputeShaderResource& cb : kernel.cbs) {
        const auto found = std::find_if(constantBuffers.begin(), constantBuffers.end(),
                                        [&](const ComputeShaderCB& buffer) { return buffer.name.id == cb.name.id; });
        // A kernel entry whose name id matches none of the shader's constant buffers is skipped.
        if (found != constantBuffers.end())
            record.constantBufferBindPoints[found - constantBuffers.begin()] = cb.bindPoint;
    }
    for (size_t k = 0; k < kernel.textures.size(); ++k)
        record.textureBindPoints[k] = kernel.textures[k].bindPoint;
    // Packs the bind point into the low 16 bits and the sampler into the high 16: bind point 3
    // with sampler 2 gives 0x00020003. The mask keeps a larger or negative bind point out of the
    // sampler half.
    for (size_t k = 0; k < kernel.builtinSamplers.size(); ++k)
        record.builtinSamplers[k] = (static_cast<uint32_t>(kernel.builtinSamplers[k].bindPoint) & 0xFFFF) |
                                    (static_cast<uint32_t>(kernel.builtinSamplers[k].sampler) << 16);
    for (size_t k = 0; k < kernel.inBuffers.size(); ++k)
        record.inBufferBindPoints[k] = kernel.inBuffers[k].bindPoint;
    for (size_t k = 0; k < kernel.outBuffers.size(); ++k)
        record.outBufferBindPoints[k] = kernel.outBuffers[k].bindPoint;
}

}  // namespace compute_shader_detail

void ComputeShader::CreateResources()
{
    // A refused shader is left without records or constant data, since OnAwake has already
    // released the old ones.
    if (!WithinLimits())
        return;
    GfxDevice* device = CurrentGfxDevice();
    m_Records.assign(m_Kernels.size(), KernelRecord{});
    for (size_t i = 0; i < m_Kernels.size(); ++i) {
        const ComputeShaderKernel& kernel = m_Kernels[i];
        // Without a device the bindings and constant data are still prepared; only the device
        // objects are left out.
        if (device != nullptr)
            m_Records[i].program = device->CreateComputeProgram(kernel.code.data(), kernel.code.size());
        compute_shader_detail::FillBindings(m_Records[i], kernel, m_ConstantBuffers);
    }
    // Buffers are laid end to end in one block: sizes 64, 16 and 32 get offsets 0, 64 and 80, for
    // a total of 112 zeroed bytes.
    int64_t total = 0;
    uint32_t sizes[kMaxBindings] = {};
    for (size_t i = 0; i < m_ConstantBuffers.size(); ++i) {
        const int32_t size = m_ConstantBuffers[i].byteSize;
        m_CBSizes[i] = size;
        m_CBOffsets[i] = static_cast<int32_t>(total);
        sizes[i] = static_cast<uint32_t>(size);
        total += size;
    }
    m_CBData.assign(static_cast<size_t>(total), 0);
    // Kept apart from m_ConstantBuffers, which a later read may replace before ReleaseResources
    // has to destroy the handles made here.
    m_CreatedCBCount = static_cast<int>(m_ConstantBuffers.size());
    if (device != nullptr && m_CreatedCBCount > 0)
        device->CreateComputeConstantBuffers(m_CreatedCBCount, sizes, m_CBHandles);
}

// Resets the handles, the count and both arrays, so a repeated call has nothing left to destroy.
// The memory on this side is dropped even when there is no device.
void ComputeShader::ReleaseResources()
{
    GfxDevice* device = CurrentGfxDevice();
    // The programs must go before the records are cleared, because the records hold their handles.
    if (device != nullptr)
        for (KernelRecord& record : m_Records)
            device->DestroyComputeProgram(record.program);
    m_Records.clear();
    // clear alone keeps the capacity; this asks for the memory to be given back as well.
    m_Records.shrink_to_fit();
    if (device != nullptr && m_CreatedCBCount > 0)
        device->DestroyComputeConstantBuffers(m_CreatedCBCount, m_CBHandles);
    std::fill(std::begin(m_CBHandles), std::end(m_CBHandles), ConstantBufferHandle{});
    m_CreatedCBCount = 0;
    m_CBData.clear();
    m_CBData.shrink_to_fit();
}

void DeclareComputeShaderClass()
{
    // The base is declared before the record that names it as its parent.
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::ComputeShader, ClassIDs::NamedObject, "ComputeShader", sizeof(ComputeShader),
                           &ProduceObject<ComputeShader>, false);
}
