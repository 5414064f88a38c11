#include "model/TimeLineZonePart.h"

#include "model/AudioMediaPart.h"
#include "model/ImageMediaPart.h"
#include "model/SubTitleMediaPart.h"
#include "model/TimeLineZone.h"
#include "model/VideoPassMediaPart.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr std::int32_t kJunctionReach = 20;
// A track reaches infinitely far to the right.
constexpr std::int32_t kTrackFarRight = 6000000;

std::unique_ptr<CMediaPart> MakePart(std::int32_t kind)
{
    switch (kind) {
    case MediaKind::Picture:
    case MediaKind::Video: return std::make_unique<CImageMediaPart>();
    case MediaKind::Audio: return std::make_unique<CAudioMediaPart>();
    case MediaKind::Transition: return std::make_unique<CVideoPassMediaPart>();
    case MediaKind::Title: return std::make_unique<CSubTitleMediaPart>();
    default: return nullptr;
    }
}

}  // namespace

CTimeLineZonePart::CTimeLineZonePart(std::int32_t trackType, CTimeLineZone& owner)
    : m_trackType(trackType), m_owner(owner)
{
}

CTimeLineZonePart::~CTimeLineZonePart() = default;

std::vector<CMediaPart*> CTimeLineZonePart::Parts() const
{
    std::vector<CMediaPart*> parts;
    parts.reserve(m_items.size());
    for (const auto& item : m_items)
        parts.push_back(item.get());
    return parts;
}

bool CTimeLineZonePart::Holds(const CMediaPart* part) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& item) { return item.get() == part; });
}

void CTimeLineZonePart::SetTrackRect(const RECT& rect)
{
    m_rect = rect;
    for (const auto& item : m_items)
        item->SetTopBottom(rect.top, rect.bottom);
}

void CTimeLineZonePart::DrawItems(CDC& dc)
{
    for (const auto& item : m_items) {
        item->SetScrollOffset(m_owner.ScrollOffset());
        item->Rescale(m_owner.ZoomScale());
        item->Draw(dc);
    }
}

std::int32_t CTimeLineZonePart::TrackEnd() const
{
    if (m_items.empty())
        return 0;
    std::int32_t end = m_items.front()->Rect().right;
    for (const auto& item : m_items)
        end = std::max(end, item->Rect().right);
    return end;
}

CMediaPart* CTimeLineZonePart::ItemAt(std::int32_t x, RECT* rectOut) const
{
    for (const auto& item : m_items) {
        if (item->ContainsX(x, rectOut))
            return item.get();
    }
    return nullptr;
}

std::optional<std::int32_t> CTimeLineZonePart::JunctionNear(std::int32_t x) const
{
    for (std::size_t i = 0; i + 1 < m_items.size(); ++i) {
        const std::int32_t right = m_items[i]->Rect().right;
        const std::int32_t nextLeft = m_items[i + 1]->Rect().left;
        if (right - kJunctionReach <= x && x <= nextLeft + kJunctionReach)
            return right;
    }
    return std::nullopt;
}

bool CTimeLineZonePart::ContainsPoint(POINT point) const
{
    RECT reach = m_rect;
    reach.right = kTrackFarRight;
    return reach.Contains({point.x + 1, point.y + 1});
}

CMediaPart* CTimeLineZonePart::HitSelected(POINT windowPoint) const
{
    for (const auto& item : m_items) {
        item->SetScrollOffset(m_owner.ScrollOffset());
        if (item->HitTestWindow(windowPoint))
            return item->Selected() == 1 ? item.get() : nullptr;
    }
    return nullptr;
}

void CTimeLineZonePart::SelectAtWindowPoint(POINT windowPoint)
{
    for (const auto& item : m_items) {
        item->SetScrollOffset(m_owner.ScrollOffset());
        item->SetSelected(item->HitTestWindow(windowPoint) ? 1 : 0);
    }
}

CMediaPart* CTimeLineZonePart::ClickSelect(POINT timelinePoint)
{
    CMediaPart* lastHit = nullptr;
    for (const auto& item : m_items) {
        const bool hit = item->HitTestTimeline(timelinePoint);
        CMediaPart* linked = item->LinkedPart();
        if (hit && linked && item->PairSelected() == 0) {
            item->SetPairSelected(1);
            linked->SetPairSelected(1);
            linked->SetSelected(1);
            item->SetSelected(1);
        } else if (!hit && linked && item->PairSelected() == 1) {
            // Its other half was clicked on an earlier track: stays selected.
        } else {
            item->SetSelected(hit ? 1 : 0);
        }
        if (hit)
            lastHit = item.get();
    }
    return lastHit;
}

