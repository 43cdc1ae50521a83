#pragma once

#include "Platform/SoundKit/KitMemory.h"
#include "Platform/SoundKit/SoundDecoder.h"
#include "Platform/SoundKit/SoundKit.h"

namespace SoundKit {

// Hands a decoder's file calls to the user file callbacks of a sound's
// creation info, with the name and user data the user gave (the name may be
// any pointer: it is passed on as it is).
class UserFileBridge {
public:
    UserFileBridge(const char* name, const CreateSoundInfo& info);

    // The callbacks of a data source reading through this bridge.
    FileCallbacks Callbacks() const;

    // Reads the whole file through the callbacks (for sounds kept in
    // memory); answers a kit code.
    int32_t ReadAll(KitBuffer* bytes);

private:
    static int32_t Open(const char* name, uint32_t* fileSize, void** handle, void* bridge);
    static int32_t Close(void* handle, void* bridge);
    static int32_t Read(void* handle, void* buffer, uint32_t sizeBytes, uint32_t* bytesRead, void* bridge);
    static int32_t Seek(void* handle, uint32_t position, void* bridge);

    const char* m_Name;
    CreateSoundInfo m_Info;
    // What the open callback handed back for the later calls.
    void* m_UserData;
};

}  // namespace SoundKit
