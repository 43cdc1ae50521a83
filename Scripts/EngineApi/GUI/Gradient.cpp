#include "Scripts/EngineApi/GUI/Gradient.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

Gradient::Gradient() { Init(); }

void Gradient::Finalize()
{
    try
    {
        Cleanup();
    }
    catch (const ScriptException&)
    {
    }
}

void Gradient::Init()
{
    static ScriptCallable<void(Gradient*)> call("OrvaneEngine.Gradient::Init()");
    call(this);
}

void Gradient::Cleanup()
{
    static ScriptCallable<void(Gradient*)> call("OrvaneEngine.Gradient::Cleanup()");
    call(this);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Gradient, System::Object, PRIVATE_FIELD(m_Ptr));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::GradientColorKey, FIELD(color), FIELD(time));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::GradientAlphaKey, FIELD(alpha), FIELD(time));
