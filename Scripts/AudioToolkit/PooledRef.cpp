/*
 * Builds the error text for PooledRef::Set outside the template, so that its instantiations share
 * one copy; a missing game object is named "null".
 */
#include "Scripts/AudioToolkit/PooledRef.h"

#include <string>

namespace AudioToolkit {

void LogNonPoolableReference(OrvaneEngine::Component* component)
{
    OrvaneEngine::GameObject* go = component->get_gameObject();
    const std::string name = go != nullptr ? ScriptString::ToUtf8(go->get_name()) : std::string("null");
    OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(
        ("Pooled reference to a component of \"" + name + "\", which has no PoolableObject").c_str()));
}

}  // namespace AudioToolkit
