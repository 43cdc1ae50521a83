#pragma once

// A spring towards a target: its strength, its damping and the position it
// pulls to. Serialized as "spring", "damper", "targetPosition" (floats, meta
// flag 0x800 each).
struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;

    bool operator==(const JointSpring&) const = default;

    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
        transfer.Transfer(targetPosition, "targetPosition", 0x800);
    }
};
static_assert(sizeof(JointSpring) == 12);
