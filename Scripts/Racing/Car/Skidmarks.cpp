#include "Scripts/Racing/Car/Skidmarks.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/MeshFilter.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Vector3;
using OrvaneEngine::Vector4;

namespace {

// Whether the mark closes a quad: it continues a strip whose previous mark is
// still in the ring, `firstHeld` being the oldest index the ring still holds
// (never below 0). A mark opening a strip (-1), or naming a negative index
// someone wrote into the ring, closes none.
bool ClosesSegment(const MarkSection& mark, int32_t firstHeld) { return mark.lastIndex >= firstHeld; }

// The first index the ring of `size` records holds after `numMarks` marks.
int32_t FirstHeldIndex(int32_t numMarks, int32_t size) { return std::max(numMarks - size, 0); }

// The ring slot of a mark index, index mod size, without a division for the
// indices the ring holds (from `oldest`, or 0, on): those lie in one window
// of `size` indices whose first slot is found once.
class RingSlots {
public:
    RingSlots(int32_t oldest, int32_t size) : m_First(std::max(oldest, 0)), m_FirstSlot(m_First % size), m_Size(size) {}

    int32_t Of(int32_t index) const
    {
        const int32_t offset = index - m_First;
        if (offset < 0 || offset >= m_Size)
            return index % m_Size;
        const int32_t slot = m_FirstSlot + offset;
        return slot >= m_Size ? slot - m_Size : slot;
    }

private:
    int32_t m_First;
    int32_t m_FirstSlot;
    int32_t m_Size;
};

// Black with the mark's intensity (0 .. 1) as its alpha, rounded to a byte
// as the mesh stores colours: two such colours side by side, as the bytes of
// one 64-bit word.
uint64_t ShadePair(float intensity)
{
    const OrvaneEngine::Color32 shade(0, 0, 0, static_cast<uint8_t>(intensity * 255.0f + 0.5f));
    uint32_t bytes = 0;
    std::memcpy(&bytes, &shade, sizeof bytes);
    return uint64_t(bytes) << 32 | bytes;
}

// A quad's four vertices take each field of its two marks twice (or, for
// the edge points, side by side): the fields are copied as whole runs of the
// record's bytes, so that a quad costs few stores.
static_assert(sizeof(OrvaneEngine::Color32) == 4 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);
static_assert(offsetof(MarkSection, posr) == offsetof(MarkSection, posl) + sizeof(Vector3),
              "the edge points lie side by side");
static_assert(offsetof(MarkSection, normal) + 16 <= sizeof(MarkSection), "16 bytes from the normal stay in the record");

const unsigned char* FieldBytes(const MarkSection& mark, size_t offset)
{
    return reinterpret_cast<const unsigned char*>(&mark) + offset;
}

// The edge points of `last` then of `curr`: four positions.
void CopyEdges(unsigned char* out, const MarkSection& last, const MarkSection& curr)
{
    std::memcpy(out, FieldBytes(last, offsetof(MarkSection, posl)), 2 * sizeof(Vector3));
    std::memcpy(out + 2 * sizeof(Vector3), FieldBytes(curr, offsetof(MarkSection, posl)), 2 * sizeof(Vector3));
}

// last.normal twice, curr.normal twice. The first three are written 16 bytes
// at a time, each store's last four bytes overwritten by the next one; the
// fourth ends the quad with 12.
void CopyNormals(unsigned char* out, const MarkSection& last, const MarkSection& curr)
{
    const unsigned char* lastNormal = FieldBytes(last, offsetof(MarkSection, normal));
    const unsigned char* currNormal = FieldBytes(curr, offsetof(MarkSection, normal));
    std::memcpy(out, lastNormal, 16);
    std::memcpy(out + sizeof(Vector3), lastNormal, 16);
    std::memcpy(out + 2 * sizeof(Vector3), currNormal, 16);
    std::memcpy(out + 3 * sizeof(Vector3), currNormal, sizeof(Vector3));
}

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
    const int32_t firstHeld = FirstHeldIndex(numMarks, size);
    const MarkSection* records = ring->Elements();
    int32_t segments = 0;
    for (int32_t i = 0; i < filled; ++i)
        segments += ClosesSegment(records[i], firstHeld) ? 1 : 0;
    return segments;
}

bool Skidmarks::SizeMeshArrays(int32_t segments)
{
    if (m_Triangles != nullptr && m_Triangles->Count() == 6 * segments)
        return false;
    m_Vertices = Array<Vector3>::New(4 * segments);
    m_Normals = Array<Vector3>::New(4 * segments);
    m_Tangents = Array<Vector4>::New(4 * segments);
    m_Colors = Array<OrvaneEngine::Color32>::New(4 * segments);
    m_Uvs = Array<OrvaneEngine::Vector2>::New(4 * segments);
    m_Triangles = Array<int32_t>::New(6 * segments);
    return true;
}

