#pragma once

#include <cstdint>
#include <string_view>

// Shader properties, uniforms and texture slots are addressed at run time by
// an int32 id made from the name once. -1 names no property. The top two bits
// tell the kind: 00 a user property (bits 29-0 a sequence number given in
// order of first use in the process), 01 a built-in vector, 10 a built-in
// matrix, 11 a built-in texture (bits 29-0 the index in the device's table of
// that kind). Ids are stable within one run of the process only. Main thread.
struct ShaderPropertyID {
    static constexpr int32_t kNone = -1;
    static constexpr uint32_t kKindMask = 0xC0000000u;
    static constexpr uint32_t kKindVector = 0x40000000u;
    static constexpr uint32_t kKindMatrix = 0x80000000u;
    static constexpr uint32_t kKindTexture = 0xC0000000u;
    static constexpr int32_t kIndexMask = 0x3FFFFFFF;

    // The id of the name (null reads as ""): the same name always gives the
    // same id; names compare byte by byte, with case. A built-in vector,
    // matrix or texture name (aliases included) gets its kind and index;
    // any other new name the next sequence number. The first call makes the
    // registry and has the device build its built-in name tables.
    static int32_t FromName(const char* name);
    // The same for a name of known length (callers that hold one, such as
    // the script binding, skip the terminator scan and any copy).
    static int32_t FromName(std::string_view name);
    // The name of an id: the table's own name for a built-in (not an alias),
    // the registered name for a user id, "<noninit>" for -1 and for a user id
    // never issued.
    static const char* GetName(int32_t id);
    // The id of the last registered name (in name order) whose
    // ShaderPropertyNameHash is the hash; -1 when none.
    static int32_t FromNameHash(uint32_t hash);
    // Frees the registry and the built-in tables (shader-system shutdown).
    // The sequence continues: no id issued before is issued again.
    static void CleanupNames();

    static bool IsBuiltinVector(int32_t id) { return (static_cast<uint32_t>(id) & kKindMask) == kKindVector; }
    static bool IsBuiltinMatrix(int32_t id) { return (static_cast<uint32_t>(id) & kKindMask) == kKindMatrix; }
    static bool IsBuiltinTexture(int32_t id) { return (static_cast<uint32_t>(id) & kKindMask) == kKindTexture; }
    static bool IsUser(int32_t id) { return (static_cast<uint32_t>(id) & kKindMask) == 0; }
    static int32_t BuiltinIndex(int32_t id) { return id & kIndexMask; }
};

// CRC-32 of the name's bytes, low 28 bits.
uint32_t ShaderPropertyNameHash(const char* name);
