/*
 * Shows four objects in turn from a single routine begun in Start, hiding each before the next
 * appears, about four seconds in all.
 */
#include "level/RaceCountDown.h"

#include "engine/Log.h"
#include "engine/References.h"

using namespace engine;

WF_REFLECT(RaceCountDown) {
    WF_FIELDS(text3, text2, text1, Go, countdown);
    r.need("text3", &RaceCountDown::text3, "");
    r.need("text2", &RaceCountDown::text2, "");
    r.need("text1", &RaceCountDown::text1, "");
    r.need("Go", &RaceCountDown::Go, "");
}

void RaceCountDown::Start() {
    // Missing references are reported up front because the routine ignores what SetActive returns;
    // an unset one leaves its second blank and the count goes on.
    for (auto [ref, name] : {std::pair{&text3, "text3"}, {&text2, "text2"}, {&text1, "text1"}, {&Go, "Go"}}) {
        if (!*ref) ReportMissing(*this, name, "");
    }
    StartRoutine(count());
}

void RaceCountDown::Update() { log::Info("Counter is====" + countdown); }

Routine RaceCountDown::count() {
    SetActive(text3, true);
    co_await Wait(1.0);
    SetActive(text3, false);
    SetActive(text2, true);
    co_await Wait(1.0);
    SetActive(text2, false);
    SetActive(text1, true);
    co_await Wait(1.0);
    SetActive(text1, false);
    SetActive(Go, true);
    co_await Wait(1.0);
    SetActive(Go, false);
}
