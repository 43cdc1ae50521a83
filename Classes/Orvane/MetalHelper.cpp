#include "Classes/Orvane/MetalHelper.h"

void InitRenderingMTL() {}
void CreateSystemRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL*) {}
void DestroySystemRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL*) {}
void CreateRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL*) {}
void DestroyRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL*) {}
void CreateSharedDepthbufferMTL(OrvaneDisplaySurfaceMTL*) {}
void DestroySharedDepthbufferMTL(OrvaneDisplaySurfaceMTL*) {}
void CreateEngineRenderSurfacesMTL(OrvaneDisplaySurfaceMTL*) {}
void DestroyEngineRenderSurfacesMTL(OrvaneDisplaySurfaceMTL*) {}
void PrepareFrameRenderingMTL() {}
void StartFrameRenderingMTL(OrvaneDisplaySurfaceMTL*) {}
void EndFrameRenderingMTL(OrvaneDisplaySurfaceMTL*) {}
void TeardownFrameRenderingMTL() {}
void PreparePresentMTL(OrvaneDisplaySurfaceMTL*) {}
void PresentMTL(OrvaneDisplaySurfaceMTL*) {}
