/*
 * Passes calls from the host's platform code to the engine objects that own the data, and passes
 * the script-set frame rate back to the host. The functions look their target up at call time; the
 * one value kept here is that frame rate, written by SetTargetFrameRate and read by
 * TargetFrameRate. Touches, notifications and ad events are just recorded during the call, while a
 * display change also calls into scripts at once.
 */
#include "Runtime/player/PlayerBridges.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "Platform/UIKit/AdSupport.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Platform/UIKit/MotionSensors.h"
#include "Platform/UIKit/ReceivedNotifications.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/player/DeviceMotionReadings.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/KeyNames.h"
#include "Runtime/player/PlayerHost.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Runtime/player/Screenshot.h"
#include "Runtime/player/TouchTable.h"
#include "Runtime/player/TouchViewSets.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/PendingAppEvents.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingInvocation.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

constexpr int kDefaultFrameRate = 30;
constexpr int kMaximumFrameRate = 60;
constexpr int kMaximumAntiAliasing = 4;
// Must equal the size of a pointer, because UpdateDisplayList writes one void* into each array
// element of this size.
constexpr int kScreenPointerSize = 8;

// What scripts set as the target frame rate; -1 until they set one.
int s_TargetFrameRate = -1;

const PlayerSettings& Settings()
{
    return PlayerSettingsInstance();
}


}  // namespace

