#pragma once

#include <cstdint>

namespace Net {

// The first byte of every packet the peer hands out, for the messages the
// layer itself generates (an application's own messages use ids from 127).
enum MessageId : uint8_t {
    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_CONNECTION_BANNED = 22,  // never generated: there is no ban list
    ID_INVALID_PASSWORD = 23,
    ID_MODIFIED_PACKET = 26,  // never generated: damaged datagrams are dropped
    ID_TIMESTAMP = 27,
    ID_PONG = 28,
    // NAT punch-through (the client plug-in and the facilitator).
    ID_NAT_PUNCH_REQUEST = 66,       // client to facilitator: [u64 target GUID]
    ID_NAT_CONNECT_AT = 67,          // facilitator to both: [u64 other GUID][u32 address][u16 port][u8 initiator]
    ID_RAW_PROBE = 68,               // a probe datagram arrived: [u8 kind][u64 value]
    ID_NAT_TARGET_NOT_CONNECTED = 69,      // [u64 target GUID]
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71, // [u64 target GUID]
    ID_NAT_PUNCHTHROUGH_FAILED = 73,       // [bit: this side initiated]
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74,    // [u8: 1 this side initiated]
    // The lightweight database (master server tables).
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
    // NAT type detection: request to the server, its answer [u8 NAT type].
    ID_NAT_TYPE_DETECTION_REQUEST = 107,
    ID_NAT_TYPE_DETECTION_RESULT = 108,
    ID_RELAY_HEADER = 134,
};

// A packet that starts with ID_TIMESTAMP carries an 8-byte time before its id.
constexpr uint32_t kTimestampHeaderSize = 9;

enum PacketPriority : int { SYSTEM_PRIORITY, HIGH_PRIORITY, MEDIUM_PRIORITY, LOW_PRIORITY };

enum PacketReliability : int {
    UNRELIABLE = 0,
    UNRELIABLE_SEQUENCED = 1,
    RELIABLE = 2,
    RELIABLE_ORDERED = 3,
    RELIABLE_SEQUENCED = 4,
};

// Ordering channels a send may name.
constexpr int kOrderingChannelCount = 32;

}  // namespace Net
