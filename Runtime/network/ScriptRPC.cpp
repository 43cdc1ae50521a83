#include "Runtime/network/ScriptRPC.h"

#include <optional>
#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/network/ChunkedScratchAllocator.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkMessageInfo.h"
#include "Runtime/network/NetworkView.h"
#include "Runtime/network/NetworkViewID.h"
#include "Runtime/network/StatePacker.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/CallRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptType.h"

namespace {

constexpr size_t kArgumentChunkSize = 1024;

// The script form of a view id: level prefix, id, type.
struct ScriptViewID {
    uint32_t levelPrefix;
    uint32_t id;
    uint32_t type;
};

ScriptViewID ToScript(const NetworkViewID& viewID)
{
    return ScriptViewID{viewID.GetLevelPrefix(), viewID.GetIDNumber(), viewID.GetType()};
}

// The bytes an array element takes on the wire; 0 for an element type that cannot travel.
int ElementSize(const ScriptClass* element, const CommonScriptClasses& common)
{
    switch (element->Type()->Kind()) {
    case kTypeBoolean:
    case kTypeByte:
        return 1;
    case kTypeInt32:
    case kTypeSingle:
        return 4;
    default:
        break;
    }
    if (element == common.networkPlayer)
        return 4;
    if (element == common.networkViewID || element == common.vector3)
        return 12;
    if (element == common.quaternion)
        return 16;
    return 0;
}

// Decodes one call's arguments into storage from the scratch allocator.
class ArgumentReader {
public:
    ArgumentReader(Net::BitStream& stream, const CommonScriptClasses& common, ChunkedScratchAllocator& scratch)
        : m_Stream(stream), m_Packer(stream, true), m_Common(common), m_Scratch(scratch)
    {
    }

    bool IsOk() const { return m_Ok && m_Packer.IsOk(); }

    // The table entry for a parameter of the type; null (and not ok) when it cannot be read.
    void* Read(const ScriptType& type, const NetworkMessageInfo& info)
    {
        switch (type.Kind()) {
        case kTypeBoolean:
            return Value<bool>([&](bool& value) { m_Packer.Serialize(value); });
        case kTypeInt32:
            return Value<int32_t>([&](int32_t& value) { m_Packer.Serialize(value); });
        case kTypeSingle:
            return Value<float>([&](float& value) { m_Packer.Serialize(value, 0.0f); });
        case kTypeString:
            return ReadString();
        case kTypeSZArray:
            return ReadArray(type.Class() != nullptr ? type.Class()->ElementClass() : nullptr);
        case kTypeValueType:
            return ReadValue(type.Class(), info);
        default:
            m_Ok = false;
            return nullptr;
        }
    }

private:
    template <class T, class ReadValue>
    void* Value(ReadValue read)
    {
        auto* value = static_cast<T*>(m_Scratch.Allocate(sizeof(T), alignof(T) > 4 ? alignof(T) : 4));
        if (value == nullptr) {
            m_Ok = false;
            return nullptr;
        }
        *value = T();
        read(*value);
        return value;
    }

    void* ReadValue(const ScriptClass* klass, const NetworkMessageInfo& info)
    {
        if (klass == nullptr) {
            m_Ok = false;
            return nullptr;
        }
        if (klass == m_Common.networkPlayer)
            return Value<int32_t>([&](int32_t& value) { m_Packer.Serialize(value); });
        if (klass == m_Common.networkViewID)
            return Value<ScriptViewID>([&](ScriptViewID& value) {
                NetworkViewID viewID;
                m_Packer.Serialize(viewID);
                value = ToScript(viewID);
            });
        if (klass == m_Common.vector3)
            return Value<Vector3f>([&](Vector3f& value) { m_Packer.Serialize(value, 0.0f); });
        if (klass == m_Common.quaternion)
            return Value<Quaternionf>([&](Quaternionf& value) { m_Packer.Serialize(value, 0.0f); });
        if (klass == m_Common.networkMessageInfo)
            return Value<NetworkMessageInfo>([&](NetworkMessageInfo& value) { value = info; });
        m_Ok = false;
        return nullptr;
    }

    void* ReadString()
    {
        std::string text;
        if (!m_Stream.ReadString(text)) {
            m_Ok = false;
            return nullptr;
        }
        return ScriptApi::NewStringUtf8Len(text.data(), static_cast<int>(text.size()));
    }

