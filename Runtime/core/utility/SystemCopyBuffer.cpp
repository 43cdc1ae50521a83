/*
 * Keeps one text for the whole process and takes its mutex for both reading and replacing it.
 */
#include "Runtime/core/utility/SystemCopyBuffer.h"

#include <mutex>

namespace {

struct CopyBuffer {
    std::mutex mutex;
    CoreString text;
};

CopyBuffer& GetCopyBuffer()
{
    // Built on the first call, which C++ makes safe when several threads arrive together.
    static CopyBuffer buffer;
    return buffer;
}

}  // namespace

CoreString GetSystemCopyBuffer()
{
    CopyBuffer& buffer = GetCopyBuffer();
    std::lock_guard<std::mutex> lock(buffer.mutex);
    // The copy is made before the lock is released.
    return buffer.text;
}

void SetSystemCopyBuffer(const char* text)
{
    CopyBuffer& buffer = GetCopyBuffer();
    std::lock_guard<std::mutex> lock(buffer.mutex);
    buffer.text.assign(text == nullptr ? "" : text);
}
