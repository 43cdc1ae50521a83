/*
 * Destroying a recorder leaves no current device; an earlier one isn't restored.
 */
#include "devices/RecordingGfxDevice.h"

RecordingGfxDevice::RecordingGfxDevice()
{
    SetCurrentGfxDevice(this);
}

RecordingGfxDevice::~RecordingGfxDevice()
{
    SetCurrentGfxDevice(nullptr);
}
