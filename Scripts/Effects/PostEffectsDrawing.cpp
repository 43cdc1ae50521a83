/*
 * Draws the passes of a material as immediate-mode quads into a render texture. Each draw method
 * checks the objects it will dereference, makes the destination active, pushes the matrices, loads
 * a projection and emits its quads once per pass before popping. The Quad helper supplies corners
 * and texture coordinates to them all, so the methods differ in projection and rectangles. No
 * state is kept in the class between calls.
 */
#include "Scripts/Effects/PostEffectsDrawing.h"

#include <cmath>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectText.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/GL.h"

namespace Effects {

using OrvaneEngine::GL;
using OrvaneEngine::Material;
using OrvaneEngine::RenderTexture;

namespace {

constexpr int32_t kQuadPrimitive = 7;
constexpr float kQuadDepth = 0.1f;

// One quad with v = 1 along its first (lower) edge.
void Quad(float xa, float xb, float ya, float yb, float z)
{
    // The corners run round the perimeter, since a quad primitive joins them in the order given
    // and a zigzag would cross its edges. Each TexCoord2 precedes its Vertex3 because a vertex
    // takes the coordinate current at that moment.
    GL::TexCoord2(0.0f, 1.0f);
    GL::Vertex3(xa, ya, z);
    GL::TexCoord2(1.0f, 1.0f);
    GL::Vertex3(xb, ya, z);
    GL::TexCoord2(1.0f, 0.0f);
    GL::Vertex3(xb, yb, z);
    GL::TexCoord2(0.0f, 0.0f);
    GL::Vertex3(xa, yb, z);
}

// Called before the render target or a matrix is touched, so a missing argument leaves the GL
// state as it was.
void RequireAlive(ScriptObject* object)
{
    if (object == nullptr)
        RaiseScriptException(nullptr);
}

}  // namespace

void PostEffectsDrawing::LogNotice() { LogPlain("Post effects drawing helpers are attached to this camera."); }

void PostEffectsDrawing::DrawPlaneAlignedWithCamera(float distance, OrvaneEngine::Texture* source,
                                                    RenderTexture* destination, Material* material,
                                                    OrvaneEngine::Camera* camera)
{
    RequireAlive(material);
    RequireAlive(camera);
    RenderTexture::set_active(destination);
    material->set_mainTex(source);
    GL::PushMatrix();
    // With an identity model-view matrix the vertices below are already in view space, and the
    // camera's projection alone places them.
    GL::LoadIdentity();
    GL::LoadProjectionMatrix(camera->get_projectionMatrix());
    // The factor is pi / 180, turning the halved field of view from degrees to radians.
    const float halfAngle = camera->get_fieldOfView() * 0.5f * 0.017453292f;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    const float aspect = camera->get_aspect();
    // Half the view's extent at this distance is distance / cotangent, with the width scaled by
    // the aspect. For a 60 degree field of view the cotangent is about 1.732, so distance 2 and
    // aspect 1.6 give y of about 1.155 and x of about 1.848 either side of zero.
    const float xa = aspect / -cotangent * distance;
    const float xb = aspect / cotangent * distance;
    const float ya = 1.0f / -cotangent * distance;
    const float yb = 1.0f / cotangent * distance;
    for (int32_t pass = 0; pass < material->get_passCount(); ++pass)
    {
        material->SetPass(pass);
        GL::Begin(kQuadPrimitive);
        // View space looks down negative z, hence the sign.
        Quad(xa, xb, ya, yb, -distance);
        GL::End();
    }
    GL::PopMatrix();
}

void PostEffectsDrawing::DrawBorder(RenderTexture* destination, Material* material)
{
    // Checked here because the size is read below; the other draw methods only hand the
    // destination to set_active.
    RequireAlive(destination);
    RequireAlive(material);
    RenderTexture::set_active(destination);
    GL::PushMatrix();
    GL::LoadOrtho();
    // One pixel as a fraction of the unit square that LoadOrtho sets up: 0.005 for a width of 200.
    const float w = 1.0f / static_cast<float>(destination->get_width());
    const float h = 1.0f / static_cast<float>(destination->get_height());
    for (int32_t pass = 0; pass < material->get_passCount(); ++pass)
    {
        material->SetPass(pass);
        GL::Begin(kQuadPrimitive);
        // Left, right, bottom and top strips, each running the full length of its edge. The corner
        // pixels therefore lie in two strips, and a blending pass touches them twice.
        Quad(0.0f, w, 0.0f, 1.0f, kQuadDepth);
        Quad(1.0f - w, 1.0f, 0.0f, 1.0f, kQuadDepth);
        Quad(0.0f, 1.0f, 0.0f, h, kQuadDepth);
        Quad(0.0f, 1.0f, 1.0f - h, 1.0f, kQuadDepth);
        GL::End();
    }
    GL::PopMatrix();
}

void PostEffectsDrawing::DrawQuad(float x1, float x2, float y1, float y2, OrvaneEngine::Texture* source,
                                  RenderTexture* destination, Material* material)
{
    RequireAlive(material);
    RenderTexture::set_active(destination);
    material->set_mainTex(source);
    GL::PushMatrix();
    GL::LoadOrtho();
    for (int32_t pass = 0; pass < material->get_passCount(); ++pass)
    {
        // The pass has to be set before Begin, as the vertices are drawn with the state current
        // then.
        material->SetPass(pass);
        GL::Begin(kQuadPrimitive);
        Quad(x1, x2, y1, y2, kQuadDepth);
        GL::End();
    }
    GL::PopMatrix();
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::PostEffectsDrawing, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    METHOD(LogNotice), METHOD(DrawPlaneAlignedWithCamera), METHOD(DrawBorder),
                    METHOD(DrawQuad), METHOD(Main));
