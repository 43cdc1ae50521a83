/*
 * Stores decoded steps in memory blocks and checks the whole body at the end.
 */
#include "Runtime/bundles/CompressedFileStreamMemory.h"

void CompressedFileStreamMemory::AddFile(const std::string& name, uint64_t start, uint64_t end)
{
    // A file is listed only once the body is decoded up to its end.
    if (GetProcessedSize() >= end)
        AddEntry(name, start, end);
}

void CompressedFileStreamMemory::FinishStreaming()
{
    ReadDirectory(true);
    CheckCRC();
    ReleaseDecoder();
}

bool CompressedFileStreamMemory::StoreDecoded(const uint8_t* bytes, size_t length)
{
    // Made on the first step, when the header has supplied the size.
    if (m_Blocks == nullptr)
        m_Blocks = std::make_unique<WebFileBlocks>(GetExpectedSize());
    if (m_Blocks->Store(GetProcessedSize(), bytes, length))
        return true;
    SetError(WebFileBlocks::kAllocationFailure);
    return false;
}
