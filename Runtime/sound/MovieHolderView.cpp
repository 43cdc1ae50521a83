/*
 * Gives the movie's view and its own frame the same rectangle at the origin, and turns the end of
 * a touch into the end of whichever movie is current at that moment, found through the
 * process-wide context.
 */
#include "Runtime/sound/MovieHolderView.h"

#include "Runtime/sound/MoviePlayerContext.h"

MovieHolderView::MovieHolderView(media::MovieView& movieView, bool cancelOnTouch, Bounds rootBounds)
    : m_MovieView(movieView), m_CancelOnTouch(cancelOnTouch)
{
    m_Frame.width = m_MovieView.width = rootBounds.width;
    m_Frame.height = m_MovieView.height = rootBounds.height;
    m_Frame.x = m_MovieView.x = 0;
    m_Frame.y = m_MovieView.y = 0;
    // Clear.
    for (float& channel : m_Frame.background)
        channel = 0;
}

void MovieHolderView::TouchesEnded(const TouchEvent& /*event*/)
{
    MoviePlayerContext* context = MoviePlayerContext::CurrentPlayingContext();
    if (context != nullptr && m_CancelOnTouch)
        context->Finish();
}
