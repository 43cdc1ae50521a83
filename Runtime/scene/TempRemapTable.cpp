#include "Runtime/scene/TempRemapTable.h"

#include <algorithm>

TempRemapTable::TempRemapTable() : m_Pairs(LabelAllocator<Pair>(MemoryLabel::TempAlloc)) {}

void TempRemapTable::Reserve(size_t count)
{
    m_Pairs.reserve(count);
}

TempRemapTable::const_iterator TempRemapTable::LowerBound(InstanceID source) const
{
    return std::lower_bound(m_Pairs.begin(), m_Pairs.end(), source,
                            [](const Pair& pair, InstanceID key) { return pair.first < key; });
}

bool TempRemapTable::Insert(InstanceID source, InstanceID clone)
{
    auto position = LowerBound(source);
    if (position != m_Pairs.end() && position->first == source)
        return false;
    if (m_Pairs.size() == m_Pairs.capacity()) {
        const auto index = position - m_Pairs.begin();
        m_Pairs.reserve(m_Pairs.empty() ? 1 : m_Pairs.capacity() * 2);
        position = m_Pairs.begin() + index;
    }
    m_Pairs.insert(position, Pair(source, clone));
    return true;
}

InstanceID TempRemapTable::FindClone(InstanceID source) const
{
    const auto position = LowerBound(source);
    return position != m_Pairs.end() && position->first == source ? position->second : 0;
}
