#pragma once
// The lower pane of the main window: it holds the timeline window and keeps
// it filling the whole pane.
#include "editing/TimeLineDialog.h"

#include <QWidget>

#include <memory>

class CDownView : public QWidget {
public:
    explicit CDownView(CActiveArea& activeArea, QWidget* parent = nullptr,
                       std::unique_ptr<CMediaMaker> maker = nullptr);

    CTimeLineDialog& TimeLine() { return *m_dialog; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CTimeLineDialog* m_dialog = nullptr;
};
