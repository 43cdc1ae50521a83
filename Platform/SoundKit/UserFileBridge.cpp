/*
 * Routes a decoder's open, read, seek and close calls to the user's own file callbacks.
 * Callbacks() hands out four static functions, and each gets the bridge back as its last argument
 * to reach the stored creation info. Open has to come first, because a successful open may replace
 * the user data that the later calls pass on. ReadAll drives the same Open, Read and Close itself
 * to bring a whole file into one buffer.
 */
#include "Platform/SoundKit/UserFileBridge.h"

#include <limits>

namespace SoundKit {

namespace {

constexpr uint32_t kReadAllChunk = 65536;

}  // namespace

UserFileBridge::UserFileBridge(const char* name, const CreateSoundInfo& info)
    : m_Name(name), m_Info(info), m_UserData(info.userData) {}

FileCallbacks UserFileBridge::Callbacks() const {
    FileCallbacks callbacks;
    callbacks.open = &UserFileBridge::Open;
    callbacks.close = &UserFileBridge::Close;
    callbacks.read = &UserFileBridge::Read;
    callbacks.seek = &UserFileBridge::Seek;
    return callbacks;
}

int32_t UserFileBridge::Open(const char*, uint32_t* fileSize, void** handle, void* bridge) {
    auto* self = static_cast<UserFileBridge*>(bridge);
    if (self->m_Info.fileOpen == nullptr)
        return kErrInvalidParam;
    // The callback works on a local copy, so a failed open leaves m_UserData as it was, and a
    // repeated open starts again from the creation info's value.
    void* userData = self->m_Info.userData;
    const int32_t result = self->m_Info.fileOpen(self->m_Name, 0, fileSize, handle, &userData);
    if (result == kOk)
        self->m_UserData = userData;
    return result;
}

int32_t UserFileBridge::Close(void* handle, void* bridge) {
    auto* self = static_cast<UserFileBridge*>(bridge);
    return self->m_Info.fileClose != nullptr ? self->m_Info.fileClose(handle, self->m_UserData) : kOk;
}

int32_t UserFileBridge::Read(void* handle, void* buffer, uint32_t sizeBytes, uint32_t* bytesRead, void* bridge) {
    auto* self = static_cast<UserFileBridge*>(bridge);
    *bytesRead = 0;
    if (self->m_Info.fileRead == nullptr)
        return kErrInvalidParam;
    const int32_t result = self->m_Info.fileRead(handle, buffer, sizeBytes, bytesRead, self->m_UserData);
    // A callback that claims more than it was asked for is not believed.
    if (*bytesRead > sizeBytes)
        *bytesRead = sizeBytes;
    return result;
}

int32_t UserFileBridge::Seek(void* handle, uint32_t position, void* bridge) {
    auto* self = static_cast<UserFileBridge*>(bridge);
    if (self->m_Info.fileSeek == nullptr)
        return kErrFileCouldNotSeek;
    return self->m_Info.fileSeek(handle, position, self->m_UserData);
}

int32_t UserFileBridge::ReadAll(KitBuffer* bytes) {
    uint32_t size = 0;
    void* handle = nullptr;
    int32_t result = Open(nullptr, &size, &handle, this);
    if (result != kOk)
        return result;
    size_t total = 0;
    while (result == kOk) {
        // Room for a full chunk is made before each read: a 100000-byte file grows the buffer to
        // 65536, then 131072, and the last resize cuts it to 100000.
        if (!bytes->ResizeBytes(total + kReadAllChunk)) {
            result = kErrMemory;
            break;
        }
        uint32_t read = 0;
        result = Read(handle, bytes->Bytes() + total, kReadAllChunk, &read, this);
        total += read;
        // A short read is not the end; an end-of-file code or a successful read of nothing is.
        // Bytes that arrive with the end-of-file code are already in total.
        if (result == kErrFileEOF || (result == kOk && read == 0)) {
            result = kOk;
            break;
        }
        // Keeps the next total + kReadAllChunk within 32 bits.
        if (total > std::numeric_limits<uint32_t>::max() - kReadAllChunk) {
            result = kErrFileBad;
            break;
        }
    }
    Close(handle, this);
    if (result != kOk)
        return result;
    if (total == 0)
        return kErrFileEOF;
    bytes->ResizeBytes(total);
    return kOk;
}

}  // namespace SoundKit
