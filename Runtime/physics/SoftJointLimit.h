#pragma once

// A joint limit that may give: the limit (degrees for angles, metres for
// distances), the bounciness when it is hit, and a spring and damper that
// make it soft. Serialized as "limit", "bounciness", "spring", "damper"
// (floats, meta flag 0x800 each).
struct SoftJointLimit {
    float limit = 0.0f;
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;

    static const char* GetTypeString() { return "SoftJointLimit"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(limit, "limit", 0x800);
        transfer.Transfer(bounciness, "bounciness", 0x800);
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
    }
};
static_assert(sizeof(SoftJointLimit) == 16);