    // The count is checked against the bits that remain before anything is made.
    void* ReadArray(ScriptClass* element)
    {
        uint32_t count = 0;
        if (element == nullptr || !m_Stream.ReadU32(count) || static_cast<int32_t>(count) < 0) {
            m_Ok = false;
            return nullptr;
        }
        if (element->Type()->Kind() == kTypeString)
            return ReadStringArray(element, count);
        const int size = ElementSize(element, m_Common);
        if (size == 0 || static_cast<uint64_t>(count) * static_cast<uint64_t>(size) * 8u >
                             m_Stream.GetNumberOfUnreadBits()) {
            m_Ok = false;
            return nullptr;
        }
        ScriptArray* array = ScriptApi::NewArray(element, size, static_cast<intptr_t>(count));
        if (array == nullptr || !m_Stream.ReadBytes(array->Data(), static_cast<size_t>(count) * size)) {
            m_Ok = false;
            return nullptr;
        }
        return array;
    }

    void* ReadStringArray(ScriptClass* element, uint32_t count)
    {
        // Every string takes at least its 16-bit length.
        if (static_cast<uint64_t>(count) * 16u > m_Stream.GetNumberOfUnreadBits()) {
            m_Ok = false;
            return nullptr;
        }
        ScriptArray* array = ScriptApi::NewArray(element, sizeof(ScriptObject*), static_cast<intptr_t>(count));
        if (array == nullptr) {
            m_Ok = false;
            return nullptr;
        }
        auto** strings = reinterpret_cast<ScriptObject**>(array->Data());
        for (uint32_t i = 0; i < count; ++i) {
            strings[i] = static_cast<ScriptObject*>(ReadString());
            if (!m_Ok)
                return nullptr;
        }
        return array;
    }

    Net::BitStream& m_Stream;
    StatePacker m_Packer;
    const CommonScriptClasses& m_Common;
    ChunkedScratchAllocator& m_Scratch;
    bool m_Ok = true;
};

// The call's data as a stream of exactly its bits.
Net::BitStream CallStream(const Net::CallParameters& call)
{
    Net::BitStream stream;
    if (call.numberOfBitsOfData > 0)
        stream.WriteBits(call.input, call.numberOfBitsOfData, false);
    return stream;
}

void RelayToTarget(NetworkManager& manager, const char* name, Net::BitStream& stream, const NetworkViewID& viewID,
                   uint32_t mode, int32_t target)
{
    manager.LogFull("Relaying RPC '%s' to player %d", name, target);
    Net::BitStream relayed;
    viewID.Write(relayed);
    relayed.WriteBitsOf(mode, 3);
    relayed.Write0();
    std::vector<uint8_t> rest((stream.GetNumberOfUnreadBits() + 7) / 8);
    const uint32_t restBits = stream.GetNumberOfUnreadBits();
    if (restBits > 0 && stream.ReadBits(rest.data(), restBits, false))
        relayed.WriteBits(rest.data(), restBits, false);
    manager.PerformRPCRelaySpecificTarget(name, relayed, target);
}

}  // namespace

void RegisterScriptRPCName(const char* methodName)
{
    if (NetworkManager* manager = GetNetworkManagerIfExists())
        manager->RegisterRPC(methodName, &ReceiveScriptRPC);
}

void ReceiveScriptRPC(const Net::CallParameters& call)
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager == nullptr)
        return;
    const char* name = call.functionName;
    Net::BitStream stream = CallStream(call);
    NetworkViewID viewID;
    uint32_t mode = 0;
    if (!viewID.Read(stream) || !stream.ReadBitsOf(mode, 3)) {
        manager->LogError(0, "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", name,
                          viewID.ToString().c_str());
        return;
    }
    manager->LogFull("Received RPC '%s'- mode %d - sender %s", name, static_cast<int>(mode & 3),
                     call.sender.ToString().c_str());
    if ((mode & 3) == 3) {
        bool hasTarget = false;
        stream.ReadBool(hasTarget);
        if (hasTarget) {
            int32_t target = -1;
            if (stream.ReadI32(target))
                RelayToTarget(*manager, name, stream, viewID, mode, target);
            return;
        }
    }
    NetworkView* view = manager->ViewIDToNetworkView(viewID);
    if (view == nullptr) {
        manager->LogError(0, "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", name,
                          viewID.ToString().c_str());
        return;
    }
    if (!manager->IsReceiveGroupEnabled(call.sender, view->GetGroup())) {
        manager->LogInfo("RPC %s is ignored since the group of the network view is disabled.", name);
        return;
    }
    const uint64_t* timestamp = call.timestamp != 0 ? &call.timestamp : nullptr;
    manager->PerformRPCRelay(name, static_cast<int>(mode), viewID, static_cast<uint32_t>(view->GetGroup()), timestamp,
                             call.sender, stream);
    if (view->GetGameObjectPtr() != nullptr)
        InvokeRPCOnGameObject(view->GetGameObject(), name, stream, call.sender, viewID, call.timestamp, *view);
}

