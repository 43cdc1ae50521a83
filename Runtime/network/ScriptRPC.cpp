#include "Runtime/network/ScriptRPC.h"

#include <optional>
#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/network/ChunkedScratchAllocator.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkMessageInfo.h"
#include "Runtime/network/NetworkView.h"
#include "Runtime/network/NetworkViewID.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/CallRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "Runtime/scripthost/RPCParameter.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptMethod.h"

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

// The storage a decoded value may take: the message info's 24 bytes.
constexpr size_t kLargestValue = 24;
static_assert(sizeof(NetworkMessageInfo) == kLargestValue);

// Decodes one call's arguments: values into the storage given, strings and
// arrays onto the script heap. The read position is kept here while words are
// read straight from the stream's bytes (so that one parameter's read does not
// wait on the position the last one stored) and handed to the stream for its
// own reads; the stream has it again when the reader goes.
class ArgumentReader {
public:
    explicit ArgumentReader(Net::BitStream& stream)
        : m_Stream(stream), m_Data(stream.GetData()), m_End(stream.GetNumberOfBitsUsed()),
          m_Offset(stream.GetReadOffset())
    {
    }
    ~ArgumentReader() { m_Stream.SetReadOffset(m_Offset); }
    ArgumentReader(const ArgumentReader&) = delete;
    ArgumentReader& operator=(const ArgumentReader&) = delete;

    // Reads the parameter into its table entry (a value goes to storage; the
    // message info is made by makeInfo); false when it cannot be read or its
    // type cannot travel.
    template <class MakeInfo>
    bool Read(const RPCParameter& parameter, void* storage, void*& entry, MakeInfo& makeInfo)
    {
        entry = storage;
        switch (parameter.kind) {
        case RPCParameter::kWords:
            return ReadWords(storage, parameter.size);
        case RPCParameter::kBool:
            return OnStream([&] {
                bool value = false;
                if (!m_Stream.ReadBool(value))
                    return false;
                *static_cast<bool*>(storage) = value;
                return true;
            });
        case RPCParameter::kString:
            return OnStream([&] { return ReadString(entry); });
        case RPCParameter::kViewID:
            return OnStream([&] { return ReadViewID(storage); });
        case RPCParameter::kMessageInfo:
            *static_cast<NetworkMessageInfo*>(storage) = makeInfo();
            return true;
        case RPCParameter::kArray:
        case RPCParameter::kStringArray:
            return OnStream([&] { return ReadArray(parameter, entry); });
        case RPCParameter::kUnsupported:
            break;
        }
        return false;
    }

private:
    // Reads count 32-bit words in network byte order at any bit position (the
    // plain reading packer's ints and floats); false, nothing read, when fewer
    // bits remain.
    bool ReadWords(void* out, int count)
    {
        const uint32_t bits = 32u * static_cast<uint32_t>(count);
        if (m_End - m_Offset < bits)
            return false;
        const uint8_t* bytes = m_Data + m_Offset / 8;
        const uint32_t shift = m_Offset % 8;
        auto* words = static_cast<uint32_t*>(out);
        for (int i = 0; i < count; ++i, bytes += 4) {
            uint32_t word = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                            static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
            // Off a byte boundary the word reaches into a fifth byte, which the unread bits hold.
            if (shift != 0)
                word = word << shift | bytes[4] >> (8 - shift);
            words[i] = word;
        }
        m_Offset += bits;
        return true;
    }

    // A read of the stream's own, from the reader's position.
    template <class Read>
    bool OnStream(Read read)
    {
        m_Stream.SetReadOffset(m_Offset);
        const bool ok = read();
        m_Offset = m_Stream.GetReadOffset();
        return ok;
    }

    bool ReadViewID(void* storage)
    {
        NetworkViewID viewID;
        if (!viewID.Read(m_Stream))
            return false;
        *static_cast<ScriptViewID*>(storage) = ToScript(viewID);
        return true;
    }

    // A string that cannot be decoded refuses the call.
    bool ReadString(void*& entry)
    {
        std::string text;
        if (!m_Stream.ReadString(text))
            return false;
        entry = ScriptApi::NewStringUtf8Len(text.data(), static_cast<int>(text.size()));
        return true;
    }

