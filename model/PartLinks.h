#pragma once
// The links between clips and the transitions at their junctions, as a
// snapshot keeps them: a clip's clip and transition on either side, a
// transition's clips before and after. Pointers only; nothing is owned.
#include <functional>

class CMediaPart;

struct PartLinks {
    CMediaPart* prevClip = nullptr;
    CMediaPart* nextClip = nullptr;
    CMediaPart* transitionIn = nullptr;
    CMediaPart* transitionOut = nullptr;
    CMediaPart* clipBefore = nullptr;  // transitions only
    CMediaPart* clipAfter = nullptr;   // transitions only

    static PartLinks Of(const CMediaPart& part);
    // The same links with every one that names a part `keeps` refuses set to
    // null: a snapshot names only parts it holds itself.
    PartLinks KeptWhere(const std::function<bool(const CMediaPart*)>& keeps) const;
    // Puts the links back on the part (the clips of a transition only on a transition).
    void ApplyTo(CMediaPart& part) const;

    bool operator==(const PartLinks&) const = default;
};
