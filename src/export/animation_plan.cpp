/*
 * Computes what an animation shows frame by frame, either the values of a swept parameter or the
 * angles of a turning view, and finds the parameter to sweep by name. Both frame functions return
 * an empty vector for fewer than one frame. findParameter puts the wanted name and each candidate
 * through parameterTitleName, so both sides are compared in the same form.
 */
#include "export/animation_plan.h"

#include <algorithm>
#include <string>

namespace kaln {

std::vector<double> sweepValues(double from, double to, int frames, bool andBack) {
    std::vector<double> values;
    if (frames < 1)
        return values;
    values.reserve(static_cast<std::size_t>(frames));
    for (int k = 0; k < frames; ++k) {
        double t = 0.0;
        // Four frames there and back give t = 0, 0.5, 1, 0.5; five frames one way give 0, 0.25,
        // 0.5, 0.75, 1. A single frame one way keeps t = 0, as frames - 1 would divide by zero.
        if (andBack)
            t = 1.0 - std::abs(1.0 - 2.0 * k / frames);
        else if (frames > 1)
            t = static_cast<double>(k) / (frames - 1);
        // The ends exactly, not a rounding away from them.
        values.push_back(t == 0.0 ? from : t == 1.0 ? to : from + (to - from) * t);
    }
    return values;
}

std::vector<double> turnAngles(double start, int frames, bool reverse) {
    std::vector<double> angles;
    if (frames < 1)
        return angles;
    const double step = (reverse ? -360.0 : 360.0) / frames;
    // Multiplying, not adding step by step, keeps rounding errors from piling up. Four frames from
    // -135 give -135, -45, 45, 135; angles are not brought back into one turn.
    for (int k = 0; k < frames; ++k)
        angles.push_back(start + step * k);
    return angles;
}

std::string parameterTitleName(std::string_view name) {
    std::string s(name);
    const auto trim = [&s] {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.pop_back();
        std::size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        s.erase(0, i);
    };
    trim();
    if (!s.empty() && s.back() == '=')
        s.pop_back();
    // Again, for the blank that stood before the "=": "a =" is "a " by now.
    trim();
    return s;
}

ParameterElement* findParameter(const ElementList& list, std::string_view name) {
    const std::string wanted = parameterTitleName(name);
    // An empty name would otherwise match a parameter called just "=".
    if (wanted.empty())
        return nullptr;
    for (Element* e = list.head(); e; e = e->next())
        if (e->type == ET_PARAMETER && e->name && parameterTitleName(*e->name) == wanted)
            return static_cast<ParameterElement*>(e);
    return nullptr;
}

} // namespace kaln
