#pragma once

#include "Runtime/core/utility/CoreString.h"
#include "Runtime/persistence/scriptfields/ScriptFieldCommand.h"

// The type-tree kind of script-field serialization: each command declares the
// serialized type of one script field on a TypeTreeTransfer and touches no
// data. The kind registers itself with the command machinery
// (ScriptFieldSerializer.h).
//
// Single fields:
//   bool, byte, enum over byte  "UInt8" (1 byte; bool adds meta flag 0x100), then align
//   sbyte                       "SInt8" (1 byte), then align
//   int, enum over int, float   "int", "float" (4 bytes); double "double" (8)
//   string                      "string" holding "Array" (meta flag 1) of "data" "char", aligned
//   Vector2/3/4, Quaternion     "Vector2f" ... "Quaternionf" (meta flag 0x200000), float children
//   Rect                        "Rectf" version 2: "x", "y", "width", "height"
//   Matrix4x4                   "Matrix4x4f": "e00" ... "e33" row by row
//   Bounds                      "AABB": "m_Center", "m_Extent" ("Vector3f")
//   Color                       "ColorRGBA" (0x200000): "r", "g", "b", "a" (meta flag 1)
//   Color32                     "ColorRGBA" version 2: "rgba" "unsigned int" (meta flag 1)
//   LayerMask                   "BitField" version 2: "m_Bits" "unsigned int" (0x400001)
//   AnimationCurve, Gradient    their native layouts ("AnimationCurve", "GradientNEW")
//   RectOffset, GUIStyle        "RectOffset", "GUIStyle" (the native layouts)
//   engine-object references    "PPtr<$" + class name + ">": "m_FileID", "m_PathID"
// Arrays and Lists: "vector" holding "Array" whose element node "data" is the
// element's node as above (also char, short, ushort, uint, long, ulong as
// "UInt16", "SInt16", "UInt16", "unsigned int", "SInt64", "UInt64"); bool, byte
// and enum-over-byte arrays align the "Array" node and the field node, sbyte,
// short, char and ushort arrays the field node. Nested classes are a node of
// their class name holding their fields; arrays of classes a node of the
// element class name holding "Array" with "data" "Generic Mono".

struct CommonScriptClasses;
class ScriptClass;

// The selectors of the kind: an unsupported enum logs its error and gives none.
ScriptFieldOperation SelectTypeTreeOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                             bool& hasReferences);
ScriptFieldOperation SelectTypeTreeArrayOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                                  bool& hasReferences);

// "PPtr<$" + the class name + ">", for names of any length.
void BuildScriptPPtrTypeName(CoreString& buffer, ScriptClass* scriptClass);
