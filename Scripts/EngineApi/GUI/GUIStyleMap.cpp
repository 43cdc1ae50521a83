/*
 * Looks up styles by name, ignoring the case of ASCII and Latin-1 letters. Names, styles and
 * hashes lie in parallel arrays in entry order, and a separate table leads from a hash to an entry
 * index. Set and Find both hash the name and probe through FindEntry; Set appends when nothing
 * matches and calls Grow when the arrays are full. Hash and comparison have to stay in step: names
 * that compare equal must hash equal, or a lookup would miss them.
 */
#include "Scripts/EngineApi/GUI/GUIStyleMap.h"

#include <cstring>

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

namespace {

constexpr int32_t kMinimumTableSize = 8;

// The upper-case form of a UTF-16 unit for ASCII and Latin-1 letters; other
// units compare as they are. Each pair differs in bit 0x20 alone, which the
// hash leaves out.
char16_t FoldCase(char16_t unit)
{
    if (unit >= u'a' && unit <= u'z')
        return static_cast<char16_t>(unit - (u'a' - u'A'));
    // 0xF7 is the division sign and 0xD7 the multiplication sign, so they are no letter pair; 0xFF
    // is left out because its capital lies outside Latin-1. Thus 0xE9 becomes 0xC9, while 0xF7
    // stays.
    if (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7)
        return static_cast<char16_t>(unit - 0x20);
    return unit;
}

// Four units at a time, without the case bit of each.
constexpr uint64_t kWithoutCaseBits = ~0x0020002000200020ull;
constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

uint64_t Mix(uint64_t hash, uint64_t word)
{
    hash = (hash ^ (word & kWithoutCaseBits)) * kMultiplier;
    // Brings the high half down, as the result is later cut to its low 32 bits and slots use the
    // lowest of those.
    return hash ^ (hash >> 32);
}

// A table at most half full for `count` entries.
int32_t TableSizeFor(int32_t count)
{
    // Doubling from 8 keeps the size a power of two, which the slot masks rely on: 4 entries give
    // 8 slots, 5 give 16.
    int32_t size = kMinimumTableSize;
    while (size < count * 2)
        size *= 2;
    return size;
}

}  // namespace

GUIStyleMap* GUIStyleMap::New(int32_t capacity)
{
    // At least 1, since Grow doubles the capacity and 0 would stay 0.
    capacity = capacity < 1 ? 1 : capacity;
    GUIStyleMap* map = NewScriptObject<GUIStyleMap>();
    map->m_Names = Array<ScriptString*>::New(capacity);
    map->m_Styles = Array<GUIStyle*>::New(capacity);
    map->m_Hashes = Array<uint32_t>::New(capacity);
    map->m_Table = Array<int32_t>::New(TableSizeFor(capacity));
    map->m_Count = 0;
    return map;
}

uint32_t GUIStyleMap::FoldedHash(const ScriptString* name)
{
    // The length and the first and last four units: style names are short
    // and differ at their ends, and a lookup hashes in constant time.
    const char16_t* units = name->Chars();
    const size_t count = static_cast<size_t>(name->Length());
    // A name under four units puts the same units, padded with zeros, in both words. From four
    // units on the two may overlap: "button" gives "butt" and "tton".
    const size_t edge = count < 4 ? count : 4;
    uint64_t first = 0;
    uint64_t last = 0;
    std::memcpy(&first, units, edge * sizeof(char16_t));
    std::memcpy(&last, units + (count - edge), edge * sizeof(char16_t));
    return static_cast<uint32_t>(Mix(Mix(kMultiplier ^ count, first), last));
}

bool GUIStyleMap::EqualIgnoringCase(const ScriptString* a, const ScriptString* b)
{
    if (a == b)
        return true;
    const std::u16string_view left = a->View();
    const std::u16string_view right = b->View();
    if (left.size() != right.size())
        return false;
    if (std::memcmp(left.data(), right.data(), left.size() * sizeof(char16_t)) == 0)
        return true;
    for (size_t i = 0; i < left.size(); ++i)
        if (left[i] != right[i] && FoldCase(left[i]) != FoldCase(right[i]))
            return false;
    return true;
}

