/*
 * Presents a partly downloaded web request to the sound kit as a seekable file. Install registers
 * the callbacks with the request as user data; Open turns that into a handle with its own read
 * position, which Read and Seek move and Close frees. The handle only borrows the request, which
 * must outlive it.
 */
#include "Runtime/sound/WebSoundFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/bundles/WWW.h"

namespace {

constexpr int32_t kResultOK = 0;
constexpr int32_t kResultCannotSeek = 20;
constexpr int32_t kResultEndOfFile = 22;
constexpr int32_t kResultInvalidParameter = 37;
constexpr int32_t kResultNotReady = 54;

// Holds the request's lock for one access to its downloaded bytes.
class PartialDataLock {
public:
    explicit PartialDataLock(WWW& request) : m_Request(request) { m_Request.LockPartialData(); }
    ~PartialDataLock() { m_Request.UnlockPartialData(); }
    PartialDataLock(const PartialDataLock&) = delete;
    PartialDataLock& operator=(const PartialDataLock&) = delete;

private:
    WWW& m_Request;
};

}  // namespace

void WebSoundFile::Install(SoundKit::CreateSoundInfo& info, WWW* request)
{
    info.fileOpen = &WebSoundFile::Open;
    info.fileClose = &WebSoundFile::Close;
    info.fileRead = &WebSoundFile::Read;
    info.fileSeek = &WebSoundFile::Seek;
    info.userData = request;
}

uint32_t WebSoundFile::EstimateFileSize(size_t downloaded, float progress)
{
    const double estimate = static_cast<double>(downloaded) / static_cast<double>(progress);
    // The negated comparison also catches NaN, which 0 bytes at progress 0 would give; some bytes
    // at progress 0 give infinity. In the normal case, 1000 bytes at 0.25 give 4000.
    if (!(estimate < 4294967295.0))  // also a division by a progress of 0
        return 0xFFFFFFFFu;
    return estimate > 0.0 ? static_cast<uint32_t>(estimate) : 0u;
}

int32_t WebSoundFile::Open(const char*, int, uint32_t* fileSize, void** handle, void** userData)
{
    // The kit passes the address of the user data pointer here, hence the extra dereference before
    // the cast.
    auto* request = userData != nullptr ? static_cast<WWW*>(*userData) : nullptr;
    if (request == nullptr || fileSize == nullptr || handle == nullptr)
        return kResultInvalidParameter;
    PartialDataLock lock(*request);
    const size_t downloaded = request->GetPartialSize();
    if (downloaded == 0)
        return kResultNotReady;
    *fileSize = EstimateFileSize(downloaded, request->GetProgress());
    *handle = new WebSoundFile(request, *fileSize);
    return kResultOK;
}

int32_t WebSoundFile::Close(void* handle, void*)
{
    if (handle == nullptr)
        return kResultInvalidParameter;
    delete static_cast<WebSoundFile*>(handle);
    return kResultOK;
}

int32_t WebSoundFile::Read(void* handle, void* buffer, uint32_t sizeBytes, uint32_t* bytesRead, void*)
{
    if (handle == nullptr || bytesRead == nullptr || (buffer == nullptr && sizeBytes > 0))
        return kResultInvalidParameter;
    auto& file = *static_cast<WebSoundFile*>(handle);
    *bytesRead = 0;
    // Held over the size query, the pointer fetch and the copy, so that all three see the same
    // state of the download.
    PartialDataLock lock(*file.m_Request);
    const size_t downloaded = file.m_Request->GetPartialSize();
    // Also keeps the unsigned subtraction below from wrapping.
    if (downloaded < file.m_Position)
        return kResultNotReady;
    // With 1000 bytes downloaded and the position at 900, a read of 256 copies 100, moves to 1000
    // and answers 22. A later read continues from 1000 once more bytes have arrived.
    const size_t count = std::min<size_t>(downloaded - file.m_Position, sizeBytes);
    if (count > 0)
        std::memcpy(buffer, file.m_Request->GetPartialData() + file.m_Position, count);
    file.m_Position += static_cast<uint32_t>(count);
    *bytesRead = static_cast<uint32_t>(count);
    return count < sizeBytes ? kResultEndOfFile : kResultOK;
}

int32_t WebSoundFile::Seek(void* handle, uint32_t position, void*)
{
    if (handle == nullptr)
        return kResultInvalidParameter;
    auto& file = *static_cast<WebSoundFile*>(handle);
    PartialDataLock lock(*file.m_Request);
    // A position equal to either limit is accepted; a read at the very end of the download then
    // yields 0 bytes.
    if (position > file.m_Request->GetPartialSize() || position > file.m_Size)
        return kResultCannotSeek;
    file.m_Position = position;
    return kResultOK;
}
