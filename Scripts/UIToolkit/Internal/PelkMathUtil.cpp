#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"

#include <cmath>

#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Screen.h"

namespace Pelk {

float PelkMathUtil::WrapDegrees(float angle)
{
    return std::isfinite(angle) ? std::remainder(angle, 360.0f) : 0.0f;
}

int32_t PelkMathUtil::ScaleForDPI(int32_t height)
{
    float dpi = OrvaneEngine::Screen::get_dpi();
    if (dpi == 0.0f) {
        const int32_t platform = OrvaneEngine::Application::get_platform();
        dpi = platform == 8 || platform == 11 ? 160.0f : 96.0f;
    }
    const int32_t scaled = OrvaneEngine::Mathf::RoundAsInt(static_cast<float>(height) * 96.0f / dpi);
    return scaled + (scaled & 1);
}

}  // namespace Pelk
