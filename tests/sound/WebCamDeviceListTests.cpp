// orvane-test: engine-api
// The webcam textures' camera list, as the script side's WebCamDevice values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/sound/CameraCaptureInterface.h"
#include "Runtime/sound/WebCamTexture.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/WebCamDevice.h"

namespace {

// Cameras by name and side; nothing is ever captured.
class ListedCameras final : public ICameraCapture {
public:
    struct Camera {
        const char* name;
        bool front;
    };
    // Registers itself as the capture interface, so a test lists its cameras just by keeping one
    // of these in scope; the device code under test takes no camera list as an argument.
    explicit ListedCameras(std::vector<Camera> cameras) : m_Cameras(std::move(cameras)) { SetCameraCaptureInterface(this); }
    // Clears the registered pointer again, or the interface would still point at a destroyed
    // object when the next test runs.
    ~ListedCameras() override { SetCameraCaptureInterface(nullptr); }

    // Reports in the order given, so the indexes a test expects from FindWebCamDevice are
    // positions in its own list.
    void EnumerateCaptureDevices(DeviceCallback callback, void* context) override
    {
        for (const Camera& camera : m_Cameras)
            callback(context, camera.name, camera.front);
    }
    CameraCaptureController* InitCameraCapture(int, int, int, int, CameraCaptureRecord*) override { return nullptr; }
    void StartCameraCapture(CameraCaptureController*) override {}
    void PauseCameraCapture(CameraCaptureController*) override {}
    void StopCameraCapture(CameraCaptureController*) override {}
    void CameraCaptureFrameSize(CameraCaptureController*, int*, int*) override {}
    void CameraCaptureReadToMemory(CameraCaptureController*, void*, int, int) override {}
    int CameraCaptureVideoRotationDeg(CameraCaptureController*) override { return 0; }
    bool CameraCaptureFrameFlipped(CameraCaptureController*) override { return false; }

private:
    std::vector<Camera> m_Cameras;
};

TEST(WebCamDeviceListTest, NamesAlreadyListedAreNumberedAndTheListBecomesScriptValues)
{
    ListedCameras cameras({{"C", false}, {"C", true}, {"C", false}, {"D", true}});
    ScriptClass* webCamDevice = ScriptRuntime::Get().ClassForCppType(typeid(OrvaneEngine::WebCamDevice));
    ASSERT_NE(webCamDevice, nullptr);
    ScriptArray* array = WebCamTexture::DevicesAsScriptArray(webCamDevice);
    ASSERT_EQ(ScriptApi::ArrayLength(array), 4);
    // The devices are values lying inline in the array, so elements are addressed with the class's
    // own element size as the stride.
    const int size = ScriptApi::ClassArrayElementSize(webCamDevice);
    std::vector<std::string> names;
    std::vector<bool> front;
    for (int i = 0; i < 4; ++i) {
        const auto* device = static_cast<OrvaneEngine::WebCamDevice*>(ScriptApi::ArrayElementAddress(array, i, size));
        names.push_back(ScriptStringToUtf8(device->m_Name));
        front.push_back(device->get_firstFlag());
    }
    // A taken name gets its number added to the name last tried, not to the first one: the third C
    // becomes C 1, finds that taken too, and ends as C 1 2.
    EXPECT_EQ(names, (std::vector<std::string>{"C", "C 1", "C 1 2", "D"}));
    EXPECT_EQ(front, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(WebCamTexture::DevicesAsScriptArray(nullptr), nullptr);
}

TEST(WebCamDeviceListTest, ADeviceIsFoundByItsListedNameAndAnUnknownNameIsReported)
{
    ConsoleCapture console;
    ListedCameras cameras({{"C", false}, {"C", true}, {"C", false}});
    EXPECT_EQ(WebCamTexture::FindWebCamDevice(""), 0);
    EXPECT_EQ(WebCamTexture::FindWebCamDevice("C 1 2"), 2);
    // C 2 would be the third camera if a new number replaced the old one. The numbers pile up
    // instead, so nothing has that name: the search gives -1 and logs it once.
    EXPECT_EQ(WebCamTexture::FindWebCamDevice("C 2"), -1);
    EXPECT_EQ(ConsoleCapture::Count("Cannot find webcam device C 2."), 1u);
}

}  // namespace
