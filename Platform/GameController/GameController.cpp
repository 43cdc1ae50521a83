/*
 * Keeps one process-wide controller class, null until InstallFramework creates it, which is how
 * FindControllerClass reports a missing framework.
 */
#include "Platform/GameController/GameController.h"

namespace gc {

namespace {

std::unique_ptr<ControllerClass> s_ControllerClass;

}  // namespace

Controller::Controller(bool extended)
{
    // Exactly one profile is filled; GetGamepad dereferences the standard one whenever the
    // extended one is absent.
    if (extended)
        m_Extended.emplace();
    else
        m_Standard.emplace();
}

void Controller::PressPause()
{
    if (m_PauseHandler)
        m_PauseHandler(*this);
}

std::vector<Controller*> ControllerClass::Controllers() const
{
    std::vector<Controller*> controllers;
    for (const auto& controller : m_Controllers)
        controllers.push_back(controller.get());
    return controllers;
}

Controller& ControllerClass::Connect(bool extended)
{
    // Each controller has its own allocation, so references handed out earlier survive growth of
    // the list.
    m_Controllers.push_back(std::make_unique<Controller>(extended));
    return *m_Controllers.back();
}

void InstallFramework()
{
    if (s_ControllerClass == nullptr)
        s_ControllerClass = std::make_unique<ControllerClass>();
}

ControllerClass* FindControllerClass() { return s_ControllerClass.get(); }

}  // namespace gc
