/*
 * Supplies the parts of the list helpers that need no template: the default random draw and the
 * null checks.
 */
#include "Scripts/FrontEnd/CollectionExtensions.h"

#include <chrono>
#include <memory>
#include <random>

#include "ScriptRuntime/ScriptException.h"

namespace FrontEnd {

CollectionExtensions::Draw CollectionExtensions::ClockSeededDraw()
{
    const auto seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Shared because copying a std::function copies its target: all copies of the draw then
    // advance one generator.
    auto generator = std::make_shared<std::mt19937>(seed);
    // Both bounds are inclusive, so n = 5 gives 0 to 4; n must be at least 1.
    return [generator](int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(*generator); };
}

void CollectionExtensions::RequireNotNull(const void* value)
{
    if (value == nullptr)
        RaiseScriptException(nullptr);
}

OrvaneEngine::GameObject* CollectionExtensions::RequireObject(OrvaneEngine::GameObject* go)
{
    if (!OrvaneEngine::Object::op_Implicit(go))
        RaiseScriptException(nullptr);
    return go;
}

}  // namespace FrontEnd
