/*
 * Assembles shader source with the requested number of empty passes, sets it on a newly registered
 * Shader object and returns a material over it.
 */
#include "shading/EmptyPassesMaterial.h"

#include <string>

#include "Runtime/core/objects/Object.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"

Material* EmptyPassesMaterial(const char* shaderName, int passes, const char* properties)
{
    std::string text = std::string("Shader \"") + shaderName + "\" { ";
    if (*properties != '\0')
        text += std::string(properties) + " ";
    text += "SubShader { ";
    for (int i = 0; i < passes; ++i)
        text += "Pass { } ";
    text += "} }";
    auto* shader = static_cast<Shader*>(
        Object::CreateByClassID(ClassIDs::Shader, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    // For "S", 2 and "" the text is: Shader "S" { SubShader { Pass { } Pass { } } }.
    shader->SetScriptText(text.c_str());
    return Material::NewFromShader(shader, 0);
}
