/*
 * Stores a line's points and its two end widths, and registers the class under Renderer.
 */
#include "Runtime/geometry/LineRenderer.h"

#include "Runtime/core/logging/LogAssert.h"

LineRenderer::LineRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererLine), m_Positions(LabelAllocator<Vector3f>(MemoryLabel::Renderer))
{
}

ClassID LineRenderer::GetClassID() const
{
    return ClassIDs::LineRenderer;
}

void LineRenderer::Reset()
{
    Renderer::Reset();
    m_UseWorldSpace = true;
    // The default line has two points, one unit apart along z. The widths are not reset here.
    m_Positions.assign({Vector3f(0, 0, 0), Vector3f(0, 0, 1)});
}

void LineRenderer::SetWidth(float startWidth, float endWidth)
{
    m_StartWidth = startWidth;
    m_EndWidth = endWidth;
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    // The array never grows here: with two points, index 2 logs an error and changes nothing.
    if (index < 0 || index >= GetPositionCount())
    {
        ErrorString("LineRenderer.SetPosition index out of bounds!");
        return;
    }
    m_Positions[static_cast<size_t>(index)] = position;
}

void DeclareLineRendererClass()
{
    // The base class is declared before the record that names it as parent.
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::LineRenderer, ClassIDs::Renderer, "LineRenderer", sizeof(LineRenderer),
                           &ProduceObject<LineRenderer>, false);
}
