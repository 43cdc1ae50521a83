#pragma once

#include <string>

#include "Runtime/rendering/BaseRenderer.h"

class Mesh;

// A mesh renderer stand-in: draws a sub-mesh of its mesh with the channels
// given, on layer 0, with one material slot the caller applies itself.
class QuadRenderer : public BaseRenderer {
public:
    QuadRenderer();
    void Draw(int subsetIndex, const ChannelAssigns& channels) override;
    void RefreshTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterial(int) const override;

    Mesh* mesh = nullptr;
};

// The mesh of a QuadRenderer, as the batch collector asks for it.
Mesh* QuadMesh(BaseRenderer& renderer);

// An unlit OpenGL ES 3.0 shader named <name>: positions through the
// model-view-projection matrix, every fragment the constant <colour> (a GLSL
// vec4 expression, as "vec4(0.0, 1.0, 0.0, 1.0)").
std::string FlatColorShaderText(const std::string& name, const std::string& colour);
