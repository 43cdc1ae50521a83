/*
 * Hands ModulateByGradient a lambda that turns speed into a gradient position. The two velocities
 * are added as vectors first, so opposing ones cancel before the magnitude is taken.
 */
#include "Runtime/geometry/particles/ColorBySpeedModule.h"

#include "Runtime/geometry/particles/ParticleColorModulation.h"
#include "Runtime/geometry/particles/ParticleModuleUtility.h"

void ColorBySpeedModule::Evaluate(const ParticleArrays& p, ColorRGBA32* colors, size_t first, size_t end) const
{
    const SpeedRangeToUnit speed(range.x, range.y);
    ModulateByGradient(gradient, p, colors, first, end, kRandomOffset,
                       [&](size_t i) { return speed.Map(Magnitude(p.velocity[i] + p.animatedVelocity[i])); });
}
