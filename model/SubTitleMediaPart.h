#pragma once
// A title or credit on the Video or Title Overlay track, with its own copy of
// the title settings.
#include "model/MediaPart.h"
#include "model/TitleAttributes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class CSubTitleMediaPart : public CMediaPart {
public:
    CSubTitleMediaPart();
    void Draw(CDC& dc) override;

    // Stores the placement and copies every field of `attributes`.
    void SetTitle(std::int32_t placement, const TitleAttributes& attributes);
    // The settings with their duration set to the item's current length.
    const TitleAttributes& GetTitleAttributes();
    const TitleAttributes& Attributes() const { return *m_attributes; }

    std::int32_t Placement() const { return m_placement; }
    const std::u16string& FirstText() const { return m_firstText; }
    const std::u16string& SecondText() const { return m_secondText; }

    // The two label lines shown on the timeline, split from the second text at
    // the separator "][".
    static std::pair<std::u16string, std::u16string> LabelLines(const std::u16string& secondText);

private:
    std::int32_t m_placement = 0;
    std::u16string m_firstText;
    std::u16string m_secondText;
    std::unique_ptr<TitleAttributes> m_attributes;
};
