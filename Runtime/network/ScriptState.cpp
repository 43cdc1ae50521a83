/*
 * Lets a script read or write its network state through a packer that the caller owns. The
 * script's callback is looked up, a new script stream object is pointed at the packer, the
 * callback is invoked, and the link is then cut. The stream object can outlive the call, but its
 * packer pointer is set only while the callback runs.
 */
#include "Runtime/network/ScriptState.h"

#include "Runtime/network/NetworkMessageInfo.h"
#include "Runtime/network/StatePacker.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptObject.h"

namespace {

// The script stream's packer field, the first after the object header.
void*& BoundPacker(ScriptObject& stream)
{
    // The field is reached by its raw offset, so the script class must keep the packer pointer
    // first; a field placed before it would be overwritten instead.
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(&stream) + kScriptObjectHeaderSize);
}

}  // namespace

bool SerializeScriptState(ScriptBehaviour& behaviour, StatePacker& packer, const NetworkMessageInfo& info)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    ScriptObject* instance = behaviour.GetScriptObject();
    ScriptAssetCache* cache = behaviour.GetScriptCache();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || instance == nullptr || cache == nullptr)
        return false;
    ScriptMethod* method = cache->GetMethod(ScriptAssetCache::kOnSerializeNetworkView);
    const CommonScriptClasses* common = FindCommonScriptClasses();
    if (method == nullptr || common == nullptr || common->bitStream == nullptr)
        return false;
    ScriptObject* stream = ScriptApi::NewObject(common->bitStream);
    if (stream == nullptr)
        return false;
    NetworkMessageInfo messageInfo = info;
    void* arguments[] = {stream, &messageInfo};
    // Bound only after the last early return, so every path that sets the pointer also reaches the
    // line that clears it.
    BoundPacker(*stream) = &packer;
    ScriptObject* exception = nullptr;
    ScriptApi::RuntimeInvoke(method, instance, arguments, &exception);
    // A stream the script kept raises from here on.
    BoundPacker(*stream) = nullptr;
    if (exception != nullptr)
        LogScriptException(exception, behaviour.GetInstanceID());
    return true;
}
