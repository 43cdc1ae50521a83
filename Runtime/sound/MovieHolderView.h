#pragma once

#include "Platform/UIKit/TouchEvent.h"
#include "Platform/Video/MoviePlayerController.h"

// The view a full-screen movie is shown in, laid over the whole root view:
// it holds the movie player's view and takes every touch, so that no touch
// reaches the engine while the movie plays. A touch that ends finishes the
// current movie when the view was made with cancelOnTouch. Main thread.
class MovieHolderView {
public:
    struct Bounds {
        float width = 0;
        float height = 0;
    };

    // Its frame and the movie view's are the root view's bounds; its
    // background is clear.
    MovieHolderView(media::MovieView& movieView, bool cancelOnTouch, Bounds rootBounds);

    const media::MovieView& MovieView() const { return m_MovieView; }
    bool CancelOnTouch() const { return m_CancelOnTouch; }
    const media::MovieView& Frame() const { return m_Frame; }

    // Began, moved and cancelled touches do nothing.
    void TouchesBegan(const TouchEvent&) {}
    void TouchesMoved(const TouchEvent&) {}
    void TouchesCancelled(const TouchEvent&) {}
    // With cancelOnTouch, finishes the current movie (when there is one).
    void TouchesEnded(const TouchEvent& event);

private:
    media::MovieView& m_MovieView;
    bool m_CancelOnTouch;
    media::MovieView m_Frame;
};
