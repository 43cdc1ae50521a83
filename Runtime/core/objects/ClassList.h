#pragma once

// The class list: the core list and one list per engine module. Each list
// puts its classes' callbacks into the class-callback table (SetClassCallbacks);
// RegisterAllClasses then records the classes and builds the derivation matrix.

// SetClassCallbacks for every class of the core list, then each engine module's
// class registration (RunModuleClassRegistrations).
void RegisterClassList();

// The class registrations of the engine modules.
void RegisterPhysicsModuleClasses();
void RegisterPhysics2DModuleClasses();
void RegisterAudioModuleClasses();
void RegisterAnimationModuleClasses();
void RegisterNavigationModuleClasses();
void RegisterCanvasModuleClasses();
void RegisterTerrainModuleClasses();
