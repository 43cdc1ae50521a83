#pragma once

#include <string>

#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureQualityLimits.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/scene/GameObjectTestSupport.h"

// A running object registry, a recording device with default capabilities
// and default texture quality state; textures made through Make are destroyed
// afterwards.
class TextureTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        GetGraphicsCaps() = GraphicsCaps();
        SetAnisotropicFilteringMode(1, true);
        SetMasterTextureLimit(0, false);
    }
    void TearDown() override
    {
        for (Object* object : made)
            DestroyObjectAndFree(object);
        SetAnisotropicFilteringMode(1, true);
        SetMasterTextureLimit(0, false);
        GetGraphicsCaps() = GraphicsCaps();
    }

    template <class T = Texture2D>
    T* Make(ClassID classID = ClassIDs::Texture2D)
    {
        T* texture = CreateSceneObject<T>(classID);
        made.push_back(texture);
        return texture;
    }

    // The recorded calls that start with prefix.
    int CountCalls(const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& call : device.calls)
            if (call.rfind(prefix, 0) == 0)
                ++count;
        return count;
    }
    static std::string Id(TextureID id) { return std::to_string(static_cast<long long>(id)); }

    RecordingGfxDevice device;
    std::vector<Object*> made;
};
