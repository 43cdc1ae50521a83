#include "Runtime/player/ScreenManagerIPhone.h"

#include "Platform/UIKit/HeadlessScreen.h"

bool ScreenManagerIPhone::SetResolutionImmediate(int width, int height, bool /*fullscreen*/, int /*refreshRate*/)
{
    GetHeadlessScreen().SetTargetResolution(width, height);
    return true;
}

ScreenManager::Resolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return Resolution{GetWidth(), GetHeight(), HeadlessScreen::kRefreshRate};
}

int ScreenManagerIPhone::GetWidth() const { return GetHeadlessScreen().GetSurfaceWidth(); }

int ScreenManagerIPhone::GetHeight() const { return GetHeadlessScreen().GetSurfaceHeight(); }

float ScreenManagerIPhone::GetDPI() const { return GetHeadlessScreen().GetDPI(); }

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    GetHeadlessScreen().SetIdleTimerDisabled(timeout == -1);
}
