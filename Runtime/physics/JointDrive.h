#pragma once

#include <cstdint>

// One drive of a configurable joint: its mode bits (1 towards the target
// position or rotation, 2 towards the target velocity), the spring and
// damper and the largest force it applies. Serialized with node version 2 as
// "mode" (int), "positionSpring", "positionDamper", "maximumForce" (floats),
// meta flag 0x800 each.
struct JointDrive {
    int32_t mode = 0;
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = 0.0f;

    static constexpr int32_t kTypeVersion = 2;
    static const char* GetTypeString() { return "JointDrive"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        if constexpr (requires { transfer.SetNodeVersion(kTypeVersion); })
            transfer.SetNodeVersion(kTypeVersion);
        transfer.Transfer(mode, "mode", 0x800);
        transfer.Transfer(positionSpring, "positionSpring", 0x800);
        transfer.Transfer(positionDamper, "positionDamper", 0x800);
        transfer.Transfer(maximumForce, "maximumForce", 0x800);
    }
};
static_assert(sizeof(JointDrive) == 16);
