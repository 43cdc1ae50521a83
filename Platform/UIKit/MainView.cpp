/*
 * Holds the one main view, built on the first call.
 */
#include "Platform/UIKit/MainView.h"

MainView& GetMainView()
{
    static MainView view;
    return view;
}
