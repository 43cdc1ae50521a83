#pragma once

// Feeds one input to the read kind of script-field serialization: the bytes
// are read as the serialized fields of a script object whose class holds
// every kind of serialized field (plain values, the engine's value structs,
// strings, references, the special classes, arrays and Lists of them, nested
// classes and arrays of classes), once as memory data and once as file data.
// The engine's script classes come from the script API library, which a
// program taking this header loads. Shared by the libFuzzer target and the
// corpus replay test. Include it from exactly one source file per program: it
// registers script classes.

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "fuzz/FuzzScriptRuntime.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/Gradient.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"

namespace ScriptFieldReadFuzz {

template <class E>
using List = System::Collections::Generic::List<E>;

enum class Small : uint8_t { A, B };
enum class Wide : int32_t { A, B };

struct Pair {
    int32_t a;
    float b;
};

class Leaf : public ScriptObject {
public:
    ScriptString* name;
    Array<int32_t>* values;
    Pair pair;
};

class Target : public ScriptObject {
public:
    bool flag;
    uint8_t byteValue;
    int8_t sbyteValue;
    Small small;
    int32_t count;
    Wide wide;
    float speed;
    double precise;
    ScriptString* text;
    OrvaneEngine::Vector2 v2;
    OrvaneEngine::Vector3 v3;
    OrvaneEngine::Vector4 v4;
    OrvaneEngine::Quaternion rotation;
    OrvaneEngine::Rect area;
    OrvaneEngine::Bounds box;
    OrvaneEngine::Color tint;
    OrvaneEngine::Color32 tint32;
    OrvaneEngine::LayerMask mask;
    OrvaneEngine::Matrix4x4 matrix;
    OrvaneEngine::GameObject* target;
    OrvaneEngine::AnimationCurve* curve;
    OrvaneEngine::Gradient* gradient;
    OrvaneEngine::RectOffset* offsets;
    OrvaneEngine::GUIStyle* style;
    Leaf* leaf;
    Pair pair;
    Array<bool>* flags;
    Array<uint8_t>* bytes;
    Array<int8_t>* sbytes;
    Array<int32_t>* ints;
    Array<float>* floats;
    Array<double>* doubles;
    Array<ScriptString*>* names;
    Array<OrvaneEngine::Vector3>* points;
    Array<OrvaneEngine::Matrix4x4>* matrices;
    Array<OrvaneEngine::Color>* tints;
    Array<OrvaneEngine::GameObject*>* targets;
    Array<OrvaneEngine::AnimationCurve*>* curves;
    Array<OrvaneEngine::Gradient*>* gradients;
    Array<OrvaneEngine::RectOffset*>* offsetList;
    Array<OrvaneEngine::GUIStyle*>* styles;
    Array<Leaf*>* leaves;
    List<Pair>* pairs;
    List<int16_t>* shorts;
    List<uint16_t>* ushorts;
    List<uint32_t>* uints;
    List<int64_t>* longs;
    List<uint64_t>* ulongs;
    List<ScriptString*>* nameList;
    int32_t last;
};

}  // namespace ScriptFieldReadFuzz

ORVANE_SCRIPT_ENUM(ScriptFieldReadFuzz::Small);
ORVANE_SCRIPT_ENUM(ScriptFieldReadFuzz::Wide);
ORVANE_SCRIPT_STRUCT(ScriptFieldReadFuzz::Pair, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(a), FIELD(b));
ORVANE_SCRIPT_CLASS(ScriptFieldReadFuzz::Leaf, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(name), FIELD(values), FIELD(pair));
ORVANE_SCRIPT_CLASS(ScriptFieldReadFuzz::Target, System::Object, FIELD(flag), FIELD(byteValue), FIELD(sbyteValue),
                    FIELD(small), FIELD(count), FIELD(wide), FIELD(speed), FIELD(precise), FIELD(text), FIELD(v2),
                    FIELD(v3), FIELD(v4), FIELD(rotation), FIELD(area), FIELD(box), FIELD(tint), FIELD(tint32),
                    FIELD(mask), FIELD(matrix), FIELD(target), FIELD(curve), FIELD(gradient), FIELD(offsets),
                    FIELD(style), FIELD(leaf), FIELD(pair), FIELD(flags), FIELD(bytes), FIELD(sbytes), FIELD(ints),
                    FIELD(floats), FIELD(doubles), FIELD(names), FIELD(points), FIELD(matrices), FIELD(tints),
                    FIELD(targets), FIELD(curves), FIELD(gradients), FIELD(offsetList), FIELD(styles), FIELD(leaves),
                    FIELD(pairs), FIELD(shorts), FIELD(ushorts), FIELD(uints), FIELD(longs), FIELD(ulongs),
                    FIELD(nameList), FIELD(last));

// Starts the object runtime and an awake script manager over the engine
// assembly and the game scripts (once per process).
inline void StartScriptFieldReadFuzzRuntime() { StartFuzzScriptRuntime(); }

// Reads the bytes into a new script object of the target class; the object
// is collected afterwards.
inline void ReadScriptFieldInput(const uint8_t* data, size_t size, uint32_t options)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    bytes.reserve(size);
    bytes.assign(data, data + size);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(options);
    transfer.GetCursor().Begin(reader, 0, bytes.size());
    auto* object = NewScriptObject<ScriptFieldReadFuzz::Target>();
    TransferScriptFields(transfer, object, ScriptClassOf<ScriptFieldReadFuzz::Target*>(), nullptr);
    transfer.GetCursor().End();
}

inline int FeedScriptFieldReadInput(const uint8_t* data, size_t size)
{
    StartScriptFieldReadFuzzRuntime();
    for (uint32_t options : {0u, static_cast<uint32_t>(kSerializedFileData)})
        ReadScriptFieldInput(data, size, options);
    ScriptApi::CollectGarbage(ScriptApi::MaxGCGeneration());
    return 0;
}
