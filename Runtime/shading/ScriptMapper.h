#pragma once

#include <map>
#include <utility>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"

class Shader;

// The project's shader name map (ClassID 94, manager slot 4): every lookup of
// a shader by name goes through it. Read from the main data file with the
// other global managers; the name index is rebuilt from the table after each
// read and is otherwise left as built.
//
// Serialized after the GlobalGameManager part: "m_Shaders" (a
// "NameToObjectMap") holding "m_ObjectToName", a "map" of "pair"s: the
// "PPtr<Shader>", then the name as a string aligned to 4. The map is ordered
// by the shader's instance id and lists each shader once (reading keeps the
// first name of a repeated shader). The reference transfer visits every
// shader. Main thread only.
class ScriptMapper : public GlobalGameManager {
public:
    struct ByInstanceID {
        bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const
        {
            return a.GetInstanceID() < b.GetInstanceID();
        }
    };
    // Byte-wise over the common length (as unsigned bytes), the shorter name
    // first when that part is equal; case-sensitive.
    struct NameLess {
        bool operator()(const CoreString& a, const CoreString& b) const;
    };
    using ShaderToName = std::map<PPtr<Shader>, CoreString, ByInstanceID,
                                  LabelAllocator<std::pair<const PPtr<Shader>, CoreString>>>;
    using NameIndex = std::multimap<CoreString, PPtr<Shader>, NameLess,
                                    LabelAllocator<std::pair<const CoreString, PPtr<Shader>>>>;

    // Both maps empty.
    ScriptMapper(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // The unused-asset scan does not follow the map's references.
    bool SkipInGarbageScan() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    // Rebuilds the name index from the table read.
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // The shader listed under the name; when none, the shader listed under
    // the current name the legacy name table gives for it; null otherwise
    // (no message). Among several shaders of one name, the last one that is
    // not a built-in object (hide flags holding 1, 4 and 8) wins, else the
    // first; entries that no longer load are skipped.
    Shader* FindShader(const CoreString& name) const;

    // Lists the shader under the name unless it is listed already (the data
    // builder writes the table with it; the running program never changes
    // it). False when already listed or null.
    bool AddShader(const Shader* shader, const CoreString& name);

    const ShaderToName& GetShaders() const { return m_ObjectToName; }

private:
    // One name looked up in the index.
    Shader* FindInIndex(const CoreString& name) const;
    void RebuildNameIndex();

    ShaderToName m_ObjectToName;
    NameIndex m_NameIndex;
};

// The manager of slot 4, or null.
ScriptMapper* CurrentScriptMapper();

// The current name of a shader that was renamed (" Diffuse" -> "Diffuse"),
// compared exactly with case; null for a name the table does not list.
const char* GetUpgradedShaderName(const char* name);

// Register callback: ("ScriptMapper", 94, base GlobalGameManager).
void DeclareScriptMapperClass();
