/*
 * Turns an ordered row of point transforms into a ribbon mesh. Build loads the points into a
 * spline, samples it, drops the samples with ProjectPoint and passes them to AddSection, which
 * works out the ribbon's two edges and stores them in a ring. RebuildMesh then joins sections to
 * their predecessors with quads. Sections are known by running number, and sectionCount and
 * maxSections together decide which are still usable. AddSection sets the dirty flag that
 * RebuildMesh clears, so sections added later reach the mesh at the next LateUpdate.
 */
#include "Scripts/Racing/UI/RacingLineManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/MeshFilter.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/Racing/Paths/SplineInterpolator.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Scripts/Racing/UI/RacingLineItem.h"

namespace Racing {

namespace {

using OrvaneEngine::Color32;
using OrvaneEngine::Transform;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;
using OrvaneEngine::Vector4;

// Below this ring size a build only raises the size for the next one.
constexpr int32_t kMinimumSections = 16;
const Vector3 kUp{0.0f, 1.0f, 0.0f};
const Vector3 kDown{0.0f, -1.0f, 0.0f};

// An array of that length: the one given when it has it, else a new one.
template <class T>
Array<T>* Sized(Array<T>*& kept, int32_t length)
{
    if (CountOf(kept) != length)
        kept = Array<T>::New(length);
    return kept;
}

// The colour (0, 0, 0, intensity) in the bytes the mesh keeps colours in.
Color32 Shade(float intensity)
{
    const float alpha = std::clamp(intensity, 0.0f, 1.0f);
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 128, and 1.0 gives 255.5, cut to 255.
    return Color32(0, 0, 0, static_cast<uint8_t>(alpha * 255.0f + 0.5f));
}

// The mesh arrays of the ribbon, four vertices and six indices a quad. The
// manager keeps them from one rebuild to the next: the mesh copies what it is
// given, so a ribbon of as many quads as before fills them again.
struct RibbonArrays {
    RibbonArrays(RacingLineManager& line, int32_t quads)
        : vertices(Sized(line.meshVertices, 4 * quads)), normals(Sized(line.meshNormals, 4 * quads)),
          tangents(Sized(line.meshTangents, 4 * quads)), colours(Sized(line.meshColours, 4 * quads)),
          uvs(Sized(line.meshUVs, 4 * quads)), triangles(Sized(line.meshTriangles, 6 * quads))
    {
    }

    // Quad k from the edges of last to those of cur; returns the quad's
    // length along its right edge.
    float SetQuad(uintptr_t k, const RacingLineSection& last, const RacingLineSection& cur)
    {
        const uintptr_t v = 4 * k;
        const RacingLineSection* ends[2] = {&last, &cur};
        for (uintptr_t end = 0; end < 2; ++end)
        {
            const RacingLineSection& s = *ends[end];
            const Color32 shade = Shade(s.intensity);
            (*vertices)[v + 2 * end] = s.leftEdge;
            (*vertices)[v + 2 * end + 1] = s.rightEdge;
            for (uintptr_t side = 0; side < 2; ++side)
            {
                (*normals)[v + 2 * end + side] = s.normal;
                (*tangents)[v + 2 * end + side] = s.tangent;
                (*colours)[v + 2 * end + side] = shade;
            }
        }
        const auto base = static_cast<int32_t>(v);
        // Vertices v and v + 1 are the left and right edges of last, v + 2 and v + 3 those of cur.
        // Quad 1 starts at vertex 4 and gets the triangles 4, 6, 5 and 6, 7, 5, both wound the
        // same way.
        const int32_t order[6] = {0, 2, 1, 2, 3, 1};
        for (uintptr_t i = 0; i < 6; ++i)
            (*triangles)[6 * k + i] = base + order[i];
        return Vector3::DistanceBetween(last.rightEdge, cur.rightEdge);
    }

    void SetTexture(uintptr_t k, float start, float end)
    {
        const uintptr_t v = 4 * k;
        (*uvs)[v] = Vector2(0.0f, start);
        (*uvs)[v + 1] = Vector2(1.0f, start);
        (*uvs)[v + 2] = Vector2(0.0f, end);
        (*uvs)[v + 3] = Vector2(1.0f, end);
    }

