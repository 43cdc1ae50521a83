/*
 * Turns control messages into bytes and back. Parse admits a buffer only when its length is the
 * exact one for its type byte, then reads the fields in the order Encode writes them. A new or
 * changed message therefore needs the length table and both switches changed together.
 */
#include "Runtime/network/peer/ControlMessage.h"

#include "Runtime/network/peer/BitStream.h"

namespace Net {

namespace {

// Counts the type byte too, so a ping is 1 + 8 = 9 bytes. Zero marks an unknown type and matches
// no buffer, as Parse refuses empty input first.
size_t LengthOf(uint8_t type)
{
    switch (type) {
        case ControlMessage::kNonce: return 1 + 8 + 8 + PasswordHandshake::kNonceSize;
        case ControlMessage::kAnswer: return 1 + 8 + 8 + PasswordHandshake::kAnswerSize;
        case ControlMessage::kAccepted: return 1 + 8;
        case ControlMessage::kPing: return 1 + 8;
        case ControlMessage::kPong: return 1 + 8 + 8;
        default: return 0;
    }
}

}  // namespace

bool ControlMessage::Parse(const uint8_t* data, size_t length, ControlMessage& out)
{
    if (length == 0 || LengthOf(data[0]) != length)
        return false;
    BitStream in(data, length);
    uint8_t type = 0;
    in.ReadByte(type);
    // Clears the fields this type does not carry, so a reused object keeps no old nonce or time. A
    // refusal above leaves it untouched.
    out = ControlMessage();
    out.type = static_cast<Type>(type);
    switch (out.type) {
        case kNonce: return in.ReadU64(out.guid) && in.ReadU64(out.time) && in.ReadBytes(out.nonce.data(), out.nonce.size());
        case kAnswer: return in.ReadU64(out.guid) && in.ReadU64(out.time) && in.ReadBytes(out.answer.data(), out.answer.size());
        case kAccepted:
        case kPing: return in.ReadU64(out.time);
        case kPong: return in.ReadU64(out.echoedTime) && in.ReadU64(out.time);
    }
    return false;
}

std::vector<uint8_t> ControlMessage::Encode() const
{
    BitStream out;
    out.WriteByte(type);
    switch (type) {
        case kNonce:
            out.WriteU64(guid);
            out.WriteU64(time);
            out.WriteBytes(nonce.data(), nonce.size());
            break;
        case kAnswer:
            out.WriteU64(guid);
            out.WriteU64(time);
            out.WriteBytes(answer.data(), answer.size());
            break;
        case kAccepted:
        case kPing: out.WriteU64(time); break;
        // Both times have the same width: swapping them on one side only would still parse, with
        // their meanings exchanged.
        case kPong:
            out.WriteU64(echoedTime);
            out.WriteU64(time);
            break;
    }
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed());
}

}  // namespace Net
