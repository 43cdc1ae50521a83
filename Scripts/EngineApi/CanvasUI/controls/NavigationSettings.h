#pragma once

#include <cstdint>

namespace OrvaneEngine::CanvasUI {

class Selectable;

// How a selectable hands the selection on when a move event arrives. The
// mode's low two bits are the horizontal and vertical search; explicit uses
// the four named neighbours instead of a search.
enum class NavigationMode : int32_t { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };

// A value copied with its selectable: the mode and the explicit neighbours.
struct NavigationSettings {
    // Automatic, no neighbours.
    static NavigationSettings Default() { return NavigationSettings{}; }

    NavigationMode get_mode() const { return m_NavigationMode; }
    void set_mode(NavigationMode value) { m_NavigationMode = value; }
    Selectable* get_selectOnUp() const { return m_UpNeighbour; }
    void set_selectOnUp(Selectable* value) { m_UpNeighbour = value; }
    Selectable* get_selectOnDown() const { return m_DownNeighbour; }
    void set_selectOnDown(Selectable* value) { m_DownNeighbour = value; }
    Selectable* get_selectOnLeft() const { return m_LeftNeighbour; }
    void set_selectOnLeft(Selectable* value) { m_LeftNeighbour = value; }
    Selectable* get_selectOnRight() const { return m_RightNeighbour; }
    void set_selectOnRight(Selectable* value) { m_RightNeighbour = value; }

    bool SearchesHorizontally() const { return (static_cast<int32_t>(m_NavigationMode) & 1) != 0; }
    bool SearchesVertically() const { return (static_cast<int32_t>(m_NavigationMode) & 2) != 0; }

    NavigationMode m_NavigationMode = NavigationMode::Automatic;
    Selectable* m_UpNeighbour = nullptr;
    Selectable* m_DownNeighbour = nullptr;
    Selectable* m_LeftNeighbour = nullptr;
    Selectable* m_RightNeighbour = nullptr;
};

}  // namespace OrvaneEngine::CanvasUI
