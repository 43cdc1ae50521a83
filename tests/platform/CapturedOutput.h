#pragma once

#include <gtest/gtest.h>

#include <string>

// Collects what the whole process writes to its standard output and error
// (from any thread) between construction and the first call to Text().
class CapturedOutput {
public:
    CapturedOutput()
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    ~CapturedOutput() { Text(); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    const std::string& Text()
    {
        if (m_Capturing)
        {
            m_Text = testing::internal::GetCapturedStdout();
            m_Text += testing::internal::GetCapturedStderr();
            m_Capturing = false;
        }
        return m_Text;
    }

private:
    bool m_Capturing = true;
    std::string m_Text;
};
