#pragma once

// Runs at most one queued Game Center result callback (once per frame). Game
// Center is unavailable on this host, so nothing is ever queued. Main thread.
void RunOneGameCenterCallback();
