#include "Scripts/UIToolkit/Internal/WidgetGeometry.h"

#include <algorithm>
#include <cstdint>

#include "ScriptRuntime/ScriptReflection.h"

namespace Pelk {

WidgetGeometry::WidgetGeometry()
    : positions(BufferList<Vector3>::New()), texCoords(BufferList<Vector2>::New()),
      colors(BufferList<Color32>::New()), panelPositions(BufferList<Vector3>::New())
{
}

WidgetGeometry* WidgetGeometry::New()
{
    WidgetGeometry* geometry = NewScriptObject<WidgetGeometry>();
    ScriptRuntime::Get().RunDefaultConstructor(geometry);
    return geometry;
}

bool WidgetGeometry::IsTransformed()
{
    return panelPositions != nullptr && panelPositions->size > 0 && panelPositions->size == positions->size;
}

void WidgetGeometry::Clear()
{
    positions->Clear();
    texCoords->Clear();
    colors->Clear();
    panelPositions->Clear();
}

void WidgetGeometry::TransformToPanel(const OrvaneEngine::Matrix4x4& m)
{
    panelPositions->Clear();
    const int32_t count = positions->size;
    if (count == 0)
        return;
    for (int32_t i = 0; i < count; ++i)
        panelPositions->Add(m.MultiplyPointAffine((*positions)[i]));
    panelNormal = Vector3::UnitOf(m.MultiplyDirection(Vector3(0.0f, 0.0f, -1.0f)));
    const Vector3 tangent = Vector3::UnitOf(m.MultiplyDirection(Vector3(1.0f, 0.0f, 0.0f)));
    panelTangent = Vector4(tangent.x, tangent.y, tangent.z, -1.0f);
}

namespace {

// Room for count more elements at the list's end, grown as Add grows it
// (doubling), and the list lengthened over it: the caller writes them all.
template <class T>
T* AppendSpace(BufferList<T>* list, int32_t count)
{
    while (static_cast<int64_t>(list->Capacity()) < static_cast<int64_t>(list->size) + count)
        list->Grow();
    T* at = list->Items() + list->size;
    list->size += count;
    return at;
}

// The first `available` of `from` copied to `to`, the rest of count zeroed.
template <class T>
void CopyOrZero(const BufferList<T>* from, int32_t available, int32_t count, T* to)
{
    const int32_t copied = std::min(std::max(available, 0), count);
    if (copied > 0)
        std::copy_n(from->buffer->Elements(), copied, to);
    std::fill(to + copied, to + count, T{});
}

}  // namespace

void WidgetGeometry::AppendTo(BufferList<Vector3>* destPositions, BufferList<Vector2>* destTexCoords,
                              BufferList<Color32>* destColors, BufferList<Vector3>* normals,
                              BufferList<Vector4>* tangents)
{
    const int32_t count = panelPositions->size;
    if (count <= 0)
        return;
    // Each list is lengthened once and written in one run. A fill that left
    // fewer coordinates or colours than positions gets defaults for the rest
    // rather than reads past the lists.
    std::copy_n(panelPositions->Items(), count, AppendSpace(destPositions, count));
    CopyOrZero(texCoords, texCoords->size, count, AppendSpace(destTexCoords, count));
    CopyOrZero(colors, colors->size, count, AppendSpace(destColors, count));
    if (normals != nullptr)
    {
        std::fill_n(AppendSpace(normals, count), count, panelNormal);
        std::fill_n(AppendSpace(tangents, count), count, panelTangent);
    }
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::WidgetGeometry, ScriptObject, FIELD(positions), FIELD(texCoords), FIELD(colors),
                    FIELD(panelPositions), FIELD(panelNormal), FIELD(panelTangent), METHOD(HasPositions),
                    METHOD(IsTransformed), METHOD(Clear));
