#pragma once

// A view controller as the system sees it: it is told when the view it
// shows is about to be covered and has been (another controller presented
// over it), and when it is about to show again and shows. Nothing happens
// in the base. Main thread only.
class ViewController {
public:
    virtual ~ViewController() = default;

    virtual void ViewWillAppear() {}
    virtual void ViewDidAppear() {}
    virtual void ViewWillDisappear() {}
    virtual void ViewDidDisappear() {}
};
