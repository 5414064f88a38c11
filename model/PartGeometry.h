#pragma once
// The state of one part that a timeline snapshot keeps: its rectangle, its
// effect list, its links to the clips and transitions around it and, for a
// title, its settings.
#include "model/PartLinks.h"
#include "model/TitleAttributes.h"
#include "model/VideoEffectAttribute.h"
#include "platform/WinTypes.h"

#include <optional>

struct PartGeometry {
    RECT rect{};
    std::optional<TitleAttributes> title;  // titles only
    CVideoEffectAttribute effects;
    PartLinks links;
};
