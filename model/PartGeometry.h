#pragma once
// The state of one part that a timeline snapshot keeps: its rectangle, its
// effect list and, for a title, its settings.
#include "model/TitleAttributes.h"
#include "model/VideoEffectAttribute.h"
#include "platform/WinTypes.h"

#include <optional>

struct PartGeometry {
    RECT rect{};
    std::optional<TitleAttributes> title;  // titles only
    CVideoEffectAttribute effects;
};