void Skidmarks::FillQuadPattern(int32_t segments)
{
    OrvaneEngine::Vector2* uvs = m_Uvs->Elements();
    int32_t* triangles = m_Triangles->Elements();
    for (int32_t s = 0; s < segments; ++s)
    {
        const int32_t b = 4 * s;
        uvs[b] = OrvaneEngine::Vector2(0.0f, 0.0f);
        uvs[b + 1] = OrvaneEngine::Vector2(1.0f, 0.0f);
        uvs[b + 2] = OrvaneEngine::Vector2(0.0f, 1.0f);
        uvs[b + 3] = OrvaneEngine::Vector2(1.0f, 1.0f);
        int32_t* quad = triangles + 6 * s;
        quad[0] = b;
        quad[1] = b + 2;
        quad[2] = b + 1;
        quad[3] = b + 2;
        quad[4] = b + 3;
        quad[5] = b + 1;
    }
}

void Skidmarks::RebuildMesh()
{
    OrvaneEngine::Mesh* mesh = Required(Required(GetComponent<OrvaneEngine::MeshFilter>())->get_mesh());
    const int32_t segments = CountSegments();
    const bool newArrays = SizeMeshArrays(segments);
    if (newArrays)
        FillQuadPattern(segments);
    // The same number of quads drawn into the same mesh: its triangles and
    // texture coordinates, which depend on nothing but the quad's place, are
    // already the ones it would be given.
    const bool sameQuads = !newArrays && mesh == m_DrawnMesh && mesh->get_vertexCount() == 4 * segments;
    if (!sameQuads)
        mesh->Clear();
    WriteQuads();
    mesh->set_vertices(m_Vertices);
    mesh->set_normals(m_Normals);
    mesh->set_tangents(m_Tangents);
    if (sameQuads)
    {
        mesh->set_colors32(m_Colors);
        // Vertices of an unchanged count leave the bounds as they were.
        mesh->RecalculateBounds();
        return;
    }
    mesh->set_triangles(m_Triangles);
    mesh->set_colors32(m_Colors);
    mesh->set_uv(m_Uvs);
    m_DrawnMesh = mesh;
}

void Skidmarks::WriteQuads()
{
    auto* vertices = reinterpret_cast<unsigned char*>(m_Vertices->Elements());
    auto* normals = reinterpret_cast<unsigned char*>(m_Normals->Elements());
    Vector4* tangents = m_Tangents->Elements();
    auto* colors = reinterpret_cast<unsigned char*>(m_Colors->Elements());

    const MarkSection* ring = marks->Elements();
    const int32_t size = marks->Count();
    const int32_t filled = std::min(numMarks, size);
    const int32_t firstHeld = FirstHeldIndex(numMarks, size);
    const RingSlots slots(firstHeld, size);
    size_t b = 0;
    for (int32_t i = 0; i < filled; ++i)
    {
        const MarkSection& curr = ring[i];
        if (!ClosesSegment(curr, firstHeld))
            continue;
        const MarkSection& last = ring[slots.Of(curr.lastIndex)];
        CopyEdges(vertices + b * sizeof(Vector3), last, curr);
        CopyNormals(normals + b * sizeof(Vector3), last, curr);
        tangents[b] = last.tangent;
        tangents[b + 1] = last.tangent;
        tangents[b + 2] = curr.tangent;
        tangents[b + 3] = curr.tangent;
        const uint64_t lastShades = ShadePair(last.intensity);
        const uint64_t currShades = ShadePair(curr.intensity);
        std::memcpy(colors + b * sizeof(OrvaneEngine::Color32), &lastShades, sizeof lastShades);
        std::memcpy(colors + (b + 2) * sizeof(OrvaneEngine::Color32), &currShades, sizeof currShades);
        b += 4;
    }
}

}  // namespace Racing

ORVANE_SCRIPT_STRUCT(Racing::MarkSection, FIELD(pos), FIELD(normal), FIELD(tangent), FIELD(posl), FIELD(posr),
                     FIELD(intensity), FIELD(lastIndex));
ORVANE_SCRIPT_CLASS(Racing::Skidmarks, OrvaneEngine::ScriptBehaviour, FIELD(maxMarks), FIELD(markWidth),
                    FIELD(groundOffset), FIELD(numMarks, System::NonSerializedAttribute),
                    FIELD(marks, System::NonSerializedAttribute), FIELD(updated, System::NonSerializedAttribute),
                    PRIVATE_FIELD(m_Vertices, System::NonSerializedAttribute),
                    PRIVATE_FIELD(m_Normals, System::NonSerializedAttribute),
                    PRIVATE_FIELD(m_Tangents, System::NonSerializedAttribute),
                    PRIVATE_FIELD(m_Colors, System::NonSerializedAttribute),
                    PRIVATE_FIELD(m_Uvs, System::NonSerializedAttribute),
                    PRIVATE_FIELD(m_Triangles, System::NonSerializedAttribute),
                    PRIVATE_FIELD(m_DrawnMesh, System::NonSerializedAttribute), METHOD(Start), METHOD(LateUpdate), METHOD(AddSkidMark));
