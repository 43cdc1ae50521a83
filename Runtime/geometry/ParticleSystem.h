#pragma once

// The frame's particle-system update, which runs beside the other late-frame
// work: started after the Update behaviours, finished (jobs waited for) before
// the renderers' bounds are refreshed. No particle system exists yet, so both
// halves have nothing to do. Main thread.
class ParticleSystem {
public:
    static void BeginUpdateAll();
    // Waits for the particle jobs started by BeginUpdateAll.
    static void EndUpdateAll();
};