    void AssignTo(OrvaneEngine::Mesh& mesh) const
    {
        mesh.set_vertices(vertices);
        mesh.set_normals(normals);
        mesh.set_tangents(tangents);
        mesh.set_triangles(triangles);
        mesh.set_colors32(colours);
        mesh.set_uv(uvs);
    }

    Array<Vector3>* vertices;
    Array<Vector3>* normals;
    Array<Vector4>* tangents;
    Array<Color32>* colours;
    Array<Vector2>* uvs;
    Array<int32_t>* triangles;
};

}  // namespace

void RacingLineManager::Start() { Build(); }

// Build leaves dirty cleared, so this does nothing until AddSection is called again; several
// sections added in one frame then cost a single rebuild.
void RacingLineManager::LateUpdate() { RebuildMesh(); }

void RacingLineManager::OnDrawGizmos()
{
    if (!drawGizmos)
        return;
    Transforms* points = GetPoints();
    if (points->Count() < 2)
        return;
    SplineInterpolator* spline = Required(GetComponent<SplineInterpolator>());
    SetupSpline(spline, points);
    spline->Begin(nullptr, false, false);
    OrvaneEngine::Gizmos::set_color(gizmoColor);
    Vector3 from = (*points)[0]->get_position();
    for (int32_t k = 1; k <= sampleCount; ++k)
    {
        const Vector3 to = spline->PositionAtTime(static_cast<float>(k) * splineDuration / sampleCount);
        OrvaneEngine::Gizmos::DrawLine(from, to);
        from = to;
    }
}

void RacingLineManager::PrepareBuild()
{
    // A ring of no slots would take every running number modulo zero.
    maxSections = std::max(maxSections, 1);
    // A ring of the same size is cleared rather than made again.
    if (CountOf(sections) == maxSections)
        std::fill_n(sections->Elements(), maxSections, RacingLineSection{});
    else
        sections = Array<RacingLineSection>::New(maxSections);
    OrvaneEngine::MeshFilter* filter = Required(GetComponent<OrvaneEngine::MeshFilter>());
    // The filter's own mesh, made empty when it has none.
    filter->get_mesh();
    lastIndex = -1;
}

void RacingLineManager::Build()
{
    PrepareBuild();
    Transforms* points = GetPoints();
    if (points->Count() < 2)
        return;
    if (maxSections < kMinimumSections)
    {
        // The ring made above still has the smaller size; the next Build makes one of 16 slots and
        // takes 15 samples.
        maxSections = kMinimumSections;
        sampleCount = kMinimumSections - 2;
        return;
    }
    // The loop below includes sampleCount itself, so 1024 slots take samples 0 to 1022, which is
    // 1023 sections. The slot left free lets section 1 pass HasQuad, its predecessor being number
    // 0: 0 > 1023 - 1024.
    sampleCount = maxSections - 2;
    SplineInterpolator* spline = Required(GetComponent<SplineInterpolator>());
    SetupSpline(spline, points);
    spline->Begin(nullptr, false, false);
    for (int32_t i = 0; i <= sampleCount; ++i)
    {
        const Vector3 p = spline->PositionAtTime(static_cast<float>(i) * splineDuration / sampleCount);
        // The sweep travels at most 1 unit down; a sample that meets no ground keeps its spline
        // height. With a fallback distance of 0 ProjectPoint adds no offset, so the lift is
        // applied once, by AddSection.
        const RacingLinePoint q = ProjectPoint(groundOffset, p, kDown, 0.0f, 1.0f);
        lastIndex = AddSection(lastIndex, q.position, q.normal, 1.0f);
    }
    // The mesh is written before the count is reset, because RebuildMesh reads sectionCount to
    // find the slots in use. After the reset the next AddSection is number 0 again, and its
    // rebuild replaces the line built here.
    RebuildMesh();
    lastIndex = -1;
    sectionCount = 0;
}

// In a ring of 1024, running number 1030 takes slot 6, overwriting number 6. Negative numbers have
// no slot.
int32_t RacingLineManager::RingSlot(int32_t runningNumber) const { return runningNumber % maxSections; }

int32_t RacingLineManager::AddSection(int32_t previousIndex, Vector3 position, Vector3 normal, float intensity)
{
    intensity = std::min(intensity, 1.0f);
    if (intensity < 0.0f)
        return -1;
    maxSections = std::max(maxSections, 1);
    RacingLineSection& cur = At(sections, RingSlot(sectionCount));
    cur.position = position + normal * groundOffset;
    cur.normal = normal;
    cur.intensity = intensity;
    cur.previousIndex = previousIndex;
    if (previousIndex != -1)
    {
        RacingLineSection& last = At(sections, RingSlot(previousIndex));
        // The cross product points sideways, at right angles to the normal. Heading along +z with
        // the normal along +y, side is (-1, 0, 0); a lineWidth of 1.6 puts the left edge 0.8
        // towards -x and the right edge 0.8 towards +x.
        const Vector3 side = Vector3::UnitOf(Vector3::CrossProduct(cur.position - last.position, normal));
        const Vector3 half = side * (lineWidth * 0.5f);
        cur.leftEdge = cur.position + half;
        cur.rightEdge = cur.position - half;
        cur.tangent = Vector4(side.x, side.y, side.z, 1.0f);
        // The first section of a chain has no direction of its own.
        if (last.previousIndex == -1)
        {
            last.tangent = cur.tangent;
            last.leftEdge = cur.leftEdge;
            last.rightEdge = cur.rightEdge;
        }
    }
    ++sectionCount;
    dirty = true;
    return sectionCount - 1;
}

bool RacingLineManager::HasQuad(const RacingLineSection& section) const
{
    // A chain start needs its own test: with 5 sections in 1024 slots the limit is 5 - 1024 =
    // -1019, which -1 would pass. The comparison is strict, so the predecessor must be newer than
    // the oldest section a full ring holds.
    return section.previousIndex != -1 && section.previousIndex > sectionCount - maxSections;
}

void RacingLineManager::RebuildMesh()
{
    if (!dirty)
        return;
    dirty = false;
    OrvaneEngine::Mesh* mesh = Required(Required(GetComponent<OrvaneEngine::MeshFilter>())->get_mesh());
    mesh->Clear();
    // Slots beyond the added sections hold cleared or older data that HasQuad may accept, so the
    // scan stops before them. The array's own length counts too, since maxSections can be raised
    // without the ring being made again.
    const int32_t used = std::min(sectionCount, std::min(maxSections, CountOf(sections)));
    // Quads are counted first so that the arrays get their exact length; the second pass repeats
    // the same test, so k ends at quads.
    int32_t quads = 0;
    for (int32_t i = 0; i < used; ++i)
        quads += HasQuad((*sections)[static_cast<uintptr_t>(i)]) ? 1 : 0;
    RibbonArrays ribbon(*this, quads);
    const auto repeat = static_cast<float>(uvLength);
    uintptr_t k = 0;
    for (int32_t i = 0; i < used; ++i)
    {
        const RacingLineSection& cur = (*sections)[static_cast<uintptr_t>(i)];
        if (!HasQuad(cur))
            continue;
        const float d = ribbon.SetQuad(k, At(sections, RingSlot(cur.previousIndex)), cur) / repeat;
        ribbon.SetTexture(k, uvOffset, uvOffset + d);
        // Whole repeats are dropped, as they do not shift a repeating texture. With uvLength 10, a
        // quad of 12 metres has d = 1.2 and runs from 0 to 1.2; the next one starts at 0.2.
        uvOffset += std::fmod(d, 1.0f);
        ++k;
    }
    ribbon.AssignTo(*mesh);
    uvOffset = 0.0f;
}

RacingLineManager::Transforms* RacingLineManager::GetPoints()
{
    return RaceManager::GetSortedChildren(Exists(waypointRoot) ? waypointRoot : get_transform());
}

void RacingLineManager::SetupSpline(SplineInterpolator* spline, Transforms* points)
{
    Required(spline)->ResetPath();
    const int32_t n = Required(points)->Count();
    const int32_t closing = closedLoop ? 1 : 0;
    // An open line has n - 1 gaps; a closed one has n, counting the way back to the first point.
    // Over a duration of 1, 5 open points get the times 0 to 1 in steps of 0.25, while 4 closed
    // ones get 0 to 0.75 and close at 1. One open point would make the divisor 0, so both callers
    // first check for two.
    const float step = splineDuration / static_cast<float>(n + closing - 1);
    for (int32_t i = 0; i < n; ++i)
    {
        Transform* point = (*points)[static_cast<uintptr_t>(i)];
        spline->AddNode(point->get_position(), point->get_rotation(), step * static_cast<float>(i),
                        Vector2(0.0f, 1.0f));
    }
    if (closedLoop)
        spline->CloseLoop(step * static_cast<float>(n));
}

RacingLinePoint RacingLineManager::ProjectPoint(float offset, Vector3 point, Vector3 direction,
                                                float fallbackDistance, float maxDistance)
{
    if (!projectToGround)
        return {point, kUp};
    // The ray's direction is the direction normalised.
    const OrvaneEngine::Ray ray(point, direction);
    const float reach = maxDistance > 0.0f ? maxDistance : std::numeric_limits<float>::infinity();
    OrvaneEngine::RaycastHit hit;
    if (OrvaneEngine::Physics::SweepSphere(ray, castRadius, hit, reach, OrvaneEngine::Physics::kDefaultRaycastLayers))
        return {hit.get_hitPoint(), hit.get_normal()};
    // The heading has unit length, so fallbackDistance is a true distance: from height 5, going 2
    // straight down with an offset of 0.02 ends at 3.02.
    if (fallbackDistance > 0.0f)
        return {point + ray.get_heading() * fallbackDistance + kUp * offset, kUp};
    return {point, kUp};
}

void RacingLineManager::SetItemsValue(int32_t value)
{
    Transforms* points = GetPoints();
    for (int32_t i = 0; i < points->Count(); ++i)
        if (RacingLineItem* item = (*points)[static_cast<uintptr_t>(i)]->GetComponent<RacingLineItem>(); Exists(item))
            item->value = value;
}

void RacingLineManager::ConvertRoot()
{
    if (!Exists(waypointRoot))
        return;
    // The list is taken while waypointRoot is still set, because GetPoints reads it to choose the
    // root.
    Transforms* points = GetPoints();
    Transform* own = get_transform();
    for (int32_t i = 0; i < points->Count(); ++i)
    {
        Transform* source = (*points)[static_cast<uintptr_t>(i)];
        OrvaneEngine::GameObject* copy = OrvaneEngine::GameObject::New(source->get_name());
        Transform* placed = copy->get_transform();
        // Parenting comes before placing, so the copy ends up at the source's position and
        // rotation whatever the manager's own transform is.
        placed->SetParent(own, false);
        placed->set_position(source->get_position());
        placed->set_rotation(source->get_rotation());
        copy->AddComponent<RacingLineItem>();
    }
    // From here on GetPoints falls back to the manager's own transform, which now holds the
    // copies; the source objects are left in place.
    waypointRoot = nullptr;
}

}  // namespace Racing

