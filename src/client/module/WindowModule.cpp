// The window module's one entry point, looked up by name by the program that
// loads it (see client/WindowModule.h).
#include "client/Window.h"
#include "client/WindowModule.h"

extern "C" int wildfang_run_window(const engine::client::WindowOptions* options, engine::client::WindowHooks* hooks) {
    return engine::client::RunWindow(*options, std::move(*hooks));
}
