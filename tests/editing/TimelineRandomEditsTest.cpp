// Thousands of random edits through the timeline window from a fixed seed:
// drops of every kind on every row, moves, free moves, trims, deletes, titles
// at every placement, transitions, effects, zoom, scrolling, window sizes,
// undo and redo. After each step the timeline checks itself, and undo and
// redo must give back exactly the state recorded for their place in the
// history. A failure prints the steps that led to it.
#include "tests/editing/TimelineTestSupport.h"

#include <QPushButton>

#include <cstdlib>
#include <random>
#include <regex>
#include <sstream>

using namespace timelinetest;

namespace {

// Runs a fixed number of random edit steps through the timeline window, drawn from a seeded
// Mersenne Twister, so the same seed gives the same run. Step picks one of sixteen case numbers,
// performs that action through the surface or the window, and returns a description. Record then
// compares the undo count with a position in a list of recorded State strings. Undo and Redo move
// that position and expect the state stored there. The test stops at the first failure and prints
// the last 25 step descriptions.
constexpr std::uint32_t kSeed = 20261213;

// OXV_RANDOM_EDITS_SEED runs another seed (to look for more faults by hand);
// the suite always runs kSeed.
std::uint32_t Seed()
{
    const char* text = std::getenv("OXV_RANDOM_EDITS_SEED");
    // An unset or empty variable falls back to kSeed; text is read as decimal, and strtoul gives 0
    // for text that starts with no digits.
    return text && *text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : kSeed;
}
constexpr int kSteps = 3000;

// AnyRow uses Pick(0, 6), so the count of entries here must stay seven.
constexpr std::int32_t kRows[] = {TrackType::Video,  TrackType::Transition, TrackType::VideoPip,
                                  TrackType::Audio1, TrackType::Audio2,     TrackType::Music,
                                  TrackType::TitleOverlay};

class RandomEdits : public TimelineWindowTest {
protected:
    // The timeline as --info shows it, without the rows' pixels (the window
    // size changes during the run; the rows are checked by Whole).
    std::string State()
    {
        // Removing each top and bottom pair lets two states taken at different window heights
        // compare equal when only the layout moved.
        static const std::regex rows(R"("top": -?\d+, "bottom": -?\d+, )");
        return std::regex_replace(Json(), rows, "");
    }

    // Both ends are inclusive, so Pick(0, 6) yields any of seven values; from must not exceed to.
    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }
    std::int32_t AnyRow() { return kRows[Pick(0, 6)]; }

    // A random item on a row, visible in the window; null when there is none.
    CMediaPart* VisibleItem(std::int32_t row)
    {
        std::vector<CMediaPart*> visible;
        const int scroll = Editor().ScrollOffset();
        // An item counts only if it reaches more than 12 pixels past the left edge and starts more
        // than 12 pixels before the right edge, e.g. with scroll 100, an item from 90 to 120 has
        // window right 20, so it counts.
        for (CMediaPart* part : Track(row).Parts())
            if (part->Rect().right - scroll > 12 && part->Rect().left - scroll < Editor().ClientWidth() - 12)
                visible.push_back(part);
        return visible.empty() ? nullptr : visible[static_cast<std::size_t>(Pick(0, int(visible.size()) - 1))];
    }
    int WindowX(CMediaPart* part, int offset)
    {
        // Timeline x to window x, kept inside the client area: left 90, scroll 100 and offset 3
        // give -7, clamped to 1.
        const int x = part->Rect().left - Editor().ScrollOffset() + offset;
        return std::clamp(x, 1, Editor().ClientWidth() - 2);
    }

