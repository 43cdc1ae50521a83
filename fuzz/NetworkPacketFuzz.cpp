#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/network/NetworkViewID.h"
#include "Runtime/network/StatePacker.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/CallRegistry.h"
#include "Runtime/network/peer/ControlMessage.h"
#include "Runtime/network/peer/SystemAddress.h"

// Arriving multiplayer bytes through every path that reads them: typed
// bit-stream reads, view ids, the state packer (plain and against a previous
// image), call packets and the control messages of the handshake. The first
// byte picks the path; the rest is the packet. No read may pass the bytes,
// a failed read must move nothing, and what parses must write back the same.

namespace {

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

void ReadTyped(Net::BitStream& in)
{
    // A read either succeeds and moves on, or fails and moves nothing.
    for (uint32_t step = 0; in.GetNumberOfUnreadBits() > 0; ++step) {
        const uint32_t before = in.GetReadOffset();
        bool ok = false;
        switch (step % 7) {
            case 0: { bool b; ok = in.ReadBool(b); break; }
            case 1: { uint16_t v; ok = in.ReadU16(v); break; }
            case 2: { uint32_t v; ok = in.ReadBitsOf(v, 1 + step % 32); break; }
            case 3: { uint64_t v; ok = in.ReadU64(v); break; }
            case 4: { float v; ok = in.ReadFloat(v); break; }
            case 5: {
                std::string text;
                ok = in.ReadString(text);
                Check(!ok || text.size() <= Net::BitStream::kMaxStringLength);
                break;
            }
            case 6: { Net::SystemAddress address; ok = Net::ReadRelayAddress(in, address); break; }
        }
        Check(ok ? in.GetReadOffset() > before : in.GetReadOffset() == before);
        if (!ok && !in.IgnoreBits(1))
            break;
    }
}

void ReadViewIDs(Net::BitStream& in)
{
    NetworkViewID id;
    while (true) {
        const uint32_t before = in.GetReadOffset();
        if (!id.Read(in)) {
            Check(id == NetworkViewID() && in.GetReadOffset() == before);
            if (!in.IgnoreBits(1))
                return;
            continue;
        }
        // A long form may hold an id the short one would: the width read is
        // the form's, the id's own form may be shorter.
        const uint32_t read = in.GetReadOffset() - before;
        Check((read == 16 || read == 32) && id.GetCompactBitCount() <= static_cast<int>(read));
        Net::BitStream again;
        Check(id.Write(again));
        NetworkViewID back;
        Check(back.Read(again) && back == id);
    }
}

struct State {
    bool flag = false;
    uint8_t byte = 0;
    int32_t number = 0;
    float weight = 0;
    Vector3f position;
    Quaternionf rotation;
    NetworkViewID view;
    uint8_t bytes[5] = {};

    void Serialize(StatePacker& packer)
    {
        packer.Serialize(flag);
        packer.Serialize(byte);
        packer.Serialize(number);
        packer.Serialize(weight, 0.01f);
        packer.Serialize(position, 1e-5f);
        packer.Serialize(rotation, 1e-4f);
        packer.Serialize(view);
        packer.Serialize(bytes, sizeof bytes);
    }
};

void ReadState(const uint8_t* data, size_t size)
{
    {
        Net::BitStream in(data, size);
        State state;
        StatePacker plain(in, true);
        state.Serialize(plain);
    }
    // The first byte tells how much of the rest is the previous image.
    if (size == 0)
        return;
    const size_t imageSize = std::min<size_t>(data[0], size - 1);
    Net::BitStream in(data + 1 + imageSize, size - 1 - imageSize);
    std::vector<uint8_t> image;
    {
        State state;
        StatePacker packer(in, &image, data + 1, imageSize, true);
        state.Serialize(packer);
    }
    Check(image.size() == 1 + 1 + 4 + 4 + 12 + 16 + 12 + 4 + sizeof(State::bytes));
}

void CountBits(const Net::CallParameters& call)
{
    // The handler's bits lie inside what arrived.
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < (call.numberOfBitsOfData + 7) / 8; ++i)
        sum = sum + call.input[i];
}

void RunCall(const uint8_t* data, size_t size)
{
    Net::CallRegistry calls;
    for (const char* name : {"f", "__RPCNetworkInstantiate", "__RPCNetworkDestroy", ""})
        calls.Register(name, &CountBits);
    Net::SystemAddress sender;
    Net::SystemAddress::FromText("127.0.0.1", 1, sender);
    calls.Run(data, static_cast<uint32_t>(size), sender, nullptr);
}

void ParseControl(const uint8_t* data, size_t size)
{
    Net::ControlMessage message;
    if (Net::ControlMessage::Parse(data, size, message)) {
        const std::vector<uint8_t> bytes = message.Encode();
        Check(bytes.size() == size && std::memcmp(bytes.data(), data, size) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t path = data[0] % 5;
    ++data;
    --size;
    Net::BitStream in(data, size);
    switch (path) {
        case 0: ReadTyped(in); break;
        case 1: ReadViewIDs(in); break;
        case 2: ReadState(data, size); break;
        case 3: RunCall(data, size); break;
        case 4: ParseControl(data, size); break;
    }
    return 0;
}
