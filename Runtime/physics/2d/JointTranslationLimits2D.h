#pragma once

// The range a slider may move in, in units along its axis.
// Serialized as "m_LowerTranslation", "m_UpperTranslation" (floats).
struct JointTranslationLimits2D {
    float lowerTranslation = 0.0f;
    float upperTranslation = 0.0f;

    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(lowerTranslation, "m_LowerTranslation");
        transfer.Transfer(upperTranslation, "m_UpperTranslation");
    }
};
static_assert(sizeof(JointTranslationLimits2D) == 8);
