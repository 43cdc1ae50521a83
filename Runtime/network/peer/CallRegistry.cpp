/*
 * Keeps handlers in a table by name, writes calls into a bit stream and runs the call that a
 * received packet names. The two writers are static and never touch the table, so a sender can
 * call a name it has no handler for. Run looks the name up and reads the fields in the order
 * WriteCall puts them, so the two must change together. Run does not accept the relay prefix: a
 * packet that still starts with it is refused as not being a call.
 */
#include "Runtime/network/peer/CallRegistry.h"

#include <vector>

#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/MessageIdentifiers.h"

namespace Net {

// Registering a name again replaces its earlier handler.
void CallRegistry::Register(std::string_view name, CallHandler handler) { m_Handlers[std::string(name)] = handler; }

void CallRegistry::Unregister(std::string_view name) { m_Handlers.erase(std::string(name)); }

bool CallRegistry::IsRegistered(std::string_view name) const { return m_Handlers.count(std::string(name)) != 0; }

bool CallRegistry::WriteCall(BitStream& out, std::string_view name, const BitStream* parameters, const uint64_t* timestamp)
{
    if (name.size() > BitStream::kMaxStringLength)
        return false;
    if (timestamp != nullptr) {
        out.WriteByte(ID_TIMESTAMP);
        out.WriteU64(*timestamp);
    }
    out.WriteByte(ID_RPC);
    out.WriteString(name);
    const uint32_t bits = parameters != nullptr ? parameters->GetNumberOfBitsUsed() : 0;
    out.WriteU32(bits);
    if (bits > 0)
        out.WriteBits(parameters->GetData(), bits, false);
    return true;
}

bool CallRegistry::WriteRelayedCall(BitStream& out, const SystemAddress& target, std::string_view name,
                                    const BitStream* parameters, const uint64_t* timestamp)
{
    // WriteCall makes the same check, but by then the relay prefix would already be in the stream.
    if (name.size() > BitStream::kMaxStringLength)
        return false;
    out.WriteByte(ID_RELAY_HEADER);
    WriteRelayAddress(out, target);
    return WriteCall(out, name, parameters, timestamp);
}

std::string CallRegistry::Run(const uint8_t* data, uint32_t length, const SystemAddress& sender, Peer* recipient) const
{
    BitStream in(data, length);
    uint8_t id = 0;
    uint64_t timestamp = 0;
    // After a timestamp id, the same condition reads the time and then replaces id with the byte
    // behind it.
    if (in.ReadByte(id) && id == ID_TIMESTAMP && !(in.ReadU64(timestamp) && in.ReadByte(id)))
        return "Malformed remote procedure call: the packet ends inside its timestamp";
    if (id != ID_RPC)
        return "Malformed remote procedure call: the packet is not a call";
    std::string name;
    uint32_t bits = 0;
    if (!in.ReadString(name) || !in.ReadU32(bits))
        return "Malformed remote procedure call: the packet ends inside its header";
    // The count is checked against what the packet holds before anything is copied.
    if (bits > in.GetNumberOfUnreadBits())
        return "Malformed remote procedure call '" + name + "': its parameters are cut short";
    const auto handler = m_Handlers.find(name);
    if (handler == m_Handlers.end())
        return "Remote procedure call '" + name + "' is not registered";

    CallParameters call;
    // Points at the table's own key, so it lasts only while the entry stays registered.
    call.functionName = handler->first.c_str();
    call.numberOfBitsOfData = bits;
    call.sender = sender;
    call.timestamp = timestamp;
    call.recipient = recipient;
    // Lives until the handler returns, because call.input may point into it; a handler that keeps
    // parameters has to copy them.
    std::vector<uint8_t> unaligned;
    // Bits that start on a byte boundary are handed over in place: at offset 104 the input is data
    // + 13. Otherwise they are moved into whole bytes, 13 bits taking (13 + 7) / 8 = 2.
    if (in.GetReadOffset() % 8 == 0) {
        call.input = data + in.GetReadOffset() / 8;
    } else {
        unaligned.resize((bits + 7) / 8);
        in.ReadBits(unaligned.data(), bits, false);
        call.input = unaligned.data();
    }
    handler->second(call);
    return {};
}

}  // namespace Net
