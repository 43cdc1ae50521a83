#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/utility/CoreString.h"

struct NotificationRecord;
struct TouchEvent;

// The flat functions the application host's platform code calls besides the
// entry points of PlayerApi.h: plain arguments, one job each (forward to the
// device, read a setting, store a platform reading, run a short engine
// routine). Main thread only, except AddAccelerationSample, which the host
// calls from its sensor queue.
namespace PlayerApi {

// ---- Device ----

// The device's finish operation (waits for the GPU); the host calls it before
// rotating its view.
void FinishRendering();

// ---- Screen, orientation and frame rate ----
// Preconditions: the screen manager exists (orientation and resolution
// bridges), the player settings are loaded (settings bridges).

// The resolution the game asked for, each part falling back to the system
// size when not positive.
void TargetResolution(int& width, int& height);
// The size of the host's render surface in pixels.
void SystemResolution(int& width, int& height);
// The host's render surface has a new size and the interface a new
// orientation.
void SurfaceSizeChanged(int width, int height, int orientation);
// Whether any orientation of the mask is among the screen manager's enabled
// orientations.
bool IsOrientationEnabled(int mask);
// The orientation the game asked for.
int RequestedOrientation();
// The script-set target frame rate for the host's display link: 30 when it is
// 0 or below (it starts at -1), at most 60.
int TargetFrameRate();
// The current quality level's anti-aliasing when the quality settings are
// loaded, else defaultLevel; clamped to [0, 4].
int AntiAliasingLevel(int defaultLevel);

// Called by the host's display manager when displays are connected or
// disconnected, with the platform screens it accepts as displays, in the
// platform's order (screenCount of them; a negative count counts as 0).
// Raises the displays-updated app event, then hands a script array of the
// screen pointers (element size 8) to the static script method
// Display.RecreateDisplayList. Without a script manager, or when the method
// is missing, only the event is raised.
void UpdateDisplayList(void* const* acceptedScreens, int screenCount);

// The "UILaunchStoryboardName" entry of the application bundle's information
// dictionary: null, as this host's bundle has no information dictionary.
const char* LaunchStoryboardName();

// ---- Player settings the host reads ----
bool UseOSAutorotation();
bool Use32BitDisplayBuffer();
bool Use24BitDepthBuffer();
int TargetResolutionSetting();
int AccelerometerFrequency();

// ---- Input and sensors ----
// Preconditions: the input manager is loaded (joystick and key bridges).
void SetJoystickAxis(int joystick, int axis, float value);
void SetKeyState(int keyCode, bool down);
// The key code of a key name; 0 for a name that is not a key name (or null).
int KeyCodeFromName(const char* name);
void SetGyroRotationRate(float x, float y, float z);
void SetRotationRateUnbiased(float x, float y, float z);
void SetGravity(float x, float y, float z);
void SetUserAcceleration(float x, float y, float z);
void SetAttitude(float x, float y, float z, float w);
// An accelerometer sample for the frame's list and the last acceleration
// (see DeviceMotionReadings.h); any thread.
void AddAccelerationSample(float x, float y, float z, double time);
// Whether the motion manager exists and reports a gyroscope (never here).
bool IsGyroAvailable();
// Mode 1: the view's touches are measured in its own coordinates; mode 0:
// its touches are ignored; any other mode only forgets the view.
void SetViewTouchMode(const void* view, int mode);
void ResetViewTouchMode(const void* view);
// A touch event received by a view: hands the event's set of all touches to
// the touch table, which the next frame start settles into the frame's
// touches. The host's began, moved, ended and cancelled handlers all call it;
// each touch carries its phase.
void TouchesChanged(const void* view, const TouchEvent& event);

// ---- Notifications ----
// Any thread. The notifications are copied and queued in arrival order for
// whatever delivers them to scripts (see ReceivedNotifications.h).
void DidReceiveLocalNotification(const NotificationRecord& notification);
void DidReceiveRemoteNotification(const NotificationRecord& notification);
// Keeps a copy of the device token (replacing the previous one).
void DidRegisterForRemoteNotifications(const uint8_t* deviceToken, size_t size);
// Keeps the failure's description, "unknown error" when it has none (null).
void DidFailToRegisterForRemoteNotifications(const char* errorDescription);

// ---- Advertisement events and identifiers ----
// Each raises its pending app event; the next frame delivers it to scripts.
void AdBannerActionFinished(const void* banner);
void AdBannerLoaded(const void* banner);
void InterstitialAdLoaded(const void* interstitial);
// The identifier-for-vendor as an upper-case UUID string: the device
// profile's, else one random UUID made on the first call and kept for the
// process (Platform/UIKit/DeviceIdentity).
CoreString VendorIdentifier();
// The advertising identifier (Platform/UIKit/AdSupport), empty while there
// is none.
CoreString AdvertisingIdentifier();

// ---- Screenshots (see Screenshot.h) ----
bool IsScreenshotRequested();
void CaptureScreenshotIfRequested();

// ---- Stubs ----
// Null: no second display surface is offered to cameras or to the script
// display API.
void* DisplaySurfaceForCamera(int displayIndex);
void* ActivateDisplaySurface(int displayIndex);

}  // namespace PlayerApi

// Engine side of the script property that sets the target frame rate: stores
// the value and passes it unchanged to the host's "callbackFramerateChange:".
void SetTargetFrameRate(int framesPerSecond);
// The stored value; -1 until a script sets one.
int GetTargetFrameRate();

// Called by the graphics device's plugin-event operation: every registered
// rendering plugin with an event callback gets the id. No rendering plugin
// can be registered in this engine, so there is nobody to call.
void IssuePluginEvent(int eventId);
