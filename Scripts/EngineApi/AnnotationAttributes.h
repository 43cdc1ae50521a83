#pragma once

// The annotation attributes of the script API: attribute classes
// whose constructors store their arguments and nothing else. Registrations put
// them on script classes and fields, for example
//   ORVANE_SCRIPT_CLASS(Racing::CarBody, OrvaneEngine::ScriptBehaviour,
//       CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Rigidbody*>()),
//       CLASS_ATTRIBUTE(OrvaneEngine::DisallowMultipleComponent),
//       FIELD(grip, ATTRIBUTE(OrvaneEngine::RangeAttribute, 0.0f, 1.0f)))
//
// Read at run time: RequireComponent, DisallowMultipleComponent and
// ExecuteInEditMode by AttributeHelperEngine; HideInInspector,
// SerializePrivateVariables, ImageEffectOpaque and ImageEffectTransformsToLDR
// by the engine, by class name. The hints describe fields for an editor;
// nothing reads them in the player.

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"

class ScriptClass;

namespace OrvaneEngine {

// The component classes a script component needs on its game object: up to
// three type slots, each a type or null. Adding the script adds the missing
// ones first (AttributeHelperEngine::GetRequiredComponents).
class RequireComponent : public System::Attribute {
public:
    explicit RequireComponent(ScriptClass* requiredComponent, ScriptClass* requiredComponent2 = nullptr,
                              ScriptClass* requiredComponent3 = nullptr);

    System::Type* m_Type0;
    System::Type* m_Type1;
    System::Type* m_Type2;
};

// A game object holds at most one component of the class that carries it
// (subclasses included).
class DisallowMultipleComponent : public System::Attribute {};

// The script runs in the editor as well (CheckIsEditorScript).
class ExecuteInEditMode : public System::Attribute {};

// The two image-effect ordering markers the engine looks up by these names:
// the effect runs before the transparent geometry, and it turns HDR into LDR.
class ImageEffectOpaque : public System::Attribute {};
class ImageEffectTransformsToLDR : public System::Attribute {};

// Markers of the script-field serializer (looked up by name): a public field
// left out of an editor's view, and a class whose private fields serialize.
class HideInInspector : public System::Attribute {};
class SerializePrivateVariables : public System::Attribute {};

// Marks an engine-call member of the script API; nothing reads it.
class EngineCallAttribute : public System::Attribute {};

// ---- Hints for an editor ----

// A description of the field.
class TooltipAttribute : public System::Attribute {
public:
    explicit TooltipAttribute(const char* tooltip) : m_Tooltip(ScriptString::NewUtf8(tooltip)) {}

    ScriptString* m_Tooltip;
};

// Extra space before the field, in pixels.
class SpaceAttribute : public System::Attribute {
public:
    explicit SpaceAttribute(float height) : m_Height(height) {}

    float m_Height;
};

// The field's value lies between min and max.
class RangeAttribute : public System::Attribute {
public:
    RangeAttribute(float min, float max) : m_Min(min), m_Max(max) {}

    float m_Min;
    float m_Max;
};

// A text field edited over that many lines.
class MultilineAttribute : public System::Attribute {
public:
    explicit MultilineAttribute(int32_t lines) : m_Lines(lines) {}

    int32_t m_Lines;
};

// A text field edited in an area of minLines to maxLines lines.
class TextAreaAttribute : public System::Attribute {
public:
    TextAreaAttribute(int32_t minLines, int32_t maxLines) : m_MinLines(minLines), m_MaxLines(maxLines) {}

    int32_t m_MinLines;
    int32_t m_MaxLines;
};

// Offers the parameterless method in an editor's context menu of the
// component, under that label.
class ContextMenu : public System::Attribute {
public:
    explicit ContextMenu(const char* itemName) : m_ItemName(ScriptString::NewUtf8(itemName)) {}

    ScriptString* m_ItemName;
};

}  // namespace OrvaneEngine
