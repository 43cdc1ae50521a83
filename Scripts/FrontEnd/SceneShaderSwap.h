#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Shader.h"

namespace FrontEnd {

// One replacement: materials on `from` get a clone on `to`.
class ShaderSwapPair : public System::Object {
public:
    OrvaneEngine::Shader* from = nullptr;
    OrvaneEngine::Shader* to = nullptr;
};

class ShaderSwapList : public System::Object {
public:
    Array<ShaderSwapPair*>* pairs = Array<ShaderSwapPair*>::New(0);
};

// As it starts, gives every renderer of the scene (on active objects) a
// clone of each material whose shader a pair names, on the pair's
// replacement shader. A material shared by several renderers is cloned once
// and all of them get that clone. Logs what it replaced.
class SceneShaderSwap : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kRendererCountText = " renderers in the scene";
    static constexpr const char* kSlotLead = "Shader swap: ";
    static constexpr const char* kSlotIndex = " slot ";
    static constexpr const char* kSlotClone = " -> ";
    static constexpr const char* kReplacedText = " material slots replaced";
    static constexpr const char* kClonesText = " materials cloned";
    static constexpr const char* kShaderSeparator = " / ";
    static constexpr const char* kCloneArrow = " => ";
    static constexpr const char* kCloneEnd = ".";

    ShaderSwapList* swaps = nullptr;

    void Start();
};

}  // namespace FrontEnd