int CTimeLineZonePart::AddItem(const std::string& mediaPath, const std::string& thumbPath, std::int32_t kind,
                               const RECT& rect, CMediaPart** partOut, std::int32_t placement,
                               const TitleAttributes* attributes)
{
    if (partOut)
        *partOut = nullptr;
    const bool title = kind == MediaKind::Title;
    const bool rippleInsert =
        kind == MediaKind::Picture || kind == MediaKind::Video || (title && placement != TitlePlacement::OnClip);
    const bool pushAside = kind == MediaKind::Audio || (title && placement == TitlePlacement::OnClip);
    if (!rippleInsert && !pushAside && kind != MediaKind::Transition)
        return 0;

    const std::int32_t end = TrackEnd();
    if (rect.left < end && rippleInsert) {
        // Every item reaching past the insertion point makes room for the whole new item.
        for (const auto& item : m_items) {
            if (item->Rect().right > rect.left)
                item->Shift(CMediaPart::kShiftRight, rect.Width(), true);
        }
    } else if (rect.left < end && pushAside) {
        // Only as far as needed: the first overlapped item moves just past the
        // new one, and each following one just past its predecessor.
        std::size_t i = 0;
        while (i < m_items.size() && !Intersects(m_items[i]->Rect(), rect))
            ++i;
        if (i < m_items.size()) {
            // Each following item is pushed clear of everything pushed before
            // it and of the new item: the first one jumps past items that
            // began inside the new one, which must then move too.
            std::int32_t frontier = rect.right;
            for (std::size_t j = i; j < m_items.size(); ++j) {
                const RECT& r = m_items[j]->Rect();
                if (j > i && r.left >= frontier)
                    break;
                m_items[j]->Shift(CMediaPart::kShiftRight, frontier - r.left, true);
                frontier = std::max(frontier, m_items[j]->Rect().right);
            }
        }
    }

    std::unique_ptr<CMediaPart> part = MakePart(kind);
    if (title) {
        static const TitleAttributes kNoAttributes;
        static_cast<CSubTitleMediaPart&>(*part).SetTitle(placement, attributes ? *attributes : kNoAttributes);
    }
    part->SetStrings(mediaPath, thumbPath, kind);
    part->SetRect(rect, m_owner.ScrollOffset(), m_owner.ZoomScale());
    CMediaPart* placed = Insert(std::move(part));
    if (partOut)
        *partOut = placed;
    return 1;
}

CMediaPart* CTimeLineZonePart::Insert(std::unique_ptr<CMediaPart> part)
{
    CMediaPart* raw = part.get();
    if (raw->Kind() == MediaKind::Transition) {
        m_items.push_back(std::move(part));
        return raw;
    }
    const auto at = std::find_if(m_items.begin(), m_items.end(),
                                 [&](const auto& item) { return item->Rect().left > raw->Rect().left; });
    m_items.insert(at, std::move(part));
    return raw;
}

int CTimeLineZonePart::Resize(const RECT& rect)
{
    std::size_t i = 0;
    while (i < m_items.size() && !m_items[i]->ContainsX(rect.left + 1))
        ++i;
    if (i == m_items.size())
        return 0;
    CMediaPart& trimmed = *m_items[i];
    const RECT old = trimmed.Rect();
    trimmed.SetWidth(rect.Width(), true);
    const std::int32_t delta = rect.Width() - old.Width();

    auto moveWithTransition = [](CMediaPart& item, std::int32_t dx) {
        item.MoveBy(dx, true);
        if (CMediaPart* transition = item.TransitionIn())
            transition->MoveBy(dx, false);
    };
    if (m_trackType == TrackType::TitleOverlay) {
        // Overlays keep their places unless the longer one now covers them.
        for (std::size_t j = i + 1; j < m_items.size(); ++j) {
            const std::int32_t previousRight = m_items[j - 1]->Rect().right;
            if (m_items[j]->Rect().left < previousRight)
                moveWithTransition(*m_items[j], previousRight - m_items[j]->Rect().left);
        }
    } else {
        for (std::size_t j = 0; j < m_items.size(); ++j) {
            if (j != i && m_items[j]->Rect().left >= old.right)
                moveWithTransition(*m_items[j], delta);
        }
    }
    return 1;
}

