#pragma once

// One frame of the engine: the clock, the fixed steps with FixedUpdate, the
// delayed calls, Update and LateUpdate. Refuses re-entry ("PlayerLoop called
// recursively!"). Main thread.
void PlayerLoop();
