/*
 * Tests the video effect list both through the real dialog and through CEffectListEdit without
 * widgets. ScriptedEffectListDialog replaces the modal loop with a script of real mouse clicks.
 * EditEffects therefore runs end to end: the script clicks rows and buttons, finishes with OK or
 * Cancel, and RunModal returns whatever result() then holds. The fixture's clip holds Grayscale
 * (7) and Blur (17), the starting list of every dialog test.
 */
#include "editing/ModifyVideoEffectDialog.h"
#include "tests/support/TestEnvironment.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

std::vector<std::string> Names(const CVideoEffectAttribute& effects)
{
    std::vector<std::string> names;
    for (const VideoEffectEntry& entry : effects.Entries())
        names.push_back(entry.name);
    return names;
}

std::vector<std::string> Rows(const QListWidget* list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list->count(); ++i)
        rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

void ClickRow(QListWidget* list, int row)
{
    // Clicks the centre of the row's rectangle in the viewport, as a user would, so selection goes
    // through the list's own mouse handling. The dialog must be shown for the row to have a place.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// The dialog whose modal loop is a script of clicks on its real widgets.
class ScriptedEffectListDialog : public CModifyVideoEffectDialog {
public:
    std::function<void(ScriptedEffectListDialog&)> script;

protected:
    // show() comes before the script so that its clicks land on laid-out widgets. hide() comes
    // after, and result() is read once the script ends.
    int RunModal() override
    {
        show();
        script(*this);
        hide();
        return result();
    }
};

class EffectListDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clip.Add("Grayscale", 7);
        clip.Add("Blur", 17);
    }
    CVideoEffectAttribute clip;
    ScriptedEffectListDialog dialog;
};

TEST_F(EffectListDialogTest, StartsWithTheOfferedEffectsAndTheClipsList)
{
    dialog.Start(clip);
    dialog.show();
    const std::vector<std::string> available = Rows(dialog.AvailableList());
    // The offered list has 19 rows; the checks fix its first, fifth and last entries.
    ASSERT_EQ(available.size(), 19u);
    EXPECT_EQ(available[0], "Fade Out,To White");
    EXPECT_EQ(available[4], "Ease Out");
    EXPECT_EQ(available[18], "Sepia Tone");
    EXPECT_EQ(dialog.AvailableList()->currentRow(), 0);
    EXPECT_EQ(Rows(dialog.DisplayedList()), (std::vector<std::string>{"Grayscale", "Blur"}));
    EXPECT_EQ(dialog.DisplayedList()->currentRow(), 0);
    EXPECT_EQ(dialog.windowTitle(), "add or delete video effects");

    // The picture is saved only on a failure or when OXV_TEST_OUTPUT is set.
    const QImage image = dialog.grab().toImage();
    if (HasFailure() || std::getenv("OXV_TEST_OUTPUT"))
        testenv::SaveForInspection(image, "effect-list-dialog");
}

TEST_F(EffectListDialogTest, SameEffectAddedTwiceIsKeptOnceOnOk)
{
    dialog.script = [](ScriptedEffectListDialog& d) {
        ClickRow(d.AvailableList(), 4);  // "Ease Out"
        QTest::mouseClick(d.AddButton(), Qt::LeftButton);
        ClickRow(d.AvailableList(), 4);
        QTest::mouseClick(d.AddButton(), Qt::LeftButton);
        // Adding a listed effect again shows a second row, and the current row stays on the first.
        // The duplicate goes only when OK builds the result.
        EXPECT_EQ(Rows(d.DisplayedList()),
                  (std::vector<std::string>{"Grayscale", "Blur", "Ease Out", "Ease Out"}))
            << "added even when listed";
        EXPECT_EQ(d.DisplayedList()->currentRow(), 0);
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    };
    CVideoEffectAttribute result;
    ASSERT_TRUE(dialog.EditEffects(clip, &result));
    EXPECT_EQ(Names(result), (std::vector<std::string>{"Grayscale", "Blur", "Ease Out"}));
    // Row 4, "Ease Out", carries effect index 5, and its reserved fields come out as zeros.
    EXPECT_EQ(result.Entries()[2].effectIndex, 5);
    EXPECT_EQ(result.Entries()[2].reserved, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
}

TEST_F(EffectListDialogTest, DeleteRemovesTheSelectedEntry)
{
    dialog.script = [](ScriptedEffectListDialog& d) {
        ClickRow(d.DisplayedList(), 1);
        QTest::mouseClick(d.DeleteButton(), Qt::LeftButton);
        EXPECT_EQ(Rows(d.DisplayedList()), (std::vector<std::string>{"Grayscale"}));
        EXPECT_EQ(d.DisplayedList()->currentRow(), 0);
        QTest::mouseClick(d.DeleteButton(), Qt::LeftButton);
        EXPECT_TRUE(Rows(d.DisplayedList()).empty());
        // A click on Delete with the list empty must change nothing.
        QTest::mouseClick(d.DeleteButton(), Qt::LeftButton);  // nothing left to delete
        ClickRow(d.AvailableList(), 18);
        QTest::mouseClick(d.AddButton(), Qt::LeftButton);
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    };
    CVideoEffectAttribute result;
    ASSERT_TRUE(dialog.EditEffects(clip, &result));
    EXPECT_EQ(Names(result), (std::vector<std::string>{"Sepia Tone"}));
    // Row 18, Sepia Tone, carries effect index 27, so row numbers and effect indexes are different
    // numbers.
    EXPECT_EQ(result.Entries()[0].effectIndex, 27);
}

TEST_F(EffectListDialogTest, CancelLeavesTheListAlone)
{
    dialog.script = [](ScriptedEffectListDialog& d) {
        QTest::mouseClick(d.DeleteButton(), Qt::LeftButton);
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    };
    CVideoEffectAttribute result = clip;
    result.Add("Blur", 17);
    // Cancel after a delete makes EditEffects return false.
    EXPECT_FALSE(dialog.EditEffects(clip, &result));
    EXPECT_EQ(Names(result), (std::vector<std::string>{"Grayscale", "Blur"}));
}

TEST(EffectListEdit, OkKeepsOrderAndLeavesOutNamesNoRowCarries)
{
    CVideoEffectAttribute clip;
    clip.Add("Blur", 17);
    clip.Add("Not An Effect", 3);
    clip.Add("Fade Out,To White", 0);
    CEffectListEdit edit;
    edit.Start(clip);
    edit.SelectAvailable(1);  // "Fade Out,To Black"
    edit.Add();
    edit.SelectAvailable(0);  // "Fade Out,To White", listed already
    edit.Add();
    const CVideoEffectAttribute result = edit.Result();
    EXPECT_EQ(Names(result), (std::vector<std::string>{"Blur", "Fade Out,To White", "Fade Out,To Black"}));
    EXPECT_EQ(result.Entries()[2].effectIndex, 1);

    // A clip without effects: nothing selected, delete does nothing.
    edit.Start(CVideoEffectAttribute());
    EXPECT_EQ(edit.SelectedDisplayed(), -1);
    edit.Delete();
    EXPECT_TRUE(edit.Result().IsEmpty());
}

}  // namespace
