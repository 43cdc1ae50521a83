#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/NxMath.h"

class NxShape;

// Flags word of a shape pair in a contact stream: the low 16 bits count its
// patches; the two high bits mark a shape that was released.
enum NxShapePairStreamFlag : uint32_t {
    NxShapePairPatchCountMask = 0xFFFF,
    NxShapePairDeletedShape0 = 0x80000,
    NxShapePairDeletedShape1 = 0x100000,
};

// Reads a contact stream, a run of 32-bit words: the shape pair count; per
// shape pair its two shapes (two words each) and its flags word; per patch its
// normal (3 floats) and point count; per point its position (3 floats) and
// separation (negative when the shapes overlap). goNext* steps past whatever
// the caller did not read.
class NxContactStreamIterator {
public:
    explicit NxContactStreamIterator(const uint32_t* stream);

    bool goNextPair();
    bool goNextPatch();
    bool goNextPoint();

    NxShape* getShape(int index) const { return m_Shapes[index]; }
    uint32_t getShapeFlags() const { return m_ShapeFlags; }
    uint32_t getNumPatches() const { return m_ShapeFlags & NxShapePairPatchCountMask; }
    const NxVec3& getPatchNormal() const { return m_Normal; }
    uint32_t getNumPoints() const { return m_PointCount; }
    const NxVec3& getPoint() const { return m_Point; }
    float getSeparation() const { return m_Separation; }

private:
    const uint32_t* m_Cursor;
    uint32_t m_PairsLeft = 0;
    uint32_t m_PatchesLeft = 0;
    uint32_t m_PointsLeft = 0;
    NxShape* m_Shapes[2] = {nullptr, nullptr};
    uint32_t m_ShapeFlags = 0;
    NxVec3 m_Normal;
    uint32_t m_PointCount = 0;
    NxVec3 m_Point;
    float m_Separation = 0.0f;
};

// Builds a contact stream in a buffer that keeps its memory between uses.
class NxContactStreamWriter {
public:
    void begin();
    void beginShapePair(const NxShape* shape0, const NxShape* shape1, uint32_t deletedFlags);
    void beginPatch(const NxVec3& normal);
    void addPoint(const NxVec3& position, float separation);
    const uint32_t* data() const { return m_Words.data(); }
    // Nothing but the pair count written since begin.
    bool empty() const { return m_Words.size() <= 1; }

private:
    void pushFloat(float value);
    void pushPointer(const void* pointer);

    std::vector<uint32_t> m_Words;
    size_t m_PairFlags = 0;   // word of the open shape pair's flags
    size_t m_PatchCount = 0;  // word of the open patch's point count
};
