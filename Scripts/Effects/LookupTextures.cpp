/*
 * Turns one sample of an animation curve into one opaque grey texel.
 */
#include "Scripts/Effects/LookupTextures.h"

#include "ScriptRuntime/ScriptException.h"
#include "Scripts/EngineApi/Mathf.h"

namespace Effects::LookupTextures {

void WriteGrey(OrvaneEngine::Texture2D* lookup, int32_t column, int32_t row, OrvaneEngine::AnimationCurve* curve,
               float t)
{
    if (curve == nullptr)
        RaiseScriptException(nullptr);
    // Curves may overshoot their keys: 1.3 is stored as 1 and -0.2 as 0.
    const float v = OrvaneEngine::Mathf::ClampBetween(curve->Evaluate(t), 0.0f, 1.0f);
    lookup->SetPixel(column, row, OrvaneEngine::Color(v, v, v, 1.0f));
}

}  // namespace Effects::LookupTextures
