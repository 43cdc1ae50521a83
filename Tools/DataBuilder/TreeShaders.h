#pragma once

#include <string>

// The Tintscript texts of the terrain's tree and detail shaders (GLSL ES
// programs for both OpenGL ES versions), written into the default resources
// file (DefaultResources.h lists their local ids).

// "Hidden/TerrainEngine/BillboardTree": far trees as camera-facing quads
// mapped on the imposter pictures. Each vertex stands at its tree's
// position; texture coordinate 1 holds the corner's offset along the
// imposter camera's right and up axes ("_TreeBillboardCameraRight",
// "_TreeBillboardCameraUp"), texture coordinate 0 the picture's u and the
// sign of v. Trees beyond "_TreeBillboardDistances".x (squared, in x and z
// from "_TreeBillboardCameraPos") are transparent; blended, drawn back to
// front.
std::string BillboardTreeShaderText();

// The detail shaders, by render mode: 0 "…/Details/BillboardWavingDoublePass"
// (quads grown from the tangent's x and y along "_CameraRight" and
// "_CameraUp"), 1 "…/Details/Vertexlit" (meshes, still), 2
// "…/Details/WavingDoublePass" (meshes waving). The waving ones bend the
// tops of their vertices by "_WaveAndDistance" (x time, y speed, z amount)
// weighted by the vertex colour's alpha and tinted by "_WavingTint"; all fade
// out towards "_WaveAndDistance".w (the squared detail distance) from
// "_CameraPosition"; the atlas "_MainTex" with "_Cutoff" as the coverage
// edge.
std::string DetailShaderText(int renderMode);
const char* DetailShaderName(int renderMode);

// "Nature/Soft Occlusion": a tree's bark and leaves, bent by
// "_TerrainEngineBendTree", scaled by "_Scale" and squashed towards the
// plane "_SquashPlaneNormal" by "_SquashAmount", tinted by "_Color" with
// "_Cutoff"; its "BillboardShader" dependency
// "Hidden/TerrainEngine/Soft Occlusion Rendertex" draws the same tree
// unlit into the imposter pictures.
std::string SoftOcclusionShaderText();
std::string SoftOcclusionRendertexShaderText();
