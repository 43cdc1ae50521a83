#pragma once

class Material;

// A material on a new shader "<shaderName>" with one sub-shader of `passes`
// empty passes, after the shader's `properties` block ("" for none, else a
// whole "Properties { ... }" text).
Material* EmptyPassesMaterial(const char* shaderName, int passes, const char* properties = "");
