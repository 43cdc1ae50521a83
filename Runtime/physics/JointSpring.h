#pragma once

// A spring towards a target: its strength, its damping and the position it
// pulls to. Serialized as "spring", "damper", "targetPosition" (floats).
struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;

    bool operator==(const JointSpring&) const = default;

    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
        transfer.Transfer(targetPosition, "targetPosition");
    }
};
static_assert(sizeof(JointSpring) == 12);
