#pragma once

#include <atomic>

#include "Runtime/bundles/AsyncOperation.h"

// An operation the preload manager's queue performs: the work runs on the
// loading thread (Perform); an operation with a main-thread half hands itself
// back and the loading thread waits until IntegrateMainThread has run.
//
// Priority, done flag and progress live here. Done is set last: its store is
// sequentially consistent, so whoever sees done also sees the results written
// before it.
class PreloadManagerOperation : public AsyncOperation {
public:
    PreloadManagerOperation() = default;

    bool IsDone() const override;
    float GetProgress() const override;
    int GetPriority() const override;
    void SetPriority(int priority) override;

    // The work; runs on the loading thread.
    virtual void Perform() = 0;
    // The completion step that must run on the main thread; it sets done.
    virtual void IntegrateMainThread() {}
    // Whether the loading thread waits for IntegrateMainThread before it takes
    // the next operation.
    virtual bool HasIntegrateMainThread() const { return false; }
    // Whether the main thread must finish all queued work at once.
    virtual bool MustCompleteNextFrame() const { return false; }

protected:
    ~PreloadManagerOperation() override = default;

    // Publishes the results written so far: done becomes true.
    void MarkDone();
    void SetProgress(float progress);

private:
    std::atomic<int> m_Priority{0};
    std::atomic<bool> m_Done{false};
    std::atomic<float> m_Progress{0.0f};
};
