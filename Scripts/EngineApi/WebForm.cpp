#include "Scripts/EngineApi/WebForm.h"

#include <cstring>
#include <vector>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/WebTranscoder.h"

namespace OrvaneEngine {

namespace {

constexpr int32_t kBoundaryLength = 40;
constexpr char16_t kPairSeparator[] = u"&";
constexpr char16_t kValueSeparator[] = u"=";
constexpr const char* kContentTypeName = "Content-Type";
constexpr const char* kFormMediaType = "application/x-www-form-urlencoded";
// The body's first allocation, as a memory stream's initial capacity.
constexpr size_t kInitialBodyCapacity = 1024;

// One of 0-9, A-Z, a-z, each with equal weight.
uint8_t DrawBoundaryCharacter()
{
    int32_t c = Random::Range(48, 110);
    if (c > 57)
        c += 7;
    if (c > 90)
        c += 6;
    return static_cast<uint8_t>(c);
}

}  // namespace

WebForm::WebForm()
    : formData(NewScriptObject<System::Collections::Generic::List<Array<uint8_t>*>>()),
      fieldNames(NewScriptObject<System::Collections::Generic::List<ScriptString*>>()),
      boundary(Array<uint8_t>::New(kBoundaryLength))
{
    for (int32_t i = 0; i < kBoundaryLength; ++i)
        (*boundary)[static_cast<uintptr_t>(i)] = DrawBoundaryCharacter();
}

WebForm* WebForm::New()
{
    WebForm* form = NewScriptObject<WebForm>();
    ScriptReflection::Construct<WebForm>(form);
    return form;
}

void WebForm::AddField(ScriptString* fieldName, ScriptString* value)
{
    AddField(fieldName, value, System::Text::Encoding::get_UTF8());
}

void WebForm::AddField(ScriptString* fieldName, ScriptString* value, System::Text::Encoding* e)
{
    ScriptApi::CheckNotNull(e);
    // The value's bytes first: a value the encoding refuses adds no name.
    Array<uint8_t>* bytes = e->GetBytes(value);
    fieldNames->Add(fieldName);
    formData->Add(bytes);
}

System::Collections::Hashtable* WebForm::get_headers()
{
    System::Collections::Hashtable* headers = System::Collections::Hashtable::New();
    headers->set_Item(ScriptString::NewUtf8(kContentTypeName), ScriptString::NewUtf8(kFormMediaType));
    return headers;
}

Array<uint8_t>* WebForm::get_data()
{
    const std::vector<uint8_t> pairSeparator = System::Text::Encoding::AsciiBytes(kPairSeparator);
    const std::vector<uint8_t> valueSeparator = System::Text::Encoding::AsciiBytes(kValueSeparator);
    std::vector<uint8_t> body;
    body.reserve(kInitialBodyCapacity);
    std::vector<uint8_t> name;
    const int32_t count = formData->get_Count();
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0)
            body.insert(body.end(), pairSeparator.begin(), pairSeparator.end());
        // Names go out as UTF-8 whatever their value's encoding.
        ScriptString* fieldName = static_cast<ScriptString*>(ScriptApi::CheckNotNull((*fieldNames)[i]));
        name.resize(static_cast<size_t>(fieldName->Length()) * 3);
        name.resize(ScriptString::EncodeUtf8(fieldName->Chars(), static_cast<size_t>(fieldName->Length()),
                                             name.data()));
        WebTranscoder::AppendUrlEscaped(name, body);
        body.insert(body.end(), valueSeparator.begin(), valueSeparator.end());
        Array<uint8_t>* value = static_cast<Array<uint8_t>*>(ScriptApi::CheckNotNull((*formData)[i]));
        WebTranscoder::AppendUrlEscaped(std::span<const uint8_t>(value->Elements(), value->Length()), body);
    }
    Array<uint8_t>* data = Array<uint8_t>::New(static_cast<intptr_t>(body.size()));
    if (!body.empty())
        std::memcpy(data->Elements(), body.data(), body.size());
    return data;
}

}  // namespace OrvaneEngine

namespace {
using AddUtf8Field = void(ScriptString*, ScriptString*);
using AddEncodedField = void(ScriptString*, ScriptString*, System::Text::Encoding*);
}  // namespace

ORVANE_SCRIPT_CLASS(OrvaneEngine::WebForm, System::Object, CLASS_FLAGS(kClassSealed), FIELD(formData),
                    FIELD(fieldNames), PRIVATE_FIELD(boundary), METHOD_SIG(AddField, AddUtf8Field),
                    METHOD_SIG(AddField, AddEncodedField), METHOD(get_headers), METHOD(get_data));
