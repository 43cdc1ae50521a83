#pragma once

// A joint motor: the speed it drives at (degrees per second) and the most it
// may apply to get there (a torque for turning joints, a force for sliding
// ones). Serialized as "m_MotorSpeed", "m_MaximumMotorForce" (floats).
struct JointMotor2D {
    float motorSpeed = 0.0f;
    float maximumMotorForce = 10000.0f;

    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(motorSpeed, "m_MotorSpeed");
        transfer.Transfer(maximumMotorForce, "m_MaximumMotorForce");
    }
};
static_assert(sizeof(JointMotor2D) == 8);
