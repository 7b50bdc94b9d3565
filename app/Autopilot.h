#pragma once
// Plays a level the way a player would, through the touch-controls kit
// only: heads for the nearest prey still walking, slows down to turn tighter
// when it is off to the side, and steers around props, trees and vehicles
// that stand between it and the prey. It does nothing while the touch
// controls are hidden (eating, death, panels).
//
// Each creature has its own steering: the dinosaur and the crocodile catch
// by touch (the crocodile eats animals and swimmers too, which keeps its
// health up), the second dinosaur holds the kit's key C while it touches a
// person, and the snake's meals count for nothing.
//
// On a mission level every creature plays the mission instead: on a rescue
// it walks to the picking point, presses pick and walks to the hospital; on
// an escape it runs for the destination; a chase runs by itself, so there it
// plays for the kill target.
#include <string>

#include "engine/Engine.h"
#include "engine/Events.h"

class Autopilot {
public:
    // Listens to the level's events from now on: make it before the level's
    // first frame.
    Autopilot();

    // Sets the joystick (and keys) for the coming frame.
    void Steer(engine::World& world);

    // Why the autopilot has no way to win this level with the creature that
    // plays it; empty when it has one.
    static std::string WhyItCannotWin(engine::World& world);

    // Presses the first active button named NAME, as a player's tap would
    // (the level's OK once its objective shows). True when one was pressed.
    static bool PressButton(engine::World& world, const std::string& name);

private:
    using ObjectTest = bool (*)(const engine::GameObject&);

    void steerDinosaur(engine::World& world, engine::Transform& self);
    void steerCrocodile(engine::World& world, engine::Transform& self);
    void steerSnake(engine::World& world, engine::Transform& self);
    void steerSecondDinosaur(engine::World& world, engine::Transform& self);

    // The nearest prey still walking (by PREY), preferring the one chased.
    engine::GameObject* nearestPrey(engine::World& world, const engine::Vec3& here,
                                    ObjectTest prey);
    // Sets the joystick to head for GOAL, around obstacles, backing off when stuck.
    void driveTowards(engine::Transform& self, const engine::Vec3& goal, ObjectTest obstacle);
    // The way to take towards DIR (a goal DIST away): turned aside from an
    // obstacle in the corridor ahead.
    static engine::Vec3 avoid(const engine::Transform& self, const engine::Vec3& dir, float dist,
                              ObjectTest obstacle);
    // After a while of driving without moving, backs off (or forward, when it
    // was backing) and swings round for a moment; true while it does so.
    bool unstick(const engine::Transform& self);
    static void release();
    // Where the level's mission sends the creature (the picking point or a
    // destination), looked for again once a second.
    engine::GameObject* missionGoal(engine::World& world);

    // What the level's events told: the rescue's patient is aboard.
    bool patientAboard_ = false;
    engine::Subscription missionSteps_, catches_;

    engine::ObjectRef target_;
    engine::ObjectRef goal_;
    double goalSearchDue_ = 0.0;
    float stuckFor_ = 0.0f;
    engine::Vec3 lastPosition_{0.0f};
    float detourSign_ = 1.0f;
    float detourLeft_ = 0.0f;
    float detourVertical_ = -0.6f;
    float lastForward_ = 0.0f;  // the forward stick of the last drive
    float turningFor_ = 0.0f;   // how long the second dinosaur has turned on the spot
};
