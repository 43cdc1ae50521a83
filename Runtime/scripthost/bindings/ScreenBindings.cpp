// The script-callable functions behind the script-side Screen: the screen's
// resolution, size and density, and keeping the device awake. All are static.
#include <cstdint>

#include "Runtime/player/ScreenManager.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

// Returned by value with the layout of the script-side Resolution.
ScreenManager::Resolution Screen_get_currentResolution() { return ScreenManagerInstance().GetCurrentResolution(); }
int32_t Screen_get_width() { return ScreenManagerInstance().GetWidth(); }
int32_t Screen_get_height() { return ScreenManagerInstance().GetHeight(); }
float Screen_get_dpi() { return ScreenManagerInstance().GetDPI(); }
void Screen_set_sleepTimeout(int32_t timeout) { ScreenManagerInstance().SetSleepTimeout(timeout); }

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Screen::get_currentResolution", &Screen_get_currentResolution);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Screen::get_width", &Screen_get_width);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Screen::get_height", &Screen_get_height);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Screen::get_dpi", &Screen_get_dpi);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Screen::set_sleepTimeout", &Screen_set_sleepTimeout);
