/*
 * Hands ModulateByGradient a lambda that derives the gradient position from startLifetime and
 * lifetime; the particle arrays are only read here.
 */
#include "Runtime/geometry/particles/ColorModule.h"

#include "Runtime/geometry/particles/ParticleColorModulation.h"
#include "Runtime/geometry/particles/ParticleModuleUtility.h"

void ColorModule::Evaluate(const ParticleArrays& p, ColorRGBA32* colors, size_t first, size_t end) const
{
    ModulateByGradient(gradient, p, colors, first, end, kRandomOffset,
                       [&p](size_t i) { return NormalizedAge(p.startLifetime[i], p.lifetime[i]); });
}
