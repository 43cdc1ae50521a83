/*
 * Grows strips greedily over the adjacency's faces, then links them with repeated vertices. Faces
 * are visited in order of neighbour count; for each one still untagged, three trial strips are
 * grown, the longest is kept, its faces are tagged, and its winding is corrected before it is
 * stored. Tags must be set before the next face is tried, since they stop later strips from taking
 * the same faces. Joining runs once, after all strips are stored.
 */
#include "Runtime/geometry/mesh/StripBuilder.h"

#include <algorithm>

#include "Runtime/geometry/mesh/RadixRanker.h"
#include "Runtime/geometry/mesh/TriangleAdjacency.h"

// Only a reference is kept, so the adjacency must outlive Build.
StripBuilder::StripBuilder(const TriangleAdjacency& adjacency) : m_Adjacency(adjacency) {}

bool StripBuilder::Build()
{
    const std::vector<AdjacentFace>& faces = m_Adjacency.GetFaces();
    const uint32_t faceCount = uint32_t(faces.size());
    m_Tags.assign(faceCount, 0);
    m_AttemptMarks.assign(faceCount, 0);
    m_AttemptId = 0;
    for (Attempt& attempt : m_Attempts) {
        // A strip over n faces has n + 2 vertices, and AppendStrip may put one more in front.
        attempt.strip = std::make_unique_for_overwrite<uint32_t[]>(size_t(faceCount) + 5);
        attempt.faces = std::make_unique_for_overwrite<uint32_t[]>(size_t(faceCount) + 2);
    }

    const auto neighbourCounts = std::make_unique_for_overwrite<uint32_t[]>(faceCount);
    for (uint32_t f = 0; f < faceCount; ++f) {
        const uint32_t* links = faces[f].links;
        neighbourCounts[f] = uint32_t(links[0] != AdjacentFace::kNoLink) + uint32_t(links[1] != AdjacentFace::kNoLink) +
                             uint32_t(links[2] != AdjacentFace::kNoLink);
    }
    RadixRanker ranker;
    // The order points into the ranker's own buffer, so the ranker has to live until the loop
    // below ends.
    const uint32_t* order = ranker.Sort(neighbourCounts.get(), faceCount, true);

    uint32_t covered = 0;
    for (uint32_t i = 0; i < faceCount && covered < faceCount; ++i) {
        if (m_Tags[order[i]] == 0)
            covered += GrowBestStrip(order[i]);
    }
    JoinStrips();
    return GetStripCount() == 1;
}

uint32_t StripBuilder::GrowBestStrip(uint32_t f)
{
    const uint32_t* c = m_Adjacency.GetFaces()[f].corners;
    // All three edges run in the face's own winding, so each trial starts with a correctly wound
    // triangle. On equal lengths the earliest edge wins.
    const uint32_t startEdges[3][2] = {{c[0], c[1]}, {c[2], c[0]}, {c[1], c[2]}};
    int best = 0;
    for (int i = 0; i < 3; ++i) {
        GrowFromEdge(f, startEdges[i][0], startEdges[i][1], m_Attempts[i]);
        if (m_Attempts[i].length > m_Attempts[best].length)
            best = i;
    }
    Attempt& kept = m_Attempts[best];
    const uint32_t faceCount = kept.length - 2;
    for (uint32_t i = 0; i < faceCount; ++i)
        m_Tags[kept.faces[i]] = 1;
    AppendStrip(kept);
    return faceCount;
}

void StripBuilder::GrowFromEdge(uint32_t f, uint32_t a, uint32_t b, Attempt& attempt)
{
    // A new id releases the faces marked by the previous trial without clearing the marks. Ids
    // start at 1, so the initial 0 matches no trial.
    ++m_AttemptId;
    uint32_t* strip = attempt.strip.get();
    uint32_t* faces = attempt.faces.get();
    const uint32_t forward = FollowStrip(f, a, b, 0, strip, faces);
    std::reverse(strip, strip + forward);
    std::reverse(faces, faces + forward - 2);
    // After the reversal the strip ends with the start triangle as x, b, a. The second walk starts
    // from x, b, writes that triangle again and continues across the edge b, a. Its parity is 1
    // because x, b, a runs against the face's winding.
    const uint32_t backward = FollowStrip(f, strip[forward - 3], strip[forward - 2], 1, strip + forward - 3,
                                          faces + forward - 3);
    attempt.forwardLength = forward;
    // The start triangle's three vertices are counted in both walks: 5 forward and 4 backward give
    // 6 vertices, covering 4 faces.
    attempt.length = forward + backward - 3;
}