namespace PlayerApi {

void FinishRendering()
{
    if (GfxDevice* device = CurrentGfxDevice())
        device->FinishRendering();
}

void TargetResolution(int& width, int& height)
{
    const HeadlessScreen& screen = GetHeadlessScreen();
    // Width and height fall back separately: a target of 1280x0 on a 1920x1080 surface gives
    // 1280x1080.
    width = screen.GetTargetWidth() > 0 ? screen.GetTargetWidth() : screen.GetSurfaceWidth();
    height = screen.GetTargetHeight() > 0 ? screen.GetTargetHeight() : screen.GetSurfaceHeight();
}

void SystemResolution(int& width, int& height)
{
    const HeadlessScreen& screen = GetHeadlessScreen();
    width = screen.GetSurfaceWidth();
    height = screen.GetSurfaceHeight();
}

void SurfaceSizeChanged(int width, int height, int orientation)
{
    GetHeadlessScreen().SetSurfaceSize(width, height);
    // The cast is unchecked, so the screen manager in use has to be a ScreenManagerIPhone.
    auto& screen = static_cast<ScreenManagerIPhone&>(ScreenManagerInstance());
    screen.UpdateSurfaceSizeAndOrientation(width, height, orientation);
    // The size is read back from the screen manager after its update instead of reusing the
    // arguments, so whatever size the update settled on becomes the current one.
    screen.SetCurrentScreenSize(screen.GetWidth(), screen.GetHeight());
}

bool IsOrientationEnabled(int mask)
{
    // One shared bit is enough: mask 6 matches enabled orientations 4, while mask 0 never matches.
    return (mask & ScreenManagerInstance().GetEnabledOrientations()) != 0;
}

int RequestedOrientation()
{
    return ScreenManagerInstance().GetRequestedOrientation();
}

int TargetFrameRate()
{
    // The stored value is left alone and limited just for the answer: -1 gives 30, 45 gives 45 and
    // 120 gives 60.
    if (s_TargetFrameRate <= 0)
        return kDefaultFrameRate;
    return std::min(s_TargetFrameRate, kMaximumFrameRate);
}

int AntiAliasingLevel(int defaultLevel)
{
    int level = defaultLevel;
    if (QualitySettings* quality = QualitySettingsIfLoaded())
        level = quality->GetCurrent().antiAliasing;
    // The limit applies to the caller's default as well as to the quality setting: 8 becomes 4 and
    // -1 becomes 0.
    return std::clamp(level, 0, kMaximumAntiAliasing);
}

void UpdateDisplayList(void* const* acceptedScreens, int screenCount)
{
    // Raised ahead of the early returns, so the event goes out even when no script method can be
    // called.
    RaisePendingAppEvent(PendingAppEvent::DisplaysUpdated);
    if (ScriptingManagerObject() == nullptr)
        return;
    const CommonScriptClasses& classes = ScriptingManagerInstance().GetCommonClasses();
    if (classes.recreateDisplayList == nullptr)
        return;
    // A null list counts as empty whatever screenCount says, so the loop never reads through it;
    // scripts then still receive an array, of length 0.
    const int count = acceptedScreens == nullptr ? 0 : std::max(screenCount, 0);
    ScriptArray* screens = ScriptApi::NewArray(classes.intPtr, kScreenPointerSize, count);
    // The address is computed with the element size the array was created with; a different size
    // here would put the pointers in the wrong places.
    for (int i = 0; i < count; ++i)
        *static_cast<void**>(ScriptApi::ArrayElementAddress(screens, i, kScreenPointerSize)) = acceptedScreens[i];
    ScriptingInvocation invocation(classes.recreateDisplayList);
    invocation.arguments.AddArray(screens);
    invocation.Invoke();
}

const char* LaunchStoryboardName()
{
    return nullptr;
}

bool UseOSAutorotation()
{
    return Settings().useOSAutorotation;
}

bool Use32BitDisplayBuffer()
{
    return Settings().use32BitDisplayBuffer;
}

bool Use24BitDepthBuffer()
{
    return Settings().use24BitDepthBuffer;
}

int TargetResolutionSetting()
{
    return Settings().targetResolution;
}

int AccelerometerFrequency()
{
    return Settings().accelerometerFrequency;
}

void SetJoystickAxis(int joystick, int axis, float value)
{
    InputManagerInstance().SetJoystickAxis(joystick, axis, value);
}

void SetKeyState(int keyCode, bool down)
{
    InputManagerInstance().SetKeyState(keyCode, down);
}

int KeyCodeFromName(const char* name)
{
    return name == nullptr ? 0 : KeyNameToCode(name);
}

void SetGyroRotationRate(float x, float y, float z)
{
    // The components are passed on as the host gave them, with no change of unit or axis at this
    // point.
    GetDeviceMotionReadings().SetGyroRotationRate(Vector3f(x, y, z));
}

void SetRotationRateUnbiased(float x, float y, float z)
{
    GetDeviceMotionReadings().SetRotationRateUnbiased(Vector3f(x, y, z));
}

void SetGravity(float x, float y, float z)
{
    GetDeviceMotionReadings().SetGravity(Vector3f(x, y, z));
}

void SetUserAcceleration(float x, float y, float z)
{
    GetDeviceMotionReadings().SetUserAcceleration(Vector3f(x, y, z));
}

void SetAttitude(float x, float y, float z, float w)
{
    GetDeviceMotionReadings().SetAttitude(Quaternionf(x, y, z, w));
}

void AddAccelerationSample(float x, float y, float z, double time)
{
    // InitGraphics hands this function to StartMotionSensors as the sample callback. As it can run
    // on the sensor queue, it must not touch state that belongs to the main thread.
    GetDeviceMotionReadings().AddAccelerationSample(Vector3f(x, y, z), time);
}

bool IsGyroAvailable()
{
    // The leading :: picks the global function; without it the call would resolve to this one and
    // recurse without end. The identifier and screenshot bridges below need it for the same
    // reason.
    return ::IsGyroAvailable();
}

void SetViewTouchMode(const void* view, int mode)
{
    GetTouchViewSets().SetViewTouchMode(view, mode);
}

void ResetViewTouchMode(const void* view)
{
    GetTouchViewSets().ResetViewTouchMode(view);
}

void TouchesChanged(const void* view, const TouchEvent& event)
{
    // The view sets go along with the event because they hold the modes set through
    // SetViewTouchMode, which decide whether a view's touches count and in which coordinates.
    GetTouchTable().ProcessTouchEvents(view, event, GetTouchViewSets());
}

void DidReceiveLocalNotification(const NotificationRecord& notification)
{
    // Local and remote notifications go to the same store, and the kind given here is what tells
    // them apart.
    GetReceivedNotifications().Append(ReceivedNotifications::Kind::Local, notification);
}

void DidReceiveRemoteNotification(const NotificationRecord& notification)
{
    GetReceivedNotifications().Append(ReceivedNotifications::Kind::Remote, notification);
}

void DidRegisterForRemoteNotifications(const uint8_t* deviceToken, size_t size)
{
    GetReceivedNotifications().StoreDeviceToken(deviceToken, size);
}

void DidFailToRegisterForRemoteNotifications(const char* errorDescription)
{
    GetReceivedNotifications().StoreRegistrationError(errorDescription);
}

void AdBannerActionFinished(const void* /*banner*/)
{
    // The banner is dropped, so the event does not say which one it concerns.
    RaisePendingAppEvent(PendingAppEvent::AdBannerActionFinished);
}

void AdBannerLoaded(const void* /*banner*/)
{
    RaisePendingAppEvent(PendingAppEvent::AdBannerLoaded);
}

void InterstitialAdLoaded(const void* /*interstitial*/)
{
    RaisePendingAppEvent(PendingAppEvent::InterstitialAdLoaded);
}

CoreString VendorIdentifier()
{
    return CoreString(::VendorIdentifier().c_str());
}

CoreString AdvertisingIdentifier()
{
    // A missing identifier becomes an empty string. The temporary std::string lives until the end
    // of the full expression, so the pointer from c_str() stays valid while the CoreString is
    // built.
    return CoreString(::AdvertisingIdentifier().value_or(std::string()).c_str());
}

bool IsScreenshotRequested()
{
    return ::IsScreenshotRequested();
}

void CaptureScreenshotIfRequested()
{
    ::CaptureScreenshotIfRequested();
}

void* DisplaySurfaceForCamera(int /*displayIndex*/)
{
    return nullptr;
}

void* ActivateDisplaySurface(int /*displayIndex*/)
{
    return nullptr;
}

}  // namespace PlayerApi

void SetTargetFrameRate(int framesPerSecond)
{
    // Stored before the host is told, so a host that asks TargetFrameRate from inside the callback
    // gets an answer based on the new value. The callback itself carries the raw number: for 120
    // it receives 120, while TargetFrameRate answers 60.
    s_TargetFrameRate = framesPerSecond;
    if (PlayerHost* host = PlayerHostInstance())
        host->FramerateChange(framesPerSecond);
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void IssuePluginEvent(int /*eventId*/) {}
