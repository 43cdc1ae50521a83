#include "Platform/PhysicsKit/NxContactStreamIterator.h"

#include <cstring>

namespace {

float ReadFloat(const uint32_t*& cursor)
{
    float value;
    std::memcpy(&value, cursor++, sizeof value);
    return value;
}

NxVec3 ReadVec3(const uint32_t*& cursor)
{
    const float x = ReadFloat(cursor);
    const float y = ReadFloat(cursor);
    return {x, y, ReadFloat(cursor)};
}

NxShape* ReadPointer(const uint32_t*& cursor)
{
    NxShape* pointer;
    std::memcpy(&pointer, cursor, sizeof pointer);
    cursor += 2;
    return pointer;
}

constexpr uint32_t kWordsPerPoint = 4;

}  // namespace

static_assert(sizeof(void*) == 8, "a shape takes two words of the stream");

NxContactStreamIterator::NxContactStreamIterator(const uint32_t* stream) : m_Cursor(stream)
{
    if (m_Cursor != nullptr)
        m_PairsLeft = *m_Cursor++;
}

bool NxContactStreamIterator::goNextPair()
{
    while (goNextPatch()) {
    }
    if (m_PairsLeft == 0)
        return false;
    --m_PairsLeft;
    m_Shapes[0] = ReadPointer(m_Cursor);
    m_Shapes[1] = ReadPointer(m_Cursor);
    m_ShapeFlags = *m_Cursor++;
    m_PatchesLeft = getNumPatches();
    return true;
}

bool NxContactStreamIterator::goNextPatch()
{
    m_Cursor += m_PointsLeft * kWordsPerPoint;
    m_PointsLeft = 0;
    if (m_PatchesLeft == 0)
        return false;
    --m_PatchesLeft;
    m_Normal = ReadVec3(m_Cursor);
    m_PointCount = m_PointsLeft = *m_Cursor++;
    return true;
}

bool NxContactStreamIterator::goNextPoint()
{
    if (m_PointsLeft == 0)
        return false;
    --m_PointsLeft;
    m_Point = ReadVec3(m_Cursor);
    m_Separation = ReadFloat(m_Cursor);
    return true;
}

// ---- writing ----------------------------------------------------------------

void NxContactStreamWriter::begin()
{
    m_Words.assign(1, 0u);
}

void NxContactStreamWriter::beginShapePair(const NxShape* shape0, const NxShape* shape1, uint32_t deletedFlags)
{
    ++m_Words[0];
    pushPointer(shape0);
    pushPointer(shape1);
    m_PairFlags = m_Words.size();
    m_Words.push_back(deletedFlags);
}

void NxContactStreamWriter::beginPatch(const NxVec3& normal)
{
    ++m_Words[m_PairFlags];
    pushFloat(normal.x);
    pushFloat(normal.y);
    pushFloat(normal.z);
    m_PatchCount = m_Words.size();
    m_Words.push_back(0u);
}

void NxContactStreamWriter::addPoint(const NxVec3& position, float separation)
{
    ++m_Words[m_PatchCount];
    pushFloat(position.x);
    pushFloat(position.y);
    pushFloat(position.z);
    pushFloat(separation);
}

void NxContactStreamWriter::pushFloat(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    m_Words.push_back(word);
}

void NxContactStreamWriter::pushPointer(const void* pointer)
{
    uint32_t words[2];
    std::memcpy(words, &pointer, sizeof pointer);
    m_Words.push_back(words[0]);
    m_Words.push_back(words[1]);
}
