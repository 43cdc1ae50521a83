// The script-callable functions behind the script-side text classes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/NativeTextGenerator.h"
#include "ScriptRuntime/ScriptObject.h"

// ==== OrvaneEngine.TextGenerator ====
//
// A pointer holder: its first field after the object header points to the
// NativeTextGenerator these functions fill and read.

namespace {

// Returns a reference to the pointer field itself, not a copy, so that Init and Dispose can store
// through it. It makes no test of holder or of the stored pointer; the functions that use the
// generator go through Generator instead.
void*& GeneratorHandle(ScriptObject* holder)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(holder) + kScriptObjectHeaderSize);
}

// Allocation and release must name the same label, so both ORVANE_NEW in Init and ORVANE_DELETE in
// FreeGenerator take it from here.
constexpr MemoryLabel kGeneratorLabel = MemoryLabel::DynamicArray;

// Accepts null, so callers need not test the handle first. The cast matters: deleting through the
// real type is what runs the generator's destructor. The caller's field still holds the old
// address afterwards and must be overwritten.
void FreeGenerator(void* handle)
{
    if (handle != nullptr)
        ORVANE_DELETE(static_cast<NativeTextGenerator*>(handle), kGeneratorLabel);
}

// The common entry for functions that need a live generator. The reference is valid only until the
// holder is disposed or set up again, so it must not be kept between calls.
NativeTextGenerator& Generator(ScriptObject* holder)
{
    return *static_cast<NativeTextGenerator*>(PointerHolderGetRef(holder));
}

// A float channel as a byte: clamped to [0, 1], times 255, rounded (NaN gives 0).
uint8_t ChannelByte(float channel)
{
    // Written as a negated comparison because NaN fails every comparison; "channel <= 0" would let
    // NaN through to the cast.
    if (!(channel > 0.0f))
        return 0;
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and
    // 1.0 or more gives 255.5, cut to 255, so the result fits a byte.
    return static_cast<uint8_t>(std::min(channel, 1.0f) * 255.0f + 0.5f);
}

// Must run before any function that goes through Generator. The field has to hold null or a
// generator made here, since whatever it holds is freed first.
void TextGenerator_Init(ScriptObject* self)
{
    void*& handle = GeneratorHandle(self);
    // A holder set up twice gives its earlier record back.
    FreeGenerator(handle);
    // The handle is a reference into the script object, so this assignment is what attaches the
    // new generator to it.
    handle = ORVANE_NEW(NativeTextGenerator, kGeneratorLabel)();
}

// The handle is cleared too, so that a second dispose finds nothing and
// later calls raise "GetRef".
void TextGenerator_Dispose_cpp(ScriptObject* self)
{
    if (self == nullptr)
        return;
    // Reads the field directly instead of calling Generator, because an already cleared handle is
    // a normal case here and must not raise.
    void*& handle = GeneratorHandle(self);
    FreeGenerator(handle);
    handle = nullptr;
}

// Packs the flat argument list into one settings record, lays the text out and returns 1 or 0 for
// whether the generator counts as populated. Booleans arrive as 32-bit integers, where anything
// but zero means true. The counts and array getters read the result of the latest call.
int32_t TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(
    ScriptObject* self, ScriptString* text, ScriptObject* font, const ColorRGBA* color, int32_t fontSize,
    float scaleFactor, float lineSpacing, int32_t style, int32_t richText, int32_t bestFit, int32_t minSize,
    int32_t maxSize, int32_t verticalOverflow, int32_t horizontalOverflow, int32_t updateBounds, int32_t anchor,
    float extentsX, float extentsY, float pivotX, float pivotY, int32_t generateOutOfBounds)
{
    NativeTextGenerator& generator = Generator(self);
    TextGenerationSettings settings;
    // The script colour has float channels while the settings store bytes, so out-of-range values
    // are clamped here: a red of 2.0 becomes 255 and one of -1.0 becomes 0.
    settings.color = ColorRGBA32(ChannelByte(color->r), ChannelByte(color->g), ChannelByte(color->b),
                                 ChannelByte(color->a));
    settings.fontSize = fontSize;
    settings.scaleFactor = scaleFactor;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = style;
    settings.richText = richText != 0;
    settings.bestFit = bestFit != 0;
    settings.minSize = minSize;
    settings.maxSize = maxSize;
    settings.verticalOverflow = verticalOverflow;
    settings.horizontalOverflow = horizontalOverflow;
    settings.updateBounds = updateBounds != 0;
    settings.anchor = anchor;
    settings.extents = {extentsX, extentsY};
    settings.pivot = {pivotX, pivotY};
    settings.generateOutOfBounds = generateOutOfBounds != 0;
    // Held in a named local so that the buffer behind c_str() lives until Populate returns. No
    // length is passed along with the pointer.
    const std::string utf8 = ScriptStringToUtf8(text);
    generator.Populate(utf8.c_str(), static_cast<Font*>(ScriptWrapperToObject(font, ClassIDs::Font)), settings);
    return generator.IsPopulated() ? 1 : 0;
}

