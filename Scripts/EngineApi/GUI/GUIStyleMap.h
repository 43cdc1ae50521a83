#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"

namespace OrvaneEngine {

// A skin's styles by name, names compared ordinally ignoring case. A script
// object so that the collector sees the styles it holds. Entries keep the
// order in which their names were first entered; setting a name again
// replaces the style in place. Open addressing over a power-of-two table.
class GUIStyleMap : public ScriptObject {
public:
    // The names as first entered and their styles, in entry order.
    Array<ScriptString*>* m_Names;
    Array<GUIStyle*>* m_Styles;
    // The folded hash of each entry's name.
    Array<uint32_t>* m_Hashes;
    // Entry index + 1 per table slot; 0 is free.
    Array<int32_t>* m_Table;
    int32_t m_Count;

    // An empty map with room for `capacity` names before it grows.
    static GUIStyleMap* New(int32_t capacity);

    // Enters the style under the name, replacing the style of an equal name.
    // A null name is ignored.
    void Set(ScriptString* name, GUIStyle* style);
    // The style of an equal name, or null (also for a null name).
    GUIStyle* Find(ScriptString* name) const;
    int32_t get_Count() const { return m_Count; }
    GUIStyle* StyleAt(int32_t index) const;

    // The hash of the name with its case folded.
    static uint32_t FoldedHash(const ScriptString* name);
    // Equal ignoring case, unit by unit.
    static bool EqualIgnoringCase(const ScriptString* a, const ScriptString* b);

private:
    int32_t FindEntry(const ScriptString* name, uint32_t hash) const;
    void Grow();
    void Insert(int32_t entry);
};

}  // namespace OrvaneEngine
