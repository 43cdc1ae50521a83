#pragma once

// Destroys every loaded object that nothing in use refers to any more (assets
// loaded from files and objects made at run time alike), lets the persistent
// manager close the files it no longer needs and prints the count and the
// timings on the console. With includeScripts the script heap is scanned for
// engine objects that scripts still hold. Main thread only.
void UnloadUnusedAssets(bool includeScripts);