ORVANE_SCRIPT_STRUCT(Racing::RacingLinePoint, FIELD(position), FIELD(normal));
ORVANE_SCRIPT_STRUCT(Racing::RacingLineSection, FIELD(position), FIELD(normal), FIELD(tangent), FIELD(leftEdge),
                     FIELD(rightEdge), FIELD(intensity), FIELD(previousIndex));
ORVANE_SCRIPT_CLASS(Racing::RacingLineManager, OrvaneEngine::ScriptBehaviour, FIELD(drawGizmos), FIELD(gizmoColor),
                    FIELD(closedLoop), FIELD(lineWidth), FIELD(projectToGround), FIELD(groundOffset),
                    FIELD(maxSections), FIELD(uvLength), FIELD(waypointRoot), FIELD(castRadius),
                    FIELD(splineDuration), FIELD(sections, System::NonSerializedAttribute),
                    FIELD(sectionCount, System::NonSerializedAttribute),
                    FIELD(sampleCount, System::NonSerializedAttribute),
                    FIELD(lastIndex, System::NonSerializedAttribute), FIELD(uvOffset, System::NonSerializedAttribute),
                    FIELD(dirty, System::NonSerializedAttribute),
                    FIELD(meshVertices, System::NonSerializedAttribute),
                    FIELD(meshNormals, System::NonSerializedAttribute),
                    FIELD(meshTangents, System::NonSerializedAttribute),
                    FIELD(meshColours, System::NonSerializedAttribute), FIELD(meshUVs, System::NonSerializedAttribute),
                    FIELD(meshTriangles, System::NonSerializedAttribute), METHOD(Start), METHOD(LateUpdate),
                    METHOD(OnDrawGizmos), METHOD(Build), METHOD(AddSection), METHOD(RebuildMesh), METHOD(GetPoints),
                    METHOD(SetupSpline), METHOD(ProjectPoint), METHOD(SetItemsValue), METHOD(ConvertRoot));
