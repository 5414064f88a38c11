#pragma once
// The titles and credits editor: the user writes a title (one or two lines)
// or the credits, chooses the animation, the font and the colours, previews
// the result and adds it to the movie at the chosen placement, or updates the
// title being edited. CollectTitle is the logic of Done and Preview, usable
// without a window; CCreateHeadTail is the panel.
#include "editing/FilmTailDialog.h"
#include "editing/FontColorDialog.h"
#include "model/TitleAttributes.h"
#include "preview/PreviewInterfaces.h"

#include <QWidget>

#include <optional>
#include <string>

class CActiveArea;
class CMediaPart;
class ITitleTarget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// What Done and Preview collect from the editor.
struct HeadTailValues {
    int placement = TitlePlacement::MovieStart;
    int kind = 1;                    // 1 one line, 2 two lines, 3 credits
    std::u16string animationName;    // the chosen list row's name
    std::u16string firstLine;        // edit 1020
    std::u16string secondLine;       // edit 1021
    CFilmTailDialog::Items credits;  // the thirteen credit items
    TitleEditorLook look;
};

// Frames of 80 ms a new title and new credits last.
constexpr int kTitleFrames = 36;
constexpr int kCreditFrames = 84;
constexpr int kTitleFrameMs = 80;

// The title settings the values make, or nothing when there is no text (an
// empty line, both lines empty, or every credit item empty).
std::optional<TitleAttributes> CollectTitle(const HeadTailValues& values);

class CCreateHeadTail : public QWidget, public ITitlePreviewSource {
    Q_OBJECT
public:
    // Kind names of the combo box.
    static const QString kOneLine;
    static const QString kTwoLines;
    static const QString kCredits;

    // Any collaborator may be absent; with no chooser the toolkit's font and
    // colour dialogs are used.
    CCreateHeadTail(ITitleTarget* target, IPreview* preview, CActiveArea* activeArea,
                    IFontColorChooser* chooser = nullptr, QWidget* parent = nullptr);
    ~CCreateHeadTail() override;

    // Starts a new title or the credits (placement 5) at a placement.
    void OpenTitleEditor(int placement);
    // Loads an existing title for editing (after OpenTitleEditor with its
    // placement).
    void EditTitle(const TitleAttributes& attributes, CMediaPart* item);

    // The commands of the buttons.
    void Done();
    void Cancel();
    void Preview();
    void ChangeAnimation();
    void ChangeText();
    void ChangeFontAndColor();

    // ITitlePreviewSource: Play in title mode previews again.
    void PreviewAgain() override { Preview(); }

    HeadTailValues Values() const;
    int Placement() const { return m_placement; }
    bool IsEditing() const { return m_editing; }
    const TitleEditorLook& Look() const { return m_look; }
    QString Heading() const { return m_heading; }
    QString Hint() const { return m_hint; }
    // What the editor tells the user below its pages (empty: nothing).
    QString Notice() const;
    QLabel* NoticeLabel() const { return m_notice; }

    QComboBox* KindBox() const { return m_kind; }
    QTreeWidget* AnimationList() const { return m_list; }
    QLineEdit* FirstLine() const { return m_firstLine; }
    QLineEdit* SecondLine() const { return m_secondLine; }
    CFilmTailDialog* Credits() const { return m_credits; }
    CFontColorDialog* FontColor() const { return m_fontColor; }
    QPushButton* DoneButton() const { return m_done; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* AnimationButton() const { return m_animation; }
    QPushButton* TextButton() const { return m_text; }
    QPushButton* FontColorButton() const { return m_fontColorButton; }
    QPushButton* PreviewButton() const { return m_preview; }

signals:
    // Done or Cancel: the main window hides the editor and shows its main
    // views again.
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int SelectedKind() const;
    void SelectKind(int kind);
    void FillList(int kind);
    void SelectAnimation(int id);
    void ShowTextPage(bool show);
    void ShowAnimationPage(bool show);
    // A second line typed under a one-line animation: the kind becomes
    // two lines when that animation has a two-line form.
    void FollowSecondLine();
    // The text's length against what a title keeps, and whether a second
    // line would be dropped; refreshed after every change.
    void UpdateNotice();
    // Characters of the text Done would store (its joined lines or credits).
    int TextLength() const;

    ITitleTarget* m_target;
    IPreview* m_previewer;
    CActiveArea* m_activeArea;
    int m_placement = TitlePlacement::MovieStart;
    bool m_editing = false;
    TitleAttributes m_edited;
    CMediaPart* m_editedItem = nullptr;
    TitleEditorLook m_look;
    QString m_heading;
    QString m_hint;

    QComboBox* m_kind;
    QTreeWidget* m_list;
    QWidget* m_textPage;
    QLineEdit* m_firstLine;
    QLineEdit* m_secondLine;
    CFilmTailDialog* m_credits;
    CFontColorDialog* m_fontColor;
    QPushButton* m_done;
    QPushButton* m_cancel;
    QPushButton* m_animation;
    QPushButton* m_text;
    QPushButton* m_fontColorButton;
    QPushButton* m_preview;
    QLabel* m_notice;
    // A message of Done that stays until the text or kind changes.
    QString m_doneNotice;
    // Preview was asked for since the editor opened: it follows the
    // animation chosen afterwards.
    bool m_previewing = false;
};
