/*
 * Hosts the timeline dialog as this pane's child and sets it to cover the pane's whole rectangle
 * on every resize.
 */
#include "editing/DownView.h"

CDownView::CDownView(CActiveArea& activeArea, QWidget* parent, std::unique_ptr<CMediaMaker> maker)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("138"));
    m_dialog = new CTimeLineDialog(activeArea, this, std::move(maker));
    m_dialog->show();
}

void CDownView::resizeEvent(QResizeEvent*)
{
    m_dialog->setGeometry(rect());
}
