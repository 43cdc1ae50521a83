#pragma once

// The application's main view, the one that receives the touches. Main thread only.
class MainView {
public:
    // Whether the view reports more than one touch at a time (off until set).
    bool IsMultipleTouchEnabled() const { return m_MultipleTouchEnabled; }
    void SetMultipleTouchEnabled(bool enabled) { m_MultipleTouchEnabled = enabled; }

private:
    bool m_MultipleTouchEnabled = false;
};

// The process's main view.
MainView& GetMainView();
