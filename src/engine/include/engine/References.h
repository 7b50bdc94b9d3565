#pragma once
// Missing references: a scene object or component a component needs that its
// scene data leaves unset, or that has since been destroyed.
//
// A class names the references it needs in its declaration, after declaring
// them as fields:
//
//   WF_REFLECT(GameManager) {
//       WF_FIELDS(ObjectivePanel, CFController);
//       WF_NEEDS(ObjectivePanel, CFController);                 // "...; skipped"
//       r.need("srcBtnClick", &TriggerSwitch::srcBtnClick, "no click sound");
//   }
//
// When a scene or a template copy is built, each needed reference that names
// nothing is one error line, and the load goes on:
//   "/Path/To/Object GameManager: 'CFController' is not set in the scene; skipped"
// In play, a component that finds a reference missing reports it through the
// calls below: one line per component and field, which the load's own line
// counts as (a reference found missing at load is not reported again).
#include <string_view>

#include "engine/Object.h"

namespace engine {

class Component;

// "PATH CLASS: 'FIELD' is not set in the scene; IFMISSING" (without the last
// part when IFMISSING is empty), once per component and field.
void ReportMissing(const Component& owner, std::string_view field, std::string_view ifMissing = "skipped");

// "PATH CLASS: TEXT", once per component and KEY (an entry that a list does
// not have, say).
void ReportOnce(const Component& owner, std::string_view key, std::string_view text);

// Switches OBJ on or off when it is set; when it is missing, reports FIELD
// as ReportMissing does and returns false.
bool SetActiveOrReport(const Component& owner, const ObjectRef& obj, bool active, std::string_view field);

namespace references {
// Reports each needed reference of C that names nothing (the scene loader
// calls it once each component of a scene or template copy is built).
void CheckNeeded(const Component& c);
}  // namespace references

}  // namespace engine