    // One random step; returns its description.
    std::string Step(int n)
    {
        std::ostringstream what;
        const int width = Editor().ClientWidth();
        // Cases share weights: drops take 2 of 16, moves 3, trims 2, undo or redo 2, and the
        // others 1 each.
        switch (Pick(0, 15)) {
        case 0:
        case 1: {
            const int kind = Pick(1, 3);
            const std::int32_t row = AnyRow();
            const int x = Pick(0, width - 1);
            // About one drop in ten lasts under a second (1 to 900 ms); the rest last 1 to 40 s.
            const std::int64_t ms = Pick(0, 9) == 0 ? Pick(1, 900) : Pick(1000, 40000);
            what << "drop kind " << kind << " on row " << row << " at " << x << " lasting " << ms;
            DropFile(kind, On(row, x), ms, "m" + std::to_string(n));
            break;
        }
        case 2: {
            // Near a junction most of the time, anywhere else sometimes.
            int x = Pick(0, width - 1);
            // Three times in four, when a Video item is visible, x moves to within 15 pixels of
            // its right edge in window coordinates.
            if (CMediaPart* clip = VisibleItem(TrackType::Video); clip && Pick(0, 3) > 0)
                x = clip->Rect().right - Editor().ScrollOffset() + Pick(-15, 15);
            const std::int32_t row = Pick(0, 1) ? TrackType::Video : TrackType::Transition;
            what << "transition on row " << row << " at " << x;
            Surface().DragOver(x, On(row, x).y(), DragKind::Transition);
            Surface().DropTransition("T" + std::to_string(n), Pick(0, 40));
            break;
        }
        case 3: {
            const std::int32_t row = Pick(0, 1) ? TrackType::Video : TrackType::VideoPip;
            const int x = Pick(0, width - 1);
            what << "effect on row " << row << " at " << x;
            Surface().DragOver(x, On(row, x).y(), DragKind::Effect);
            // n % 7 cycles through seven effect names and numbers.
            Surface().DropEffect("E" + std::to_string(n % 7), n % 7);
            break;
        }
        case 4: {
            const int placement = Pick(1, 5);
            // The cursor is in timeline coordinates: the scroll offset plus a window x, so the
            // title lands somewhere in view.
            const std::int64_t cursor = Editor().ScrollOffset() + Pick(0, width - 1);
            what << "title at placement " << placement << " with the cursor at " << cursor;
            Editor().SetPlayCursor(cursor);
            TitleAttributes title;
            title.placement = placement;
            title.kind = 1;
            title.secondText = u"Title][two";
            title.durationMs = placement == TitlePlacement::MovieEnd ? 6720 : 2880;
            Surface().AddTitleAtCursor(placement, title);
            break;
        }
        case 5:
        case 6:
        case 7: {
            const std::int32_t row = AnyRow();
            CMediaPart* part = VisibleItem(row);
            if (!part)
                return "no item to move on row " + std::to_string(row);
            const int from = WindowX(part, 3);
            // Three moves in four stay on their own row.
            const std::int32_t toRow = Pick(0, 3) ? row : AnyRow();
            const int to = Pick(0, width - 1);
            what << "move on row " << row << " from " << from << " to " << to << " on row " << toRow;
            Click(On(row, from));
            Drag(On(row, from), {On(row, from + 2), On(toRow, to)});
            break;
        }
        case 8:
        case 9: {
            const std::int32_t row = AnyRow();
            CMediaPart* part = VisibleItem(row);
            if (!part)
                return "no item to trim on row " + std::to_string(row);
            // The handle sits 3 pixels inside the item's right edge, clamped like WindowX: right
            // 250 at scroll 100 gives 147.
            const int handle = std::clamp(int(part->Rect().right - Editor().ScrollOffset()) - 3, 1, width - 2);
            const int to = Pick(0, width - 1);
            what << "trim on row " << row << " from " << handle << " to " << to;
            Click(On(row, WindowX(part, 1)));
            Drag(On(row, handle), {On(row, handle + 1), On(row, to)});
            break;
        }
        case 10: {
            const std::int32_t row = AnyRow();
            CMediaPart* part = VisibleItem(row);
            if (!part)
                return "nothing to delete on row " + std::to_string(row);
            const int x = WindowX(part, 2);
            what << "delete on row " << row << " at " << x;
            // Half the deletes use Delete and half use DeleteVideo.
            RightClick(On(row, x), Pick(0, 1) ? TimeLineCommand::Delete : TimeLineCommand::DeleteVideo);
            break;
        }
        case 11:
        case 12: return Pick(0, 1) ? Undo() : Redo();
        case 13:
            what << "zoom " << (Pick(0, 1) ? "in" : "out");
            // The button is chosen from the description just written, so the logged text and the
            // clicked button always agree.
            QTest::mouseClick(window.Button(what.str() == "zoom in" ? TimeLineControl::ZoomIn : TimeLineControl::ZoomOut),
                              Qt::LeftButton);
            break;
        case 14: {
            const int position = Pick(0, window.ScrollLimit());
            what << "scroll to " << position;
            window.ScrollBar()->setValue(position);
            break;
        }
        case 15: {
            const int w = Pick(300, 1200), h = Pick(200, 800);
            what << "window " << w << " x " << h;
            window.resize(w, h);
            break;
        }
        }
        // Zoom, scroll and resize also reach Record, so they must leave the undo count and the
        // State unchanged; that is why State leaves out the rows' pixels.
        Record();
        return what.str();
    }

