#pragma once
// One running copy of each ad glue component for the whole run: the first
// one made. The launch scene has them, and so do the menu scenes (which can
// be started on their own); a later copy removes its object.
#include "engine/Handle.h"
#include "engine/World.h"

// Makes SELF the running copy, or, when another one runs already, removes
// SELF's object and returns false.
template <class T>
bool ClaimRunning(T& self, engine::Handle<T>& running) {
    T* other = running.get();
    if (other && other != &self) {
        engine::Destroy(&self.gameObject());
        return false;
    }
    running = engine::Handle<T>(&self);
    return true;
}