bool InvokeRPCOnGameObject(GameObject& gameObject, const char* name, Net::BitStream& stream,
                           const Net::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp,
                           NetworkView& view)
{
    const uint32_t arguments = stream.GetReadOffset();
    bool delivered = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || component->GetClassID() != ClassIDs::ScriptBehaviour)
            continue;
        auto& behaviour = static_cast<ScriptBehaviour&>(*component);
        ScriptMethod* method = nullptr;
        const int found = FindRPCMethod(behaviour, name, method, view);
        if (found == 0)
            continue;
        if (found < 0)
            return false;
        stream.SetReadOffset(arguments);
        if (!InvokeRPCMethod(behaviour, *method, stream, sender, viewID, timestamp, view))
            return false;
        delivered = true;
    }
    if (!delivered) {
        const std::string text = std::string("RPC call failed because the function '") + name +
                                 "' does not exist in any script attached to'" + gameObject.GetName() + "'";
        ErrorString(text.c_str(), view.GetInstanceID());
    }
    return delivered;
}

int FindRPCMethod(ScriptBehaviour& behaviour, const char* name, ScriptMethod*& method, NetworkView& view)
{
    const CommonScriptClasses* common = FindCommonScriptClasses();
    method = behaviour.FindMethod(name);
    if (method != nullptr) {
        if (common != nullptr && common->rpc != nullptr && ScriptApi::MethodHasAttribute(method, common->rpc))
            return 1;
        const std::string text = std::string("RPC call failed because the function '") + name + "' in '" +
                                 method->Class()->Name() +
                                 "' does not have the RPC attribute. You need to add the RPC attribute in front of "
                                 "the function declaration";
        ErrorString(text.c_str(), view.GetInstanceID());
        return -1;
    }
    if (behaviour.GetScriptObject() != nullptr)
        return 0;
    const std::string text =
        std::string("RPC call failed because the script couldn't be loaded. The function was '") + name + "'.";
    ErrorString(text.c_str(), view.GetInstanceID());
    return -1;
}

bool InvokeRPCMethod(ScriptBehaviour& behaviour, ScriptMethod& method, Net::BitStream& stream,
                     const Net::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp,
                     NetworkView& view)
{
    const CommonScriptClasses* common = FindCommonScriptClasses();
    NetworkManager* manager = GetNetworkManagerIfExists();
    // The manager's argument allocator when it is free (it keeps its first
    // chunk between calls); a call made while another runs has its own.
    ChunkedScratchAllocator* shared = manager != nullptr ? manager->AcquireArgumentScratch() : nullptr;
    std::optional<ChunkedScratchAllocator> own;
    if (shared == nullptr)
        own.emplace(kArgumentChunkSize, MemoryLabel::TempAlloc);
    ChunkedScratchAllocator& scratch = shared != nullptr ? *shared : *own;
    struct Release {
        NetworkManager* manager;
        bool shared;
        ~Release()
        {
            if (shared)
                manager->ReleaseArgumentScratch();
        }
    } release{manager, shared != nullptr};
    const int count = method.ParamCount();
    constexpr int kInlineArguments = 16;
    void* inlineTable[kInlineArguments];  // every entry in use is written below
    std::vector<void*> heapTable;
    if (count > kInlineArguments)
        heapTable.resize(static_cast<size_t>(count), nullptr);
    void** table = count > kInlineArguments ? heapTable.data() : inlineTable;
    bool ok = common != nullptr;
    if (ok) {
        NetworkMessageInfo info;
        info.timestamp = static_cast<double>(timestamp) / 1000.0;
        info.sender = manager != nullptr ? manager->GetPlayerIDForAddress(sender) : -1;
        info.viewID = viewID;
        ArgumentReader reader(stream, *common, scratch);
        for (int i = 0; i < count; ++i) {
            const ScriptType* type = method.ParamType(i);
            if (type == nullptr)
                ok = false;
            else
                table[i] = reader.Read(*type, info);
        }
        ok = ok && reader.IsOk();
    }
    if (!ok) {
        const std::string text = std::string("Failed to invoke arriving RPC method because the parameters didn't "
                                             "match the function declaration. '") +
                                 method.Name() + "' of '" + method.Class()->Name() + "'.";
        ErrorString(text.c_str(), view.GetInstanceID());
        return false;
    }
    ScriptObject* exception = nullptr;
    ScriptObject* result =
        ScriptApi::RuntimeInvoke(&method, behaviour.GetScriptObject(), count > 0 ? table : nullptr, &exception);
    if (exception != nullptr) {
        LogScriptException(exception, behaviour.GetInstanceID());
        return false;
    }
    behaviour.StartCoroutineIfEnumerator(&method, result);
    return true;
}
