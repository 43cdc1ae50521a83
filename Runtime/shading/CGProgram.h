#pragma once

#include "Runtime/scripthost/TextAsset.h"

// A text asset kept for old shader sources (ClassID 109, base TextAsset);
// nothing else in the engine reads it. It serializes exactly as a text asset
// ("m_Name", "m_Script", "m_PathName"). Its declared name is an empty string
// that nothing assigns.
class CGProgram : public TextAsset {
public:
    static constexpr const char* kTypeName = "CGProgram";

    CGProgram(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    const CoreString& GetScriptClassName() const override { return m_DeclaredName; }

private:
    CoreString m_DeclaredName;
};

// Register callback: ("CGProgram", 109, base TextAsset).
void DeclareCGProgramClass();
