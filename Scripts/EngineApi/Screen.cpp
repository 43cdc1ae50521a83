/*
 * Answers questions about the display and sets its sleep timeout by forwarding to static engine
 * calls. Each method keeps one ScriptCallable, built on its first call; with no instance involved,
 * none of the call types has a self parameter.
 */
#include "Scripts/EngineApi/Screen.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

Resolution Screen::get_currentResolution()
{
    // The whole struct is returned by value, so Resolution's field order and sizes are part of
    // this call's contract.
    static ScriptCallable<Resolution()> call("OrvaneEngine.Screen::get_currentResolution()");
    return call();
}

int32_t Screen::get_width()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Screen::get_width()");
    return call();
}

int32_t Screen::get_height()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Screen::get_height()");
    return call();
}

float Screen::get_dpi()
{
    static ScriptCallable<float()> call("OrvaneEngine.Screen::get_dpi()");
    return call();
}

void Screen::set_sleepTimeout(int32_t value)
{
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.Screen::set_sleepTimeout(System.Int32)");
    call(value);
}

}  // namespace OrvaneEngine