    // The count is checked against the bits that remain before anything is made.
    bool ReadArray(const RPCParameter& parameter, void*& entry)
    {
        uint32_t count = 0;
        if (!m_Stream.ReadU32(count) || static_cast<int32_t>(count) < 0)
            return false;
        if (parameter.kind == RPCParameter::kStringArray)
            return ReadStringArray(parameter.element, count, entry);
        const int size = parameter.size;
        if (size == 0 || static_cast<uint64_t>(count) * static_cast<uint64_t>(size) * 8u >
                             m_Stream.GetNumberOfUnreadBits())
            return false;
        ScriptArray* array = ScriptApi::NewArray(parameter.element, size, static_cast<intptr_t>(count));
        if (array == nullptr || !m_Stream.ReadBytes(array->Data(), static_cast<size_t>(count) * size))
            return false;
        entry = array;
        return true;
    }

    bool ReadStringArray(ScriptClass* element, uint32_t count, void*& entry)
    {
        // Every string takes at least its 16-bit length.
        if (static_cast<uint64_t>(count) * 16u > m_Stream.GetNumberOfUnreadBits())
            return false;
        ScriptArray* array = ScriptApi::NewArray(element, sizeof(ScriptObject*), static_cast<intptr_t>(count));
        if (array == nullptr)
            return false;
        auto** strings = reinterpret_cast<ScriptObject**>(array->Data());
        for (uint32_t i = 0; i < count; ++i) {
            void* text = nullptr;
            if (!ReadString(text))
                return false;
            strings[i] = static_cast<ScriptObject*>(text);
        }
        entry = array;
        return true;
    }

    Net::BitStream& m_Stream;
    const uint8_t* m_Data;
    uint32_t m_End;
    uint32_t m_Offset;
};

// The method's parameter records: the ones its class's cache resolved, else
// (a method the behaviour's cache does not hold, or no cache) resolved now
// into the room given. Null when the script classes are unknown.
const RPCParameter* ParametersOf(const ScriptBehaviour& behaviour, ScriptMethod& method, int count,
                                 std::vector<RPCParameter>& room)
{
    if (const ScriptAssetCache* cache = behaviour.GetScriptCache()) {
        if (const RPCParameter* parameters = cache->FindRPCParameters(&method))
            return parameters;
    }
    const CommonScriptClasses* common = FindCommonScriptClasses();
    if (common == nullptr)
        return nullptr;
    room.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        room[static_cast<size_t>(i)] = RPCParameter::Resolve(method.ParamType(i), *common);
    return room.data();
}

// Decodes the arguments of the parameters into the table, the values into
// one block of the scratch allocator (room for the largest value per
// parameter). The message info is made only for a method that takes it.
// False when the arguments do not match the parameters.
template <class MakeInfo>
bool DecodeArguments(const RPCParameter* parameters, int count, Net::BitStream& stream,
                     ChunkedScratchAllocator& scratch, void** table, MakeInfo&& makeInfo)
{
    if (count == 0)
        return true;
    auto* block = static_cast<uint8_t*>(scratch.Allocate(static_cast<size_t>(count) * kLargestValue, 8));
    if (block == nullptr)
        return false;
    ArgumentReader reader(stream);
    for (int i = 0; i < count; ++i) {
        if (!reader.Read(parameters[i], block, table[i], makeInfo))
            return false;
        block += kLargestValue;
    }
    return true;
}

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
    std::vector<RPCParameter> resolved;
    const RPCParameter* parameters = ParametersOf(behaviour, method, count, resolved);
    const bool ok = parameters != nullptr && DecodeArguments(parameters, count, stream, scratch, table, [&] {
        NetworkMessageInfo info;
        info.timestamp = static_cast<double>(timestamp) / 1000.0;
        info.sender = manager != nullptr ? manager->GetPlayerIDForAddress(sender) : -1;
        info.viewID = viewID;
        return info;
    });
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
    // Only a method that returns something can have started a coroutine.
    if (result != nullptr)
        behaviour.StartCoroutineIfEnumerator(&method, result);
    return true;
}
