/*
 * Marks the device as threadable on construction and turns the main-thread shader call into a
 * logged error that ignores its arguments.
 */
#include "Runtime/devices/GfxThreadableDevice.h"

#include "Runtime/core/logging/LogAssert.h"

GfxThreadableDevice::GfxThreadableDevice(GfxRenderer renderer) : GfxDevice(renderer)
{
    m_IsThreadable = true;
}

void GfxThreadableDevice::SetShadersMainThread(Tintscript::SubProgram* /*programs*/[],
                                               const Tintscript::PropertySheet* /*props*/)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}
