#pragma once
// The title placement page and the titles editor of the upper left, made for
// the main window.
#include <QWidget>

#include <functional>

class CActiveArea;
class CCreateHeadTail;
class CMediaPart;
class IPreview;
class ITitlePreviewSource;
class ITitleTarget;

class CTitlePanes {
public:
    CTitlePanes(ITitleTarget& target, IPreview* preview, CActiveArea& activeArea);

    // The placement page; `chosen` gets the placement, `cancelled` its cancel.
    QWidget* MakePlacementPage(QWidget* parent, std::function<void(int)> chosen, std::function<void()> cancelled);
    // The editor; `finished` after its Done or Cancel.
    QWidget* MakeEditor(QWidget* parent, std::function<void()> finished);
    // The editor as the preview's title source (null before it exists).
    ITitlePreviewSource* PreviewSource() const;

    // A new title at a placement, or an existing title, in the editor.
    void Start(int placement);
    void Edit(CMediaPart* title);

private:
    ITitleTarget& m_target;
    IPreview* m_preview;
    CActiveArea& m_activeArea;
    CCreateHeadTail* m_editor = nullptr;  // owned by its parent window
};
