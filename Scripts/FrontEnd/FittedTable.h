#pragma once

#include "Scripts/UIToolkit/Controls/PelkTable.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace FrontEnd {

// A table fitted to a background widget: with `fitSpacing` the spacing
// between cells (`cellPadding`, added once between neighbours, the first
// cell at the edge) is computed so that row 0 and column 0 span the
// background exactly, and a change of the background lays the table out
// again; without it the background is sized to the table's content. Start
// and Reposition replace the plain table's; the rest is inherited.
//
// Fault kept out: an axis whose divisor is zero (a single column; two rows
// or fewer) keeps its previous spacing instead of an infinite one.
class FittedTable : public Pelk::PelkTable {
public:
    // ---- Fields after PelkTable's, in order ----
    bool fitSpacing = true;
    // With fitSpacing: account for the table's own local scale.
    bool scaleAware = true;
    Pelk::PelkWidget* background = nullptr;

    FittedTable();

    void Start();
    void Reposition();
    // Lays out the table's children, then (fitSpacing off) sizes the
    // background to the content.
    void LayOutAndFitBackground();
    // The grid layout of the listed children (an empty list too).
    void LayOut(TransformList* children);

private:
    ORVANE_SCRIPT_ACCESS;

    // The background's change callback: the table laid out again.
    void WatchBackground();
};

}  // namespace FrontEnd
