/*
 * Looks elements up in the pick state by identity, and builds tool defaults by one conversion that
 * built-in and given settings share.
 */
#include "tools/pick_state.h"

#include <algorithm>

#include "document/app_settings.h"
#include "tools/tool_services.h"

namespace kaln {

// Compares addresses, so a copy of a picked element does not count; null gives false.
bool PickState::isPicked(const Element* e) const {
    return e && std::find(picks.begin(), picks.end(), e) != picks.end();
}

bool PickState::isTemporary(const Element* e) const {
    return e && std::any_of(temporaries.begin(), temporaries.end(),
                            [e](const std::unique_ptr<Element>& t) { return t.get() == e; });
}

ToolDefaults ToolDefaults::standard() {
    return fromSettings(SettingsValues::builtIn());
}

ToolDefaults ToolDefaults::fromSettings(const SettingsValues& settings) {
    // Members not assigned below keep their default-constructed values, so a newly added setting
    // needs its own line here.
    ToolDefaults d;
    d.appearance = settings.appearance;
    d.numberColour = settings.numberFont.colour;
    d.numberFont = settings.numberFont.font;
    d.decimals = settings.decimals;
    d.textColour = settings.textFont.colour;
    d.textFont = settings.textFont.font;
    return d;
}

} // namespace kaln