void TextGenerator_INTERNAL_get_rectExtents(ScriptObject* self, Rectf* extents)
{
    const NativeTextGenerator& generator = Generator(self);
    *extents = Rectf(0.0f, 0.0f, generator.GetExtentsWidth(), generator.GetExtentsHeight());
}

// Like the character and line counts below, reports 0 until a populate has succeeded, whatever the
// generator holds.
int32_t TextGenerator_get_vertexCount(ScriptObject* self)
{
    const NativeTextGenerator& generator = Generator(self);
    return generator.IsPopulated() ? generator.GetVertexCount() : 0;
}

int32_t TextGenerator_get_characterCount(ScriptObject* self)
{
    const NativeTextGenerator& generator = Generator(self);
    return generator.IsPopulated() ? static_cast<int32_t>(generator.GetCharacters().size()) : 0;
}

int32_t TextGenerator_get_lineCount(ScriptObject* self)
{
    const NativeTextGenerator& generator = Generator(self);
    return generator.IsPopulated() ? static_cast<int32_t>(generator.GetLines().size()) : 0;
}

// Read without the populated test that the counts make, so the value is whatever the generator
// currently stores.
int32_t TextGenerator_get_fontSizeUsedForBestFit(ScriptObject* self)
{
    return Generator(self).GetFontSizeUsedForBestFit();
}

// Looks the class up by name on each call and checks the result, so array creation is not handed a
// null class.
ScriptClass* RecordClass(const char* name)
{
    return ScriptApi::CheckNotNull(ScriptingManagerInstance().FindEngineClass(name));
}

// A new script array of the records' class holding the first count records.
template <class Record>
ScriptArray* NewRecordArray(const char* className, const Record* records, size_t count)
{
    // The element size is that of the native record, and the records are copied as raw bytes. The
    // native struct and the script struct called className must therefore have the same layout,
    // field for field.
    ScriptArray* array = ScriptApi::NewArray(RecordClass(className), sizeof(Record), static_cast<intptr_t>(count));
    if (count != 0)
        std::memcpy(ScriptApi::ArrayElementAddress(array, 0, sizeof(Record)), records, count * sizeof(Record));
    return array;
}

// Finds a field by name in the list's own class and returns a reference into the object, so
// assigning to it changes the list. T must match the field's declared type, as the cast is
// unchecked. The offset is added to the object's start, so the header size is not added again.
template <class T>
T& ListField(ScriptObject* list, const char* name)
{
    ScriptField* field = ScriptApi::CheckNotNull(ScriptApi::ClassFieldByName(ScriptApi::ObjectClass(list), name));
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(list) + ScriptApi::FieldOffset(field));
}