int CTimeLineZonePart::Move(const RECT& startRect, std::int32_t targetX)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const auto& item) { return item->ContainsX(startRect.left + 1); });
    if (found == m_items.end())
        return 0;
    CMediaPart* moved = found->get();
    const std::int32_t w = moved->Rect().Width();
    const std::int32_t diff = targetX - startRect.left;
    if (diff <= 0)
        moved->Shift(CMediaPart::kShiftLeft, -diff, true);
    else
        moved->Shift(CMediaPart::kShiftRight, diff - w, true);

    // The transitions at its ends are settled by the timeline afterwards:
    // those whose two clips still meet move with them, the others go.
    for (const auto& item : m_items) {
        if (item.get() == moved)
            continue;
        const std::int32_t left = item->Rect().left;
        if (diff < 0 && left >= targetX && left < startRect.left)
            item->Shift(CMediaPart::kShiftRight, w, true);
        else if (diff > 0 && left > startRect.left && left < targetX)
            item->Shift(CMediaPart::kShiftLeft, w, true);
    }
    SortByLeft();
    return 1;
}

void CTimeLineZonePart::SortByLeft()
{
    if (m_trackType == TrackType::Transition)
        return;  // the Transition track keeps insertion order
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto& a, const auto& b) { return a->Rect().left < b->Rect().left; });
}

std::unique_ptr<CMediaPart> CTimeLineZonePart::Release(const CMediaPart* part)
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) { return item.get() == part; });
    if (it == m_items.end())
        return nullptr;
    std::unique_ptr<CMediaPart> taken = std::move(*it);
    m_items.erase(it);
    return taken;
}

std::unique_ptr<CMediaPart> CTimeLineZonePart::Remove(CMediaPart* part, bool keepGap)
{
    std::unique_ptr<CMediaPart> removed = Release(part);
    // Transitions belong to their junctions, never to a place on their own
    // track: none moves when another leaves.
    if (m_trackType == TrackType::Transition)
        keepGap = true;
    if (!removed || keepGap || m_items.empty())
        return removed;
    const RECT gone = removed->Rect();
    for (const auto& item : m_items) {
        if (item->Rect().left > gone.left)
            item->Shift(CMediaPart::kShiftLeft, gone.Width(), true);
    }
    return removed;
}

void CTimeLineZonePart::Clear()
{
    m_items.clear();
}

void CTimeLineZonePart::Restore(const std::vector<CMediaPart*>& parts, const std::vector<PartGeometry>& geometries,
                                std::int32_t zoomScale)
{
    // The held parts by address: taking each one out of the list by a search
    // and an erase made an undo step quadratic in the track's length (and a
    // whole undo of a long track cubic). A taken slot stays empty until the
    // end; the ones left then go to the pool in their order, as before.
    std::unordered_map<const CMediaPart*, std::size_t> held;
    held.reserve(m_items.size());
    for (std::size_t k = 0; k < m_items.size(); ++k)
        held.emplace(m_items[k].get(), k);
    std::vector<std::unique_ptr<CMediaPart>> restored;
    restored.reserve(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Only parts we can find alive are taken; the pointers are compared, never followed.
        std::unique_ptr<CMediaPart> part;
        if (const auto it = held.find(parts[i]); it != held.end()) {
            part = std::move(m_items[it->second]);
            held.erase(it);
        }
        if (!part)
            part = m_owner.Reclaim(parts[i]);
        if (!part)
            continue;
        if (i < geometries.size()) {
            // Rebuilt for the layout of now: the window may have another size
            // than when the snapshot was taken.
            part->SetRect(geometries[i].RectAt(zoomScale, m_rect.top, m_rect.bottom), m_owner.ScrollOffset(),
                          zoomScale);
            part->Effects() = geometries[i].effects;
            geometries[i].links.ApplyTo(*part);
            if (geometries[i].title && part->Kind() == MediaKind::Title) {
                auto& title = static_cast<CSubTitleMediaPart&>(*part);
                title.SetTitle(title.Placement(), *geometries[i].title);
            }
        }
        restored.push_back(std::move(part));
    }
    for (auto& leaving : m_items)
        if (leaving)
            m_owner.AddToPool(std::move(leaving));
    m_items = std::move(restored);
}

void CTimeLineZonePart::AdoptItemsOf(CTimeLineZonePart& other)
{
    for (auto& item : other.m_items) {
        item->SetTopBottom(m_rect.top, m_rect.bottom);
        m_items.push_back(std::move(item));
    }
    other.m_items.clear();
}

std::optional<std::size_t> CTimeLineZonePart::IndexOf(const CMediaPart* part) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == part)
            return i;
    return std::nullopt;
}
