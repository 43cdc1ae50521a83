#pragma once

#include <string>
#include <vector>

#include "Runtime/terrain/ITerrainDataHost.h"

// A terrain data stand-in: a plane of height baseHeight + slope * x (x
// normalized) over a size of the caller's choosing, recording the flags it
// is notified with.
class TerrainHostStub : public ITerrainDataHost {
public:
    Vector3f GetHeightmapSize() const override { return size; }
    float GetInterpolatedHeight(float x, float) const override { return baseHeight + slope * x; }
    Vector3f GetInterpolatedNormal(float, float) const override { return normal; }
    InstanceID GetHostInstanceID() const override { return instanceID; }
    const char* GetHostName() const override { return name.c_str(); }
    void NotifyUsers(int flags) override { notified.push_back(flags); }

    Vector3f size{100.0f, 50.0f, 100.0f};
    float baseHeight = 2.0f;
    float slope = 0.0f;
    Vector3f normal{0.0f, 1.0f, 0.0f};
    InstanceID instanceID = 4242;
    std::string name = "Island";
    std::vector<int> notified;
};
