#include "Scripts/EngineApi/WebForm.h"

#include <algorithm>
#include <cstring>
#include <memory>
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
    // The separators are one character each: their ASCII bytes are written
    // as single bytes.
    static_assert(std::size(kPairSeparator) == 2 && std::size(kValueSeparator) == 2);
    static const uint8_t pairSeparator = System::Text::Encoding::AsciiBytes(kPairSeparator).at(0);
    static const uint8_t valueSeparator = System::Text::Encoding::AsciiBytes(kValueSeparator).at(0);
    const int32_t count = formData->get_Count();
    // Room for every byte escaped, so the body is written in one pass with
    // no growth: a name's UTF-8 takes at most 3 bytes a UTF-16 unit, and
    // each of those at most 3 escaped; 16 more for the escape loops' stores.
    size_t room = 16;
    for (int32_t i = 0; i < count; ++i) {
        ScriptString* fieldName = (*fieldNames)[i];
        Array<uint8_t>* value = (*formData)[i];
        // The checks raise for a null name or value; the call only then.
        if (fieldName == nullptr || value == nullptr) [[unlikely]] {
            ScriptApi::CheckNotNull(fieldName);
            ScriptApi::CheckNotNull(value);
        }
        room += 2 + 9 * static_cast<size_t>(fieldName->Length()) + 3 * value->Length();
    }
    // The memory stream the body is written to, never read before written.
    const std::unique_ptr<uint8_t[]> body =
        std::make_unique_for_overwrite<uint8_t[]>(std::max(room, kInitialBodyCapacity));
    uint8_t* const end =
        count == 0 ? body.get()
                   : WebTranscoder::WriteUrlFormFields(fieldNames->_items->Elements(), formData->_items->Elements(),
                                                       static_cast<size_t>(count), pairSeparator, valueSeparator,
                                                       body.get());
    // The script array holds a copy of the body, not zeroed first.
    Array<uint8_t>* data = Array<uint8_t>::NewCopy(body.get(), end - body.get());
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
