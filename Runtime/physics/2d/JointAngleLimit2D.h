#pragma once

// The range a hinge may turn in, in degrees from its reference angle.
// Serialized as "m_LowerAngle", "m_UpperAngle" (floats).
struct JointAngleLimit2D {
    float lowerAngle = 0.0f;
    float upperAngle = 359.0f;

    static const char* GetTypeString() { return "JointAngleLimit2D"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(lowerAngle, "m_LowerAngle");
        transfer.Transfer(upperAngle, "m_UpperAngle");
    }
};
static_assert(sizeof(JointAngleLimit2D) == 8);
