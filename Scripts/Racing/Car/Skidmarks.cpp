#include "Scripts/Racing/Car/Skidmarks.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/MeshFilter.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Vector3;
using OrvaneEngine::Vector4;

namespace {

// Whether the mark closes a quad: it continues a strip whose previous mark is
// still in the ring, `oldest` being the oldest index the ring still holds.
bool ClosesSegment(const MarkSection& mark, int32_t oldest) { return mark.lastIndex != -1 && mark.lastIndex >= oldest; }

}  // namespace

void Skidmarks::Start()
{
    Ring();
    auto* filter = Required(GetComponent<OrvaneEngine::MeshFilter>());
    if (!Exists(filter->get_sharedMesh()))
        filter->set_mesh(OrvaneEngine::Mesh::New());
}

Array<MarkSection>* Skidmarks::Ring()
{
    if (marks == nullptr)
    {
        // A ring of no records has no slot for the first mark.
        maxMarks = std::max(maxMarks, 1);
        marks = Array<MarkSection>::New(maxMarks);
    }
    return marks;
}

MarkSection& Skidmarks::Slot(int32_t index)
{
    Array<MarkSection>* ring = Ring();
    return At(ring, index % ring->Count());
}

int32_t Skidmarks::AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int32_t lastIndex)
{
    intensity = std::min(intensity, 1.0f);
    if (intensity < 0.0f)
        return -1;
    // An index outside the ring raises before anything changes.
    MarkSection* last = lastIndex != -1 ? &Slot(lastIndex) : nullptr;
    MarkSection& curr = Slot(numMarks);
    curr.pos = pos + normal * groundOffset;
    curr.normal = normal;
    curr.intensity = intensity;
    curr.lastIndex = lastIndex;
    if (last != nullptr)
    {
        const Vector3 xDir = Vector3::UnitOf(Vector3::CrossProduct(curr.pos - last->pos, normal));
        const Vector3 half = xDir * (markWidth * 0.5f);
        curr.posl = curr.pos + half;
        curr.posr = curr.pos - half;
        curr.tangent = Vector4(xDir.x, xDir.y, xDir.z, 1.0f);
        if (last->lastIndex == -1)
        {
            // The strip's first mark takes the direction of its second, at
            // the second's position.
            last->tangent = curr.tangent;
            last->posl = curr.posl;
            last->posr = curr.posr;
        }
    }
    updated = true;
    return numMarks++;
}

void Skidmarks::LateUpdate()
{
    if (!updated)
        return;
    updated = false;
    RebuildMesh();
}

int32_t Skidmarks::CountSegments()
{
    Array<MarkSection>* ring = Ring();
    const int32_t size = ring->Count();
    const int32_t filled = std::min(numMarks, size);
    // After numMarks marks the ring holds indices numMarks - size onward.
    const int32_t oldest = numMarks - size;
    int32_t segments = 0;
    for (int32_t i = 0; i < filled; ++i)
        segments += ClosesSegment((*ring)[static_cast<uintptr_t>(i)], oldest) ? 1 : 0;
    return segments;
}

void Skidmarks::RebuildMesh()
{
    OrvaneEngine::Mesh* mesh = Required(Required(GetComponent<OrvaneEngine::MeshFilter>())->get_mesh());
    mesh->Clear();
    const int32_t segments = CountSegments();
    auto* vertices = Array<Vector3>::New(4 * segments);
    auto* normals = Array<Vector3>::New(4 * segments);
    auto* tangents = Array<Vector4>::New(4 * segments);
    auto* colors = Array<OrvaneEngine::Color>::New(4 * segments);
    auto* uvs = Array<OrvaneEngine::Vector2>::New(4 * segments);
    auto* triangles = Array<int32_t>::New(6 * segments);

    Array<MarkSection>* ring = marks;
    const int32_t size = ring->Count();
    const int32_t filled = std::min(numMarks, size);
    const int32_t oldest = numMarks - size;
    uintptr_t b = 0;
    uintptr_t t = 0;
    for (int32_t i = 0; i < filled; ++i)
    {
        const MarkSection& curr = (*ring)[static_cast<uintptr_t>(i)];
        if (!ClosesSegment(curr, oldest))
            continue;
        const MarkSection& last = (*ring)[static_cast<uintptr_t>(curr.lastIndex % size)];
        (*vertices)[b] = last.posl;
        (*vertices)[b + 1] = last.posr;
        (*vertices)[b + 2] = curr.posl;
        (*vertices)[b + 3] = curr.posr;
        (*normals)[b] = (*normals)[b + 1] = last.normal;
        (*normals)[b + 2] = (*normals)[b + 3] = curr.normal;
        (*tangents)[b] = (*tangents)[b + 1] = last.tangent;
        (*tangents)[b + 2] = (*tangents)[b + 3] = curr.tangent;
        (*colors)[b] = (*colors)[b + 1] = OrvaneEngine::Color(0.0f, 0.0f, 0.0f, last.intensity);
        (*colors)[b + 2] = (*colors)[b + 3] = OrvaneEngine::Color(0.0f, 0.0f, 0.0f, curr.intensity);
        (*uvs)[b] = OrvaneEngine::Vector2(0.0f, 0.0f);
        (*uvs)[b + 1] = OrvaneEngine::Vector2(1.0f, 0.0f);
        (*uvs)[b + 2] = OrvaneEngine::Vector2(0.0f, 1.0f);
        (*uvs)[b + 3] = OrvaneEngine::Vector2(1.0f, 1.0f);
        const int32_t base = static_cast<int32_t>(b);
        const int32_t quad[6] = {base, base + 2, base + 1, base + 2, base + 3, base + 1};
        for (int32_t index : quad)
            (*triangles)[t++] = index;
        b += 4;
    }
    mesh->set_vertices(vertices);
    mesh->set_normals(normals);
    mesh->set_tangents(tangents);
    mesh->set_triangles(triangles);
    mesh->set_colors(colors);
    mesh->set_uv(uvs);
}

}  // namespace Racing

ORVANE_SCRIPT_STRUCT(Racing::MarkSection, FIELD(pos), FIELD(normal), FIELD(tangent), FIELD(posl), FIELD(posr),
                     FIELD(intensity), FIELD(lastIndex));
ORVANE_SCRIPT_CLASS(Racing::Skidmarks, OrvaneEngine::ScriptBehaviour, FIELD(maxMarks), FIELD(markWidth),
                    FIELD(groundOffset), FIELD(numMarks, System::NonSerializedAttribute),
                    FIELD(marks, System::NonSerializedAttribute), FIELD(updated, System::NonSerializedAttribute),
                    METHOD(Start), METHOD(LateUpdate), METHOD(AddSkidMark));
