#pragma once
// Hands a URL to the desktop's opener (engine internal).
#include <functional>
#include <string>

namespace engine::services {

// Starts `xdg-open URL` (fork and exec, no shell) without waiting for it.
// False, with an error line, when it cannot be started.
bool OpenWithDesktop(const std::string& url);

// What Application::OpenURL hands URLs to when it opens them; the desktop
// opener unless replaced (tests replace it). An empty function restores it.
using Opener = std::function<void(const std::string& url)>;
void SetOpener(Opener opener);
const Opener& CurrentOpener();

}  // namespace engine::services
