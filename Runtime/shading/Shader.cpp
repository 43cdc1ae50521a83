#include "Runtime/shading/Shader.h"

#include "Runtime/devices/GfxDevice.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/ShaderBuild.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"

Shader::Shader(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}

Shader::~Shader() = default;

ClassID Shader::GetClassID() const
{
    return ClassIDs::Shader;
}

bool Shader::Compile()
{
    m_Building = true;
    m_CompileAttempted = true;
    m_Compiled.reset();
    const GfxDevice* device = CurrentGfxDevice();
    const int renderer = static_cast<int>(device != nullptr ? device->GetRenderer() : GfxRenderer::None);
    const CoreString& text = GetScriptText();
    m_Compiled.reset(Tintscript::BuildCompiledShader(text.data(), text.size(), m_Dependencies, false, nullptr,
                                                      m_Errors, renderer, this));
    if (m_Compiled != nullptr)
        m_Compiled->SelectSubShaders();
    m_Building = false;
    return m_Compiled != nullptr;
}

Shader* Shader::FindForCompile(const char* name, std::vector<InstanceID>& dependencies, bool useDependencyList)
{
    LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    if (useDependencyList)
        ids.assign(dependencies.begin(), dependencies.end());
    else
        Object::FindInstanceIDsOfClass(ClassIDs::Shader, &ids, true);
    const CoreString wanted = name != nullptr ? name : "";
    const CoreString savedName = CurrentShaderName();
    Shader* found = nullptr;
    for (InstanceID id : ids) {
        auto* shader = dynamic_cast<Shader*>(Object::FindInstanceID(id));
        if (shader == nullptr)
            continue;
        if (shader->m_Building) {
            if (shader->m_DeclaredName == wanted)
                break;  // a shader whose build encloses this lookup
            continue;
        }
        if (!shader->m_CompileAttempted)
            shader->Compile();
        if (shader->m_Compiled != nullptr && shader->m_DeclaredName == wanted) {
            found = shader;
            break;
        }
    }
    CurrentShaderName() = savedName;
    if (found != nullptr && !useDependencyList)
        dependencies.push_back(found->GetInstanceID());
    return found;
}

void DeclareShaderClass()
{
    Object::DeclareBaseClass(ClassIDs::TextAsset);
    Object::AddClassRecord(ClassIDs::Shader, ClassIDs::TextAsset, "Shader", sizeof(Shader), &ProduceObject<Shader>,
                           false);
}
