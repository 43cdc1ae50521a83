#pragma once

// Stand-ins for the built-in terrain shaders: the splat passes with every
// texture property the splat materials fill, and a plain base map shader.
namespace terrain_shader_texts {

inline const char* const kFirstPass = R"(Shader "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass" {
    Properties {
        _Control ("c", 2D) = "red" {}
        _Splat0 ("0", 2D) = "white" {} _Splat1 ("1", 2D) = "white" {}
        _Splat2 ("2", 2D) = "white" {} _Splat3 ("3", 2D) = "white" {}
        _Normal0 ("n0", 2D) = "bump" {} _Normal1 ("n1", 2D) = "bump" {}
        _Normal2 ("n2", 2D) = "bump" {} _Normal3 ("n3", 2D) = "bump" {}
        _MainTex ("b", 2D) = "white" {}
    }
    SubShader { Tags { "SplatCount" = "4" "Queue" = "Geometry-100" } Pass { } }
})";
inline const char* const kAddPass = R"(Shader "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass" {
    Properties {
        _Control ("c", 2D) = "black" {}
        _Splat0 ("0", 2D) = "white" {} _Splat1 ("1", 2D) = "white" {}
        _Splat2 ("2", 2D) = "white" {} _Splat3 ("3", 2D) = "white" {}
    }
    SubShader { Tags { "SplatCount" = "4" "Queue" = "Geometry-100" } Pass { } }
})";
inline const char* const kDiffuse = R"(Shader "Diffuse" {
    Properties { _Color ("c", Color) = (1, 1, 1, 1) _MainTex ("b", 2D) = "white" {} }
    SubShader { Pass { Color [_Color] } }
})";

}  // namespace terrain_shader_texts
