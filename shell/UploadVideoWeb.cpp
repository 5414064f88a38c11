/*
 * Builds the site-picking dialog: one check box per kUploadSites entry, kept in m_boxes at the
 * same index, plus upload and close buttons. Upload walks that shared index order to collect the
 * ticked pages and hands each to the injected opener, so pages open in the table's order. SiteBox
 * maps a site id back to its box through the same index.
 */
#include "shell/UploadVideoWeb.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CUploadVideoWeb::CUploadVideoWeb(IShellPrompt& prompt, std::function<void(const QUrl&)> openUrl, QWidget* parent)
    : QDialog(parent), m_prompt(prompt), m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("uploadDialog"));
    setWindowTitle(QStringLiteral("upload to video web sites"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("sites"), this);
    auto* boxes = new QVBoxLayout(group);
    // m_boxes[i] must stay aligned with kUploadSites[i]. Each box's object name is its site id,
    // e.g. "1035" for the first entry, so finding a box by name and SiteBox give the same box.
    for (std::size_t i = 0; i < kUploadSites.size(); ++i) {
        m_boxes[i] = new QCheckBox(QString::fromLatin1(kUploadSites[i].host), group);
        m_boxes[i]->setObjectName(QString::number(kUploadSites[i].id));
        boxes->addWidget(m_boxes[i]);
    }
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* upload = new QPushButton(QStringLiteral("upload"), this);
    auto* close = new QPushButton(QStringLiteral("close"), this);
    upload->setObjectName(QStringLiteral("1001"));
    close->setObjectName(QStringLiteral("1002"));
    buttons->addWidget(upload);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(upload, &QPushButton::clicked, this, &CUploadVideoWeb::Upload);
    // close ends the dialog through accept, and nothing is opened.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

QCheckBox* CUploadVideoWeb::SiteBox(int id) const
{
    // A linear search of the table; an id not in it, such as 1040, gives null.
    for (std::size_t i = 0; i < kUploadSites.size(); ++i)
        if (kUploadSites[i].id == id)
            return m_boxes[i];
    return nullptr;
}

void CUploadVideoWeb::Upload()
{
    std::vector<QUrl> pages;
    for (std::size_t i = 0; i < kUploadSites.size(); ++i)
        if (m_boxes[i]->isChecked())
            pages.emplace_back(QString::fromLatin1(kUploadSites[i].page));
    // Nothing ticked: the prompt asks for a site, and no opener is called.
    if (pages.empty()) {
        m_prompt.ShowMessage(ShellText::kCaption, u"   Please select web sites  ");
        return;
    }
    // An empty opener is skipped, so the dialog also works when built without one.
    for (const QUrl& page : pages)
        if (m_openUrl)
            m_openUrl(page);
}
