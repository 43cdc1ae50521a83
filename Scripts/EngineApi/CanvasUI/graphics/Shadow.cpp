/*
 * Rewrites a vertex list so that a shifted, recoloured copy of the geometry comes before the
 * geometry itself. ModifyVertices passes the whole list to AddShadowCopies, which works on any
 * index range and grows the list's storage once beforehand. The property setters store their value
 * and ask for a redraw, which is when the new values reach the vertices.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/Shadow.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/PropertyUpdate.h"

namespace OrvaneEngine::CanvasUI {

namespace {

// Gives the list room for at least `capacity` vertices, keeping its content.
void EnsureVertexRoom(VertexEffect::VertexList* vertices, int32_t capacity)
{
    if (vertices->_items != nullptr && vertices->_items->Count() >= capacity)
        return;
    // Only the backing array is replaced. The list's count stays as it was, so later Add calls
    // continue after the copied vertices.
    auto* room = Array<UIVertex>::New(capacity);
    for (int32_t i = 0; i < vertices->get_Count(); ++i)
        (*room)[static_cast<uintptr_t>(i)] = (*vertices)[i];
    vertices->_items = room;
}

float ClampOffset(float value) { return std::clamp(value, -Shadow::kMaxOffset, Shadow::kMaxOffset); }

}  // namespace

void Shadow::set_shadowColour(Color value)
{
    m_ShadowColour = value;
    RedrawGraphic();
}

void Shadow::set_shadowOffset(Vector2 value)
{
    // Clamping comes before the comparison: with 600 stored, setting 700 clamps to 600, counts as
    // no change and causes no redraw.
    const Vector2 clamped(ClampOffset(value.x), ClampOffset(value.y));
    if (!PropertyUpdate::SetValue(m_ShadowOffset, clamped))
        return;
    RedrawGraphic();
}

void Shadow::set_multiplyAlpha(bool value)
{
    m_MultiplyAlpha = value;
    RedrawGraphic();
}

void Shadow::AddShadowCopies(VertexList* vertices, Color colour, int32_t start, int32_t end, float x, float y)
{
    EnsureVertexRoom(vertices, vertices->get_Count() * 2);
    const Color32 shadowBytes = Color32::op_Implicit(colour);
    for (int32_t i = start; i < end; ++i)
    {
        // The original goes to the end and its old slot becomes the shadow. Four vertices over [0,
        // 4) give shadows at 0 to 3 and originals at 4 to 7; `end` is fixed beforehand, so the
        // appended ones are not visited.
        UIVertex vertex = (*vertices)[i];
        vertices->Add(vertex);
        vertex.position.x += x;
        vertex.position.y += y;
        const uint8_t ownAlpha = vertex.color.a;
        vertex.color = shadowBytes;
        // The product is computed as int, so it cannot overflow a byte: 128 * 128 / 255 gives 64.
        if (m_MultiplyAlpha)
            vertex.color.a = static_cast<uint8_t>(shadowBytes.a * ownAlpha / 255);
        (*vertices)[i] = vertex;
    }
}

void Shadow::ModifyVertices(VertexList* vertices)
{
    if (!IsEnabledInHierarchy())
        return;
    AddShadowCopies(vertices, m_ShadowColour, 0, vertices->get_Count(), m_ShadowOffset.x, m_ShadowOffset.y);
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::Shadow, OrvaneEngine::CanvasUI::VertexEffect,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Effects/Shadow"), FIELD(m_ShadowColour),
                    FIELD(m_ShadowOffset), FIELD(m_MultiplyAlpha), METHOD(get_shadowColour),
                    METHOD(set_shadowColour), METHOD(get_shadowOffset), METHOD(set_shadowOffset),
                    METHOD(get_multiplyAlpha), METHOD(set_multiplyAlpha), METHOD(ModifyVertices));
