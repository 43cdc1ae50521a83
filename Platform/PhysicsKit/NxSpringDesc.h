#pragma once

// A spring: force = spring × (position − targetValue) + damper × its rate.
struct NxSpringDesc {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f;

    constexpr bool operator==(const NxSpringDesc&) const = default;
};
