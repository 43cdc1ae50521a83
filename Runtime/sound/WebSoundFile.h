#pragma once

#include <cstdint>

#include "Platform/SoundKit/SoundKit.h"

class WWW;

// The sound kit's user file over the bytes a web request has downloaded so
// far: the file callbacks of web sounds. The kit calls them on its stream and
// loading threads while the main thread appends downloaded bytes, so every
// access to the request's bytes is bracketed by its lock. The request comes
// as the callbacks' user data; each open makes a handle record (request,
// read position, estimated size) that close frees.
class WebSoundFile {
public:
    // Puts the four callbacks into the creation info, with the request as
    // their user data.
    static void Install(SoundKit::CreateSoundInfo& info, WWW* request);

    // 54 (not ready) while the request holds no bytes; otherwise the size is
    // estimated as the downloaded bytes divided by the download progress,
    // saturated to 32 bits (0xFFFFFFFF when the server announced no size).
    static int32_t Open(const char* name, int unicode, uint32_t* fileSize, void** handle, void** userData);
    // A null handle answers 37 (invalid parameter).
    static int32_t Close(void* handle, void* userData);
    // 54 while fewer bytes than the position have arrived; else copies what
    // there is up to the count asked for, and answers 22 (end of file) when
    // that was fewer than asked.
    static int32_t Read(void* handle, void* buffer, uint32_t sizeBytes, uint32_t* bytesRead, void* userData);
    // 20 (cannot seek) beyond the downloaded bytes or the estimated size.
    static int32_t Seek(void* handle, uint32_t position, void* userData);

    // The estimated size for a download of `downloaded` bytes at `progress`.
    static uint32_t EstimateFileSize(size_t downloaded, float progress);

private:
    WebSoundFile(WWW* request, uint32_t size) : m_Request(request), m_Size(size) {}

    WWW* m_Request;
    uint32_t m_Position = 0;
    uint32_t m_Size;
};
