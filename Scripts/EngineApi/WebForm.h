#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/Encoding.h"
#include "ScriptRuntime/Hashtable.h"

namespace OrvaneEngine {

// The named text fields of a form POST: its body is the URL-encoded form
// "name=value&name=value" (names as UTF-8, values in the encoding each was
// added with), sent with the content type
// "application/x-www-form-urlencoded".
class WebForm : public ScriptObject {
public:
    // Empty lists; draws 40 characters of the shared script random sequence
    // (so creating a form changes later random numbers).
    WebForm();
    static WebForm* New();

    // AddField(name, value, UTF-8).
    void AddField(ScriptString* fieldName, ScriptString* value);
    // A null encoding raises "System"."NullReferenceException", a null value
    // "System"."ArgumentNullException".
    void AddField(ScriptString* fieldName, ScriptString* value, System::Text::Encoding* e);
    // A new table: "Content-Type" -> "application/x-www-form-urlencoded".
    System::Collections::Hashtable* get_headers();
    // A new array of the URL-encoded body; empty for an empty form.
    Array<uint8_t>* get_data();

    // The value bytes of the fields, and their names, in the order added.
    System::Collections::Generic::List<Array<uint8_t>*>* formData;
    System::Collections::Generic::List<ScriptString*>* fieldNames;
    // The 40 characters drawn when the form was made.
    Array<uint8_t>* boundary;
};

}  // namespace OrvaneEngine
