#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/devices/GfxPatchInfo.h"
#include "Runtime/shading/ThreadSharedObject.h"

class CommandStreamBuffer;
class GfxDeviceClient;
struct DisplayListContext;

// A recorded run of device commands that can be played again. Shared by the
// client's thread and the render thread through the reference count.
class GfxDisplayList : public ThreadSharedObject {
public:
    GfxDisplayList() : ThreadSharedObject(MemoryLabel::GfxDevice) {}
    // Plays the list on the current device (a client device).
    virtual void Call() = 0;
};

// The client's display list: the recorded command records, ending with the
// end-of-list record, and the places in them that hold shader property
// values. Every play sends the values as they are now; the party that
// executes the list writes them into the recorded bytes just before it runs
// them, so a list is never patched while it executes. A list that calls
// another holds a reference on it for as long as it lives; every play of a
// call takes one more for the time the called list is in play.
class ThreadedDisplayList : public GfxDisplayList {
public:
    // Copies the bytes and the recording's patches, shader kinds and fog.
    ThreadedDisplayList(const void* bytes, uint32_t size, const DisplayListContext& recording);

    void Call() override;
    // Plays the list through a client: threaded, one call record with the
    // patch values; directly, patched in place and executed on this thread.
    // Then the client's fog and shader mirrors take the list's last state.
    void CallOn(GfxDeviceClient& client);

    // The patch values of a call record: written by the client, read by the
    // executing party in the same order and alignments.
    void WritePatchValues(CommandStreamBuffer& stream) const;
    void ReadPatchValues(CommandStreamBuffer& stream);
    // Writes the current values straight into the recorded bytes.
    void PatchInPlace();

    const uint8_t* GetData() const { return m_Data.data(); }
    uint32_t GetSize() const { return static_cast<uint32_t>(m_Data.size()); }
    // -1 no fog record, -2 fog disabled last, else the offset of the fog
    // parameters in the fog snapshot.
    int32_t GetFogState() const { return m_FogState; }

protected:
    // Drops the references on the lists the recording called.
    ~ThreadedDisplayList() override;

private:
    void UpdateClientState(GfxDeviceClient& client);

    LabeledArray<uint8_t> m_Data{LabelAllocator<uint8_t>(MemoryLabel::GfxDevice)};
    GfxPatchInfo m_Patches;
    LabeledArray<uint8_t> m_FogData{LabelAllocator<uint8_t>(MemoryLabel::GfxDevice)};
    GfxPatchInfo m_FogPatches;
    bool m_ShadersSet = false;
    uint8_t m_ShaderKinds[6] = {};
    int32_t m_FogState = -1;
    std::vector<GfxDisplayList*> m_CalledLists;
};