uint32_t StripBuilder::FollowStrip(uint32_t f, uint32_t a, uint32_t b, int parity, uint32_t* strip, uint32_t* faces)
{
    const std::vector<AdjacentFace>& all = m_Adjacency.GetFaces();
    strip[0] = a;
    strip[1] = b;
    uint32_t length = 2;
    for (;;) {
        const AdjacentFace& face = all[f];
        const uint32_t x = TriangleAdjacency::OppositeVertex(face, a, b);
        strip[length] = x;
        faces[length - 2] = f;
        ++length;
        m_AttemptMarks[f] = m_AttemptId;

        const int edge = TriangleAdjacency::FindEdge(face, b, x);
        if (edge < 0 || face.links[edge] == AdjacentFace::kNoLink)
            break;
        const uint32_t g = face.links[edge] & AdjacentFace::kFaceMask;
        if (IsTaggedInAttempt(g))
            break;
        // Strips flip every second triangle. From an even one the neighbour must hold the shared
        // edge as x to b, from an odd one as b to x; otherwise it would come out facing the wrong
        // way.
        const bool winds = parity == 0 ? TriangleAdjacency::FindDirectedEdge(all[g], x, b) >= 0
                                       : TriangleAdjacency::FindDirectedEdge(all[g], b, x) >= 0;
        if (!winds)
            break;
        f = g;
        a = b;
        b = x;
        parity ^= 1;
    }
    return length;
}

void StripBuilder::AppendStrip(Attempt& attempt)
{
    uint32_t* strip = attempt.strip.get();
    uint32_t length = attempt.length;
    // The start triangle sits at position forwardLength - 3 as x, b, a. That is correct at an odd
    // position, but an odd forwardLength makes the position even.
    if ((attempt.forwardLength & 1) != 0) {
        if (length <= 4) {
            // With one or two triangles a swap is enough: x, b, a becomes x, a, b, the same
            // winding as a, b, x.
            std::swap(strip[1], strip[2]);
        } else {
            std::reverse(strip, strip + length);
            // Reversing restores a, b, x but moves it to position length - forwardLength. If that
            // is odd, doubling the first vertex shifts it to an even one: lengths 6 and 5 give
            // position 1, then 2.
            if (((length - attempt.forwardLength) & 1) != 0) {
                std::copy_backward(strip, strip + length, strip + length + 1);
                ++length;
            }
        }
    }
    m_StripIndices.Add(strip, length);
    m_StripLengths.Add(length);
}

void StripBuilder::JoinStrips()
{
    const size_t stripCount = m_StripLengths.Size();
    const uint32_t* lengths = m_StripLengths.Collapse();
    const uint32_t* indices = m_StripIndices.Collapse();
    uint32_t total = 0;
    for (size_t s = 0; s < stripCount; ++s) {
        const uint32_t* strip = indices;
        uint32_t length = lengths[s];
        // Advances by the stored length, before the trimming below can shorten it.
        indices += length;
        if (s > 0) {
            m_Joined.Add(m_Joined.Back());
            m_Joined.Add(strip[0]);
            total += 2;
            // A strip must start at an even position. After a strip of 5, the two linking vertices
            // make 7, so either a doubled first vertex is dropped or the first vertex is repeated
            // to make 8.
            if ((total & 1) != 0) {
                if (strip[1] == strip[0]) {
                    ++strip;
                    --length;
                } else {
                    m_Joined.Add(strip[0]);
                    ++total;
                }
            }
        }
        m_Joined.Add(strip, length);
        total += length;
    }
    m_JoinedLength = total;
    // Taken after the last Add, so that the pointer covers the whole joined strip.
    m_JoinedIndices = m_Joined.Collapse();
}
