#include "Scripts/UIToolkit/Internal/WidgetGeometry.h"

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

void WidgetGeometry::AppendTo(BufferList<Vector3>* destPositions, BufferList<Vector2>* destTexCoords,
                              BufferList<Color32>* destColors, BufferList<Vector3>* normals,
                              BufferList<Vector4>* tangents)
{
    const int32_t count = panelPositions->size;
    // A fill that left fewer coordinates or colours than positions gets
    // defaults for the rest rather than reads past the lists.
    const int32_t uvCount = texCoords->size, colorCount = colors->size;
    for (int32_t i = 0; i < count; ++i)
    {
        destPositions->Add((*panelPositions)[i]);
        destTexCoords->Add(i < uvCount ? (*texCoords)[i] : Vector2());
        destColors->Add(i < colorCount ? (*colors)[i] : Color32());
        if (normals != nullptr)
        {
            normals->Add(panelNormal);
            tangents->Add(panelTangent);
        }
    }
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::WidgetGeometry, ScriptObject, FIELD(positions), FIELD(texCoords), FIELD(colors),
                    FIELD(panelPositions), FIELD(panelNormal), FIELD(panelTangent), METHOD(HasPositions),
                    METHOD(IsTransformed), METHOD(Clear));
