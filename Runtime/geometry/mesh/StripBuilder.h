#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/geometry/mesh/ChunkedIntArray.h"

class TriangleAdjacency;

// Covers the faces of a TriangleAdjacency with strips and joins them into one
// strip. Each strip grows from the unstripped face with the fewest neighbours,
// from whichever of its three edges gives the longest strip; the joins repeat
// vertices so that every strip's first triangle lands on an even position and
// keeps its winding.
class StripBuilder {
public:
    explicit StripBuilder(const TriangleAdjacency& adjacency);

    // Builds the strips and joins them. True when one strip resulted.
    bool Build();

    // After Build: the number of strips (1), their lengths and their indices.
    uint32_t GetStripCount() const { return m_JoinedLength > 0 ? 1u : 0u; }
    const uint32_t* GetStripLengths() const { return &m_JoinedLength; }
    const uint32_t* GetStripIndices() const { return m_JoinedIndices; }

private:
    // One attempt's strip and the faces it covers, in strip order.
    struct Attempt {
        std::unique_ptr<uint32_t[]> strip;
        std::unique_ptr<uint32_t[]> faces;
        uint32_t forwardLength = 0;
        uint32_t length = 0;
    };

    // Grows the longest of three strips from face f, tags its faces, fixes its
    // winding and appends it. Returns the number of faces it covers.
    uint32_t GrowBestStrip(uint32_t f);
    // Grows one strip from face f over the start edge (a, b) in both directions.
    void GrowFromEdge(uint32_t f, uint32_t a, uint32_t b, Attempt& attempt);
    // Follows neighbours from face f across edge (a, b), writing vertices to
    // strip and faces to faces; returns the vertices written, the first two
    // included.
    uint32_t FollowStrip(uint32_t f, uint32_t a, uint32_t b, int parity, uint32_t* strip, uint32_t* faces);
    // Fixes the winding of the kept strip and appends it to the strip lists.
    void AppendStrip(Attempt& attempt);
    void JoinStrips();

    bool IsTaggedInAttempt(uint32_t face) const { return m_Tags[face] != 0 || m_AttemptMarks[face] == m_AttemptId; }

    const TriangleAdjacency& m_Adjacency;
    ChunkedIntArray m_StripLengths;
    ChunkedIntArray m_StripIndices;
    // 1 once a face is in a strip.
    std::vector<uint8_t> m_Tags;
    // The attempt that last took each face: an attempt sees its own faces and
    // the stripped ones as taken without copying the tags.
    std::vector<uint32_t> m_AttemptMarks;
    uint32_t m_AttemptId = 0;
    Attempt m_Attempts[3];
    ChunkedIntArray m_Joined;
    uint32_t m_JoinedLength = 0;
    const uint32_t* m_JoinedIndices = nullptr;
};
