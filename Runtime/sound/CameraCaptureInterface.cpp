#include "Runtime/sound/CameraCaptureInterface.h"

namespace {

ICameraCapture* g_CameraCapture = nullptr;

}  // namespace

ICameraCapture* CameraCaptureInterface()
{
    return g_CameraCapture;
}

void SetCameraCaptureInterface(ICameraCapture* capture)
{
    g_CameraCapture = capture;
}
