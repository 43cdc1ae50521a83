#pragma once

// The angle limits of a hinge in degrees, each with the bounce when it is
// hit and a hardness (kept at 0: not serialized, no setter). Serialized as
// "min", "max", "minBounce", "maxBounce" (floats, meta flag 0x800 each).
struct JointLimits {
    float min = 0.0f;
    float minBounce = 0.0f;
    float minHardness = 0.0f;
    float max = 0.0f;
    float maxBounce = 0.0f;
    float maxHardness = 0.0f;

    static const char* GetTypeString() { return "JointLimits"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(min, "min", 0x800);
        transfer.Transfer(max, "max", 0x800);
        transfer.Transfer(minBounce, "minBounce", 0x800);
        transfer.Transfer(maxBounce, "maxBounce", 0x800);
    }
};
static_assert(sizeof(JointLimits) == 24);