    // After an edit: it took one step (its state is recorded) or none (and
    // then changed nothing).
    void Record()
    {
        // When there is one more step than position, the states after position are dropped and the
        // new state is appended. For example, at position 3 with six states after undos and an
        // undo count of 4, the list is cut to four, grows to five, and position becomes 4.
        // Otherwise the count must equal position, and position is set to the count so the run can
        // go on.
        const int undo = Surface().UndoCount();
        if (undo == position + 1) {
            states.resize(static_cast<std::size_t>(position) + 1);
            states.push_back(State());
            ++position;
        } else {
            EXPECT_EQ(undo, position) << "an edit took more than one undo step";
            EXPECT_EQ(State(), states[static_cast<std::size_t>(position)]) << "an edit changed the timeline without a step";
            position = undo;
        }
    }
    std::string Undo()
    {
        Surface().UndoStep();
        // With an empty history, position stays 0, and undo must leave the starting state.
        if (position > 0)
            --position;
        EXPECT_EQ(State(), states[static_cast<std::size_t>(position)]) << "Undo did not give back the state";
        return "undo";
    }
    std::string Redo()
    {
        Surface().RedoStep();
        // At the end of the recorded states, redo must change nothing.
        if (static_cast<std::size_t>(position) + 1 < states.size())
            ++position;
        EXPECT_EQ(State(), states[static_cast<std::size_t>(position)]) << "Redo did not give back the state";
        return "redo";
    }

    // Seeded once per fixture, so the picks, and with them the step descriptions, repeat for a
    // given seed.
    std::mt19937 random{Seed()};
    // states[i] is the State after i undo steps; position indexes the current one.
    std::vector<std::string> states;
    int position = 0;
};

TEST_F(RandomEdits, EveryStepLeavesTheTimelineWholeAndUndoable)
{
    // states[0] is the empty timeline, before any step.
    states.push_back(State());
    std::vector<std::string> steps;
    int ran = 0;
    // Stopping at the first failure keeps later steps from piling errors onto a broken timeline.
    for (int n = 0; n < kSteps && !HasFailure(); ++n) {
        steps.push_back(Step(n));
        ExpectWhole("after step " + std::to_string(n) + ": " + steps.back());
        ++ran;
    }
    if (HasFailure()) {
        std::string tail;
        // The last 25 steps, or all of them when there are fewer, each numbered by its step index.
        for (std::size_t i = steps.size() > 25 ? steps.size() - 25 : 0; i < steps.size(); ++i)
            tail += "  " + std::to_string(i) + ": " + steps[i] + "\n";
        ADD_FAILURE() << "the last steps:\n" << tail;
    }
    // A count short of kSteps shows that the loop stopped early.
    EXPECT_EQ(ran, kSteps);
    std::printf("random edits: %d steps, %d undo steps in the history at the end\n", ran, Surface().UndoCount());
}

}  // namespace
