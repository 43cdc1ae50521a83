/*
 * Presents a distance limit to Bullet's solver as at most one constraint row. getInfo1 measures
 * the anchors and decides whether the row exists; getInfo2 then fills it from the points,
 * direction and violation that measurement left behind, so it relies on getInfo1 having run for
 * the same poses.
 */
#include "Platform/PhysicsKit/KitDistanceConstraint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <limits>

KitDistanceConstraint::KitDistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotA,
                                             const btVector3& pivotB, const Settings& settings)
    : btTypedConstraint(CONTACT_CONSTRAINT_TYPE, a, b), m_PivotA(pivotA), m_PivotB(pivotB), m_Settings(settings)
{
}

void KitDistanceConstraint::setPivots(const btVector3& pivotA, const btVector3& pivotB)
{
    m_PivotA = pivotA;
    m_PivotB = pivotB;
}

void KitDistanceConstraint::measure()
{
    m_WorldA = m_rbA.getCenterOfMassTransform() * m_PivotA;
    m_WorldB = m_rbB.getCenterOfMassTransform() * m_PivotB;
    const btVector3 between = m_WorldB - m_WorldA;
    m_Distance = between.length();
    // Coincident anchors push apart along an arbitrary but fixed direction.
    m_Direction = m_Distance > SIMD_EPSILON ? between / m_Distance : btVector3(0, 1, 0);
    m_Violation = 0;
    if (m_Settings.useMaximum && m_Distance > m_Settings.maximum)
        m_Violation = 1;
    else if (m_Settings.useMinimum && m_Distance < m_Settings.minimum)
        m_Violation = -1;
}

void KitDistanceConstraint::getInfo1(btConstraintInfo1* info)
{
    measure();
    // A soft row with neither spring nor damper would make h * k + c zero in getInfo2 and divide
    // by it, so such a constraint adds no row.
    const bool slack = m_Settings.soft && m_Settings.spring <= 0.0f && m_Settings.damper <= 0.0f;
    info->m_numConstraintRows = m_Violation != 0 && !slack ? 1 : 0;
    info->nub = info->m_numConstraintRows == 1 ? 0 : 6;
}

void KitDistanceConstraint::getInfo2(btConstraintInfo2* info)
{
    const btVector3 relA = m_WorldA - m_rbA.getCenterOfMassPosition();
    const btVector3 relB = m_WorldB - m_rbB.getCenterOfMassPosition();
    const btVector3& n = m_Direction;
    const btVector3 angularA = relA.cross(n), angularB = relB.cross(n);
    for (int i = 0; i < 3; ++i) {
        info->m_J1linearAxis[i] = n[i];
        info->m_J1angularAxis[i] = angularA[i];
        info->m_J2linearAxis[i] = -n[i];
        info->m_J2angularAxis[i] = -angularB[i];
    }
    float erp = info->erp;
    info->cfm[0] = 0.0f;
    if (m_Settings.soft) {
        // The spring and damper as an implicit soft row over the step.
        const float h = 1.0f / info->fps;
        const float k = m_Settings.spring, c = m_Settings.damper;
        // With h = 1/60, spring 600 and damper 10, h * k is 10, so erp is 10 / 20 = 0.5 and cfm is
        // 1 / 20 = 0.05.
        erp = h * k / (h * k + c);
        info->cfm[0] = 1.0f / (h * k + c);
    }
    // At distance 2.5 with maximum 2, 60 steps a second and erp 0.2, the error is 60 * 0.2 * 0.5 =
    // 6. Below the minimum the difference is negative and drives the anchors apart.
    const float bound = m_Violation > 0 ? m_Settings.maximum : m_Settings.minimum;
    // Positive along the row draws the anchors together.
    info->m_constraintError[0] = info->fps * erp * (m_Distance - bound);
    const float infinity = std::numeric_limits<float>::infinity();
    // The limits make the row one-sided: above the maximum it can only pull, below the minimum
    // only push.
    info->m_lowerLimit[0] = m_Violation > 0 ? 0.0f : -infinity;
    info->m_upperLimit[0] = m_Violation > 0 ? infinity : 0.0f;
}

void KitDistanceConstraint::setParam(int, btScalar, int) {}

btScalar KitDistanceConstraint::getParam(int, int) const { return 0.0f; }
