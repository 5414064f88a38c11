/*
 * Stores the chosen transition by catalogue row and by name, always set together, plus links to
 * the clips on either side, both null until set.
 */
#pragma once
// A transition between two clips on the Transition track.
#include "model/MediaPart.h"

#include <cstdint>
#include <string>

class CVideoPassMediaPart : public CMediaPart {
public:
    void Draw(CDC& dc) override;

    std::int32_t TransitionIndex() const { return m_transitionIndex; }
    const std::string& TransitionName() const { return m_transitionName; }
    void SetTransition(std::int32_t index, const std::string& name);

    // The class never updates these links itself; a clip they point at must outlive the link or be
    // replaced through the setters.
    CMediaPart* ClipBefore() const { return m_clipBefore; }
    void SetClipBefore(CMediaPart* clip) { m_clipBefore = clip; }
    CMediaPart* ClipAfter() const { return m_clipAfter; }
    void SetClipAfter(CMediaPart* clip) { m_clipAfter = clip; }

private:
    std::int32_t m_transitionIndex = 0;  // catalogue row
    std::string m_transitionName;
    CMediaPart* m_clipBefore = nullptr;  // not owned
    CMediaPart* m_clipAfter = nullptr;   // not owned
};
