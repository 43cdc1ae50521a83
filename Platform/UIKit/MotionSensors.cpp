#include "Platform/UIKit/MotionSensors.h"

MotionSensors& GetMotionSensors()
{
    static MotionSensors sensors;
    return sensors;
}

void DisableGyroscope() { GetMotionSensors().DisableGyroscope(); }
