/*
 * Checks the names GetMemoryLabelName gives three built-in labels, and that the two numbers cast
 * to labels without a name come out as "Custom".
 */
#include <gtest/gtest.h>

#include "Runtime/core/memory/MemoryLabel.h"

TEST(MemoryLabel, NamesBuiltinAndCustomLabels)
{
    EXPECT_STREQ(GetMemoryLabelName(MemoryLabel::Default), "Default");
    EXPECT_STREQ(GetMemoryLabelName(MemoryLabel::TempAlloc), "TempAlloc");
    EXPECT_STREQ(GetMemoryLabelName(MemoryLabel::WinRTTLS), "WinRTTLS");
    EXPECT_STREQ(GetMemoryLabelName(static_cast<MemoryLabel>(87)), "Custom");
    EXPECT_STREQ(GetMemoryLabelName(static_cast<MemoryLabel>(200)), "Custom");
}
