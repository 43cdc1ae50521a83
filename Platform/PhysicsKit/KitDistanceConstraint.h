#pragma once

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

// Keeps the distance between a point of body A and a point of body B (each
// in its body's frame) within [minimum, maximum]: one row along the line
// between them, present only while the distance is outside an enabled bound.
// With a spring the row is soft: stiffness and damping instead of a hard stop.
class KitDistanceConstraint final : public btTypedConstraint {
public:
    struct Settings {
        float minimum = 0.0f;
        float maximum = 0.0f;
        bool useMinimum = false;
        bool useMaximum = false;
        bool soft = false;
        float spring = 0.0f;
        float damper = 0.0f;
    };

    KitDistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB,
                          const Settings& settings);

    void setPivots(const btVector3& pivotA, const btVector3& pivotB);

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int num, btScalar value, int axis) override;
    btScalar getParam(int num, int axis) const override;

private:
    // The distance and the world points and direction, from the current poses.
    void measure();

    btVector3 m_PivotA, m_PivotB;
    Settings m_Settings;
    btVector3 m_WorldA, m_WorldB, m_Direction;
    float m_Distance = 0.0f;
    // -1 below the minimum, 1 above the maximum, 0 within.
    int m_Violation = 0;
};
