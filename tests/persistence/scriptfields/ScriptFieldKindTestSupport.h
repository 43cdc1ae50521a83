#pragma once

// What the write-kind and remap-kind tests of script-field serialization add
// to the shared script-field test support: engine-object wrappers, Lists,
// the bytes of a write, expected byte streams. Include it from exactly one
// source file per test program: it registers classes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/TextAsset.h"
#include "persistence/scriptfields/ScriptFieldTestSupport.h"

namespace ScriptFieldKindTests {

// ---- Script objects and engine objects ----

inline ScriptString* Text(const char* utf8) { return ScriptString::NewUtf8(utf8); }

using ScriptFieldTests::BoundsOf;
using ScriptFieldTests::CountingStyle;
using ScriptFieldTests::NativeOf;
using ScriptFieldTests::NewConstructed;

// A new List holding the items, with spare capacity behind them.
template <class E>
System::Collections::Generic::List<E>* NewList(std::initializer_list<E> items, intptr_t capacity)
{
    auto* list = NewScriptObject<System::Collections::Generic::List<E>>();
    list->_items = Array<E>::New(capacity);
    for (const E& item : items)
        list->Add(item);
    return list;
}

// The script-field fixture, plus engine objects made with their script
// wrappers and destroyed with the fixture.
class ScriptFieldKindTest : public ScriptFieldTests::ScriptFieldTest {
protected:
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObjectAndFree(object);
        ScriptFieldTest::TearDown();
    }

    // A new engine object and its script wrapper.
    template <class Wrapper>
    Wrapper* NewEngineObject(ClassID classID, Object** engineObject = nullptr)
    {
        Object* object = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
        m_Objects.push_back(object);
        if (engineObject != nullptr)
            *engineObject = object;
        return static_cast<Wrapper*>(ObjectToScriptWrapper(object));
    }

    void Destroy(Object* object)
    {
        std::erase(m_Objects, object);
        DestroyObjectAndFree(object);
    }

    std::vector<Object*> m_Objects;
};

// The bytes a write transfer gives for the serialized fields of a script object.
template <class T>
std::vector<uint8_t> WriteScriptFields(T* object, uint32_t options = 0)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(options);
    transfer.GetCursor().Begin(writer);
    TransferScriptFields(transfer, object, ScriptClassOf<T*>(), nullptr);
    transfer.GetCursor().Complete();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// ---- Expected byte streams ----

class Bytes {
public:
    template <class V>
    Bytes& Value(V value)
    {
        const auto* raw = reinterpret_cast<const uint8_t*>(&value);
        m_Bytes.insert(m_Bytes.end(), raw, raw + sizeof(V));
        return *this;
    }
    Bytes& Int(int32_t value) { return Value(value); }
    Bytes& Float(float value) { return Value(value); }
    Bytes& Byte(uint8_t value) { return Value(value); }
    Bytes& Text(const char* text)
    {
        const size_t length = std::strlen(text);
        Int(static_cast<int32_t>(length));
        m_Bytes.insert(m_Bytes.end(), text, text + length);
        return Align();
    }
    Bytes& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    operator std::vector<uint8_t>() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

}  // namespace ScriptFieldKindTests
