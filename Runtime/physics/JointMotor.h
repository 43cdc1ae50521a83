#pragma once

#include <cstdint>

// A motor towards a target angular velocity (degrees per second) with the
// largest force it applies; free spin (0 or 1) lets it be overtaken.
// Serialized as "targetVelocity" (float, meta flag 0x800), "force" (float),
// "freeSpin" (int, meta flag 0x100).
struct JointMotor {
    float targetVelocity = 0.0f;
    float force = 0.0f;
    int32_t freeSpin = 0;

    static const char* GetTypeString() { return "JointMotor"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", 0x800);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", 0x100);
    }
};
static_assert(sizeof(JointMotor) == 12);
