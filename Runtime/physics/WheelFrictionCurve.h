#pragma once

// A tyre's force over its slip: rising to the extremum, falling to the
// asymptote and flat beyond, scaled by the stiffness factor. Serialized as
// "extremumSlip", "extremumValue", "asymptoteSlip", "asymptoteValue",
// "stiffnessFactor" (floats).
struct WheelFrictionCurve {
    float extremumSlip = 0.0f;
    float extremumValue = 0.0f;
    float asymptoteSlip = 0.0f;
    float asymptoteValue = 0.0f;
    float stiffnessFactor = 0.0f;

    bool operator==(const WheelFrictionCurve&) const = default;

    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(extremumSlip, "extremumSlip");
        transfer.Transfer(extremumValue, "extremumValue");
        transfer.Transfer(asymptoteSlip, "asymptoteSlip");
        transfer.Transfer(asymptoteValue, "asymptoteValue");
        transfer.Transfer(stiffnessFactor, "stiffnessFactor");
    }
};
static_assert(sizeof(WheelFrictionCurve) == 20);
