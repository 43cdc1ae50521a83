#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"

namespace Racing {

// One tyre mark: its centre lifted off the ground, the ground normal, the
// strip's edge points and direction, and how dark it is. A new record is all
// zeros.
struct MarkSection {
    OrvaneEngine::Vector3 pos;
    OrvaneEngine::Vector3 normal;
    OrvaneEngine::Vector4 tangent;
    OrvaneEngine::Vector3 posl;
    OrvaneEngine::Vector3 posr;
    // 0 .. 1.
    float intensity = 0.0f;
    // The index of the previous mark of the strip, -1 for none.
    int32_t lastIndex = 0;
};

// Tyre marks on the ground, drawn as one mesh on this game object's mesh
// filter (the renderer beside it carries the mark material). Wheels add marks
// one at a time, each naming the previous mark of its strip; every pair still
// in the ring becomes one quad. The ring of mark records is allocated once
// and reused, so the oldest marks disappear as it wraps. The mesh is rebuilt
// in LateUpdate, at most once a frame, however many marks came in; the mesh
// copies what it is given, so the arrays handed to it are kept and filled
// again while the number of quads stays the same (the texture coordinates and
// triangles, the same for every quad in its place, are then left as written,
// in the arrays and in the mesh, which is then given only the positions,
// normals, tangents and colours again, and its bounds recalculated).
//
// The game object must carry a mesh filter: without one Start stops with a
// null-reference error.
class Skidmarks : public OrvaneEngine::ScriptBehaviour {
public:
    // ---- Settings (saved) ----
    // The size of the mark ring, raised to at least 1.
    int32_t maxMarks = 1024;
    // Metres across a strip.
    float markWidth = 0.275f;
    // Metres the marks are lifted along the ground normal.
    float groundOffset = 0.02f;

    // ---- State ----
    // Every mark ever added.
    int32_t numMarks = 0;
    // maxMarks records, made at Start (or by the first mark, when a wheel
    // comes first).
    Array<MarkSection>* marks = nullptr;
    // The mesh must be rebuilt.
    bool updated = false;

    void Start();
    void LateUpdate();

    // Adds a mark at `pos` on ground of `normal`, of `intensity` (above 1
    // taken as 1), continuing the strip whose last mark is `lastIndex` (-1
    // opens one). Returns the mark's index, to be handed back as the next
    // mark's `lastIndex`, or -1 when a negative intensity adds nothing.
    // Allocates nothing.
    int32_t AddSkidMark(OrvaneEngine::Vector3 pos, OrvaneEngine::Vector3 normal, float intensity, int32_t lastIndex);

    // How many quads the marks now in the ring form.
    int32_t CountSegments();
    // Writes the quads into the mesh of the mesh filter, replacing what it had.
    void RebuildMesh();

private:
    ORVANE_SCRIPT_ACCESS;

    // The ring, made once with at least one record.
    Array<MarkSection>* Ring();
    MarkSection& Slot(int32_t index);
    // Makes the mesh arrays for that many quads, unless they already have
    // it; true when they were made.
    bool SizeMeshArrays(int32_t segments);
    // The texture coordinates and triangles of that many quads, which depend
    // on nothing but the quad's place: written when the arrays are made.
    void FillQuadPattern(int32_t segments);
    // Counts the quads now in the ring, writing the positions, normals,
    // tangents and colours of the first `room` of them into the mesh arrays
    // (made for at least that many).
    int32_t WriteQuads(int32_t room);

    Array<OrvaneEngine::Vector3>* m_Vertices = nullptr;
    Array<OrvaneEngine::Vector3>* m_Normals = nullptr;
    Array<OrvaneEngine::Vector4>* m_Tangents = nullptr;
    // The mesh keeps colours as bytes: handed over as bytes, nothing is converted.
    Array<OrvaneEngine::Color32>* m_Colors = nullptr;
    Array<OrvaneEngine::Vector2>* m_Uvs = nullptr;
    Array<int32_t>* m_Triangles = nullptr;
    // The mesh the last full rebuild wrote all of the arrays into.
    OrvaneEngine::Mesh* m_DrawnMesh = nullptr;
};

}  // namespace Racing