int32_t GUIStyleMap::FindEntry(const ScriptString* name, uint32_t hash) const
{
    const uint32_t mask = static_cast<uint32_t>(m_Table->Count() - 1);
    // The loop has no bound of its own and relies on a free slot, which a half-empty table
    // provides. With 16 slots, a search starting at 15 goes on at 0.
    for (uint32_t slot = hash & mask;; slot = (slot + 1) & mask)
    {
        const int32_t entry = (*m_Table)[slot] - 1;
        if (entry < 0)
            return -1;
        if ((*m_Hashes)[entry] == hash && EqualIgnoringCase((*m_Names)[entry], name))
            return entry;
    }
}

void GUIStyleMap::Insert(int32_t entry)
{
    const uint32_t mask = static_cast<uint32_t>(m_Table->Count() - 1);
    uint32_t slot = (*m_Hashes)[entry] & mask;
    while ((*m_Table)[slot] != 0)
        slot = (slot + 1) & mask;
    (*m_Table)[slot] = entry + 1;
}

void GUIStyleMap::Grow()
{
    const int32_t capacity = m_Names->Count() * 2;
    Array<ScriptString*>* names = Array<ScriptString*>::New(capacity);
    Array<GUIStyle*>* styles = Array<GUIStyle*>::New(capacity);
    Array<uint32_t>* hashes = Array<uint32_t>::New(capacity);
    for (int32_t i = 0; i < m_Count; ++i)
    {
        (*names)[i] = (*m_Names)[i];
        (*styles)[i] = (*m_Styles)[i];
        (*hashes)[i] = (*m_Hashes)[i];
    }
    m_Names = names;
    m_Styles = styles;
    m_Hashes = hashes;
    m_Table = Array<int32_t>::New(TableSizeFor(capacity));
    // A slot depends on the table size, so each entry is placed anew, from its stored hash without
    // hashing the name again.
    for (int32_t i = 0; i < m_Count; ++i)
        Insert(i);
}

void GUIStyleMap::Set(ScriptString* name, GUIStyle* style)
{
    if (name == nullptr)
        return;
    const uint32_t hash = FoldedHash(name);
    // Entering "Button" and then "BUTTON" leaves one entry, with the first spelling and the second
    // style.
    const int32_t existing = FindEntry(name, hash);
    if (existing >= 0)
    {
        (*m_Styles)[existing] = style;
        return;
    }
    // Grow runs before m_Count is raised, because it copies and reinserts the entries below
    // m_Count and must not take in an unfilled one.
    if (m_Count == m_Names->Count())
        Grow();
    const int32_t entry = m_Count++;
    (*m_Names)[entry] = name;
    (*m_Styles)[entry] = style;
    (*m_Hashes)[entry] = hash;
    // Comes last, as Insert reads the stored hash; it does not look for duplicates, which
    // FindEntry has ruled out above.
    Insert(entry);
}

GUIStyle* GUIStyleMap::Find(ScriptString* name) const
{
    if (name == nullptr)
        return nullptr;
    const int32_t entry = FindEntry(name, FoldedHash(name));
    return entry < 0 ? nullptr : (*m_Styles)[entry];
}

// The index is not compared with m_Count, and the array can be longer than that, so callers stay
// below get_Count().
GUIStyle* GUIStyleMap::StyleAt(int32_t index) const { return (*m_Styles)[index]; }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIStyleMap, System::Object, PRIVATE_FIELD(m_Names), PRIVATE_FIELD(m_Styles),
                    PRIVATE_FIELD(m_Hashes), PRIVATE_FIELD(m_Table), PRIVATE_FIELD(m_Count));
