#pragma once

// Stand-ins for a tree's shaders: a bark shader (colour and cutoff) naming
// its billboard shader as its "BillboardShader" dependency.
namespace tree_test_shaders {

inline const char* const kBarkShader = R"(Shader "Nature/Bark" {
    Properties { _Color ("c", Color) = (1, 1, 1, 1) _Cutoff ("a", Range(0, 1)) = 0.5 }
    Dependency "BillboardShader" = "Hidden/TreeBillboard"
    SubShader { Pass { Color [_Color] } }
})";
inline const char* const kImposterShader = R"(Shader "Hidden/TreeBillboard" {
    Properties { _Color ("c", Color) = (1, 1, 1, 1) }
    SubShader { Pass { Color [_Color] } }
})";

}  // namespace tree_test_shaders
