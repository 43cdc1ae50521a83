/*
 * Supplies a simple mesh renderer and a matching flat-colour shader for rendering tests.
 */
#include "rendering/QuadRenderer.h"

#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/shading/Material.h"

QuadRenderer::QuadRenderer() : BaseRenderer(kRendererMesh) {}

void QuadRenderer::Draw(int subsetIndex, const ChannelAssigns& channels)
{
    // The vertex buffer is requested for the source channels of this draw; when none comes back,
    // nothing is drawn. The mesh must be set beforehand, as it is used without a check.
    if (VBO* vbo = mesh->EnsureVBO(channels.GetSourceMap()))
        VBO::DrawSubMesh(*vbo, *mesh, const_cast<ChannelAssigns&>(channels), subsetIndex);
}

PPtr<Material> QuadRenderer::GetMaterial(int) const
{
    return {};
}

Mesh* QuadMesh(BaseRenderer& renderer)
{
    // The cast is unchecked, so the renderer passed in has to be a QuadRenderer.
    return static_cast<QuadRenderer&>(renderer).mesh;
}

std::string FlatColorShaderText(const std::string& name, const std::string& colour)
{
    // Both stages sit in the "vp" text, split by VERTEX and FRAGMENT; "fp" holds only a header.
    // The colour is pasted in as it stands, so it must be a valid GLSL expression.
    return R"(Shader ")" + name + R"(" {
    SubShader {
        Pass {
            Cull Off ZTest Always ZWrite Off Lighting Off
            BindChannels { Bind "vertex", vertex }
            Program "vp" {
                SubProgram "gles3" { "!!GLES3#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
out lowp vec4 _glesFragColor;
void main() {
    _glesFragColor = )" + colour + R"(;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "gles3" { "!!GLES3" }
            }
        }
    }
    Fallback Off
})";
}
