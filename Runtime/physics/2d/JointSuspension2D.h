#pragma once

// A wheel's suspension: a spring of that frequency (Hz) and damping ratio
// along the axis at that angle (degrees) in the frame of the wheel joint's
// own body. Serialized (type-tree version 2) as "m_DampingRatio",
// "m_Frequency", "m_Angle" (floats).
struct JointSuspension2D {
    float dampingRatio = 0.7f;
    float frequency = 2.0f;
    float angle = 90.0f;

    static const char* GetTypeString() { return "JointSuspension2D"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        if constexpr (requires { transfer.SetNodeVersion(2); })
            transfer.SetNodeVersion(2);
        transfer.Transfer(dampingRatio, "m_DampingRatio");
        transfer.Transfer(frequency, "m_Frequency");
        transfer.Transfer(angle, "m_Angle");
    }
};
static_assert(sizeof(JointSuspension2D) == 12);
