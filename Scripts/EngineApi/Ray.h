#pragma once

#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// A half-line: where it starts and the unit direction it runs in.
struct Ray {
    Vector3 m_Origin;
    Vector3 m_Direction;

    Vector3 get_origin() const { return m_Origin; }
    Vector3 get_direction() const { return m_Direction; }
};

}  // namespace OrvaneEngine
