#pragma once

#include <memory>
#include <vector>

#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/scripthost/TextAsset.h"
#include "Runtime/shading/ShaderErrors.h"

namespace Tintscript {
class CompiledShader;
}

// A shader asset (ClassID 48, base TextAsset): its source is the text asset's
// text, built on demand into its compiled form for the current device.
class Shader : public TextAsset {
public:
    static constexpr const char* kTypeName = "Shader";

    Shader(MemoryLabel label, ObjectCreationMode mode);
    ~Shader() override;

    ClassID GetClassID() const override;

    // Builds the compiled form from the text for the current device,
    // replacing the old one and choosing its sub-shaders; false when nothing
    // was built (the errors tell why).
    bool Compile();
    // The compiled form; null before a successful Compile.
    Tintscript::CompiledShader* GetCompiledShader() const { return m_Compiled.get(); }
    // The name the text declares, known once it parsed.
    const CoreString& GetDeclaredName() const { return m_DeclaredName; }
    void SetDeclaredName(const CoreString& name) { m_DeclaredName = name; }
    ShaderErrors& GetErrors() { return m_Errors; }
    // Instance ids of the shaders the build found by name.
    const std::vector<InstanceID>& GetDependencies() const { return m_Dependencies; }
    bool IsBuilding() const { return m_Building; }

    // The shader a build names (fallbacks and UsePass): from the dependency
    // list when useDependencyList is set, else among the live shaders (each
    // found one is appended to the list); compiled first when it has not
    // been. A shader whose build is under way answers null, which ends
    // fallback and UsePass loops. Keeps the current shader name.
    static Shader* FindForCompile(const char* name, std::vector<InstanceID>& dependencies, bool useDependencyList);

private:
    std::unique_ptr<Tintscript::CompiledShader> m_Compiled;
    CoreString m_DeclaredName;
    ShaderErrors m_Errors;
    std::vector<InstanceID> m_Dependencies;
    bool m_Building = false;
    bool m_CompileAttempted = false;
};

// Register callback: ("Shader", 48, base TextAsset).
void DeclareShaderClass();