// Copies every record into a script list, giving it a larger backing array
// when its own is too small; the count becomes the record count.
template <class Record>
void FillRecordList(ScriptObject* self, ScriptObject* list, const char* className,
                    const LabeledArray<Record>& (NativeTextGenerator::*records)() const)
{
    if (list == nullptr)
        ScriptApi::RaiseArgumentException("The results list cannot be null");
    // The member pointer selects which record array is read, letting the vertex, character and
    // line functions share this one body.
    const LabeledArray<Record>& source = (Generator(self).*records)();
    const int count = static_cast<int>(source.size());
    ScriptArray*& items = ListField<ScriptArray*>(list, "_items");
    // A list with room for 4 that receives 6 records gets a new array of exactly 6. One with room
    // for 10 keeps its array, and slots 6 to 9 retain their old contents beyond the new count.
    if (ScriptApi::ArrayLength(items) < count)
        items = ScriptApi::NewArray(RecordClass(className), sizeof(Record), count);
    if (count != 0)
        std::memcpy(ScriptApi::ArrayElementAddress(items, 0, sizeof(Record)), source.data(), source.size() * sizeof(Record));
    // Set after the copy, and also when there are no records, so a list that held entries before
    // comes back with a count of 0.
    ListField<int32_t>(list, "_size") = count;
    // Script lists compare this number while being enumerated, so raising it lets a running
    // enumeration notice that the contents changed.
    ++ListField<int32_t>(list, "_version");
}

// The class name and the getter must describe the same record type, because the name chooses the
// script array's class and the getter's type sets its element size.
void TextGenerator_GetVerticesInternal(ScriptObject* self, ScriptObject* list)
{
    FillRecordList(self, list, "UIVertex", &NativeTextGenerator::GetVertices);
}

void TextGenerator_GetCharactersInternal(ScriptObject* self, ScriptObject* list)
{
    FillRecordList(self, list, "UICharInfo", &NativeTextGenerator::GetCharacters);
}

void TextGenerator_GetLinesInternal(ScriptObject* self, ScriptObject* list)
{
    FillRecordList(self, list, "UILineInfo", &NativeTextGenerator::GetLines);
}

// Returns a fresh array on each call, unlike GetVerticesInternal, which reuses the caller's list
// when it is large enough.
ScriptArray* TextGenerator_GetVerticesArray(ScriptObject* self)
{
    const NativeTextGenerator& generator = Generator(self);
    const size_t count = generator.IsPopulated() ? size_t(generator.GetVertexCount()) : 0;
    // The vertex count and the size of the vertex array are separate values, so the smaller one is
    // taken: a count of 8 with 4 stored vertices copies 4 and does not read past the end.
    return NewRecordArray("UIVertex", generator.GetVertices().data(), std::min(count, generator.GetVertices().size()));
}

// Before a successful populate the count is 0, which gives the script an empty array rather than
// null.
ScriptArray* TextGenerator_GetCharactersArray(ScriptObject* self)
{
    const NativeTextGenerator& generator = Generator(self);
    const size_t count = generator.IsPopulated() ? generator.GetCharacters().size() : 0;
    return NewRecordArray("UICharInfo", generator.GetCharacters().data(), count);
}

ScriptArray* TextGenerator_GetLinesArray(ScriptObject* self)
{
    const NativeTextGenerator& generator = Generator(self);
    const size_t count = generator.IsPopulated() ? generator.GetLines().size() : 0;
    return NewRecordArray("UILineInfo", generator.GetLines().data(), count);
}

}  // namespace

// The part after "::" equals the function's name without its class prefix; renaming a function
// here leaves the registered name unchanged.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextGenerator::Init", &TextGenerator_Init);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextGenerator::Dispose_cpp", &TextGenerator_Dispose_cpp);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp",
                       &TextGenerator_INTERNAL_CALL_Populate_Internal_cpp);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextGenerator::INTERNAL_get_rectExtents", &TextGenerator_INTERNAL_get_rectExtents);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextGenerator::get_vertexCount", &TextGenerator_get_vertexCount);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextGenerator::GetVerticesInternal", &TextGenerator_GetVerticesInternal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextGenerator::GetVerticesArray", &TextGenerator_GetVerticesArray);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextGenerator::get_characterCount", &TextGenerator_get_characterCount);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextGenerator::GetCharactersInternal", &TextGenerator_GetCharactersInternal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextGenerator::GetCharactersArray", &TextGenerator_GetCharactersArray);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextGenerator::get_lineCount", &TextGenerator_get_lineCount);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextGenerator::GetLinesInternal", &TextGenerator_GetLinesInternal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextGenerator::GetLinesArray", &TextGenerator_GetLinesArray);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TextGenerator::get_fontSizeUsedForBestFit",
                       &TextGenerator_get_fontSizeUsedForBestFit);

// ==== End of OrvaneEngine.TextGenerator ====
