/*
 * Maps each creature value to a fixed phrase held in static storage, so the view never dangles.
 */
#include "core/GameEvents.h"

std::string_view CreatureName(Creature who) {
    switch (who) {
        case Creature::Dinosaur: return "the dinosaur";
        case Creature::Crocodile: return "the crocodile";
        case Creature::Snake: return "the snake";
        case Creature::SecondDinosaur: return "the second dinosaur";
    }
    // Reached only by a value cast from outside the four enumerators.
    return "a creature";
}
