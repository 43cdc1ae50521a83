#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/core/math/AABB.h"
#include "Runtime/rendering/WindZone.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "scene/GameObjectTestSupport.h"

namespace {

void ExpectNear(const Vector4f& a, const Vector4f& b)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-5f) << "component " << i;
}

class WindZoneTest : public testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }

    // A zone on its own game object at `at`, turned `yawDegrees` about y,
    // with no pulse so that the time does not matter.
    static WindZone* MakeZone(int32_t mode, const Vector3f& at = Vector3f(), float yawDegrees = 0.0f)
    {
        GameObject* go = MakeGameObject("wind", false, true);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(at);
        go->GetTransform()->SetLocalEulerDegrees(Vector3f(0.0f, yawDegrees, 0.0f));
        auto* zone = CreateSceneObject<WindZone>(ClassIDs::WindZone);
        zone->m_Mode = mode;
        zone->m_WindPulseMagnitude = 0.0f;
        zone->m_WindMain = 2.0f;
        zone->m_WindTurbulence = 3.0f;
        go->AddComponentInternal(zone);
        zone->OnAwake(4);
        return zone;
    }
};

TEST_F(WindZoneTest, SphericalZonesFadeWithTheSquaredDistanceToTheBox)
{
    WindZone* zone = MakeZone(WindZone::kSpherical, Vector3f(1.0f, 0.0f, 0.0f));
    struct Case {
        AABB box;
        Vector4f expected;
    };
    const float aim = 1.0f / std::sqrt(101.0f);  // towards (10, 1, 0) from the zone
    const Case cases[] = {
        // Nearest point 10 away of a radius of 20: falloff 0.75.
        {AABB(Vector3f(11.0f, 0.0f, 0.0f), Vector3f()), Vector4f(1.5f, 0.0f, 0.0f, 2.25f)},
        // The same distance to the box's face; aimed half its extent above its centre.
        {AABB(Vector3f(11.0f, -1.0f, 0.0f), Vector3f(0.0f, 4.0f, 0.0f)),
         Vector4f(1.5f * 10.0f * aim, 1.5f * aim, 0.0f, 2.25f)},
        // At or beyond the radius: nothing.
        {AABB(Vector3f(21.0f, 0.0f, 0.0f), Vector3f()), Vector4f(0.0f, 0.0f, 0.0f, 0.0f)},
        {AABB(Vector3f(1.0f, 0.0f, 30.0f), Vector3f(1.0f, 1.0f, 1.0f)), Vector4f(0.0f, 0.0f, 0.0f, 0.0f)},
        // A flat box centred on the zone has no direction: turbulence only, no NaN.
        {AABB(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 1.0f)), Vector4f(0.0f, 0.0f, 0.0f, 3.0f)},
    };
    for (const Case& c : cases)
        ExpectNear(zone->ComputeWindForce(c.box, 5.0f), c.expected);
}

TEST_F(WindZoneTest, DirectionalZonesBlowAlongTheirForwardAxisWithAPulse)
{
    WindZone* zone = MakeZone(WindZone::kDirectional, Vector3f(50.0f, 0.0f, 0.0f), 90.0f);
    const AABB far(Vector3f(-100.0f, 7.0f, 300.0f), Vector3f(1.0f, 1.0f, 1.0f));
    // Magnitude 0: a pulse of exactly 1 anywhere at any time.
    ExpectNear(zone->ComputeWindForce(far, 12.0f), Vector4f(2.0f, 0.0f, 0.0f, 3.0f));
    // At phase 0 the pulse is 1 + magnitude * 0.999; elsewhere it moves.
    zone->m_WindPulseMagnitude = 0.5f;
    const AABB origin{Vector3f(), Vector3f()};
    const float pulse = 1.0f + 0.5f * 0.999f;
    ExpectNear(zone->ComputeWindForce(origin, 0.0f), Vector4f(2.0f * pulse, 0.0f, 0.0f, 3.0f * pulse));
    EXPECT_NE(zone->ComputeWindForce(origin, 40.0f).x, 2.0f * pulse);
}

TEST_F(WindZoneTest, TheTotalSumsTheListedZones)
{
    const AABB box(Vector3f(11.0f, 0.0f, 0.0f), Vector3f());
    EXPECT_EQ(GetWindZoneList().Count(), 0);
    ExpectNear(ComputeTotalWindForce(GetWindZoneList(), box), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    MakeZone(WindZone::kSpherical, Vector3f(1.0f, 0.0f, 0.0f));
    WindZone* directional = MakeZone(WindZone::kDirectional);
    ExpectNear(ComputeTotalWindForce(GetWindZoneList(), box), Vector4f(1.5f, 0.0f, 2.0f, 5.25f));
    directional->SetEnabled(false);
    ExpectNear(ComputeTotalWindForce(GetWindZoneList(), box), Vector4f(1.5f, 0.0f, 0.0f, 2.25f));
}

} // namespace
