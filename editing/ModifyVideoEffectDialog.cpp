/*
 * Edits a clip's list of video effects with two lists: the offered effect names on the left and
 * the clip's names on the right. CEffectListEdit holds the lists and the selected rows. The dialog
 * forwards row changes and button clicks to it and redraws through ShowLists. EditEffects runs
 * Start, then the modal loop, and on accept converts the displayed names back into a
 * CVideoEffectAttribute.
 */
#include "editing/ModifyVideoEffectDialog.h"

#include "render/Catalogues.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// ------------------------------------------------------------- CEffectListEdit

void CEffectListEdit::Start(const CVideoEffectAttribute& current)
{
    m_available.clear();
    // Each offered id indexes the catalogue's name table, so the available list follows the order
    // OfferedVideoEffects returns.
    for (const int id : OfferedVideoEffects())
        m_available.emplace_back(catalogue::VideoEffectNames[static_cast<std::size_t>(id)]);
    m_displayed.clear();
    for (const VideoEffectEntry& entry : current.Entries())
        m_displayed.push_back(entry.name);
    // Both selections start on the first row, or -1 when that list is empty; -1 makes Add and
    // Delete do nothing.
    m_selectedAvailable = m_available.empty() ? -1 : 0;
    m_selectedDisplayed = m_displayed.empty() ? -1 : 0;
}

void CEffectListEdit::SelectAvailable(int row)
{
    // Any row outside the list becomes -1, including the -1 QListWidget reports when nothing is
    // current.
    m_selectedAvailable = row >= 0 && row < static_cast<int>(m_available.size()) ? row : -1;
}

void CEffectListEdit::SelectDisplayed(int row)
{
    m_selectedDisplayed = row >= 0 && row < static_cast<int>(m_displayed.size()) ? row : -1;
}

void CEffectListEdit::Add()
{
    if (m_selectedAvailable < 0)
        return;
    m_displayed.push_back(m_available[static_cast<std::size_t>(m_selectedAvailable)]);
    // The selection moves to the first displayed entry, not to the appended one.
    m_selectedDisplayed = 0;
}

void CEffectListEdit::Delete()
{
    if (m_selectedDisplayed < 0)
        return;
    m_displayed.erase(m_displayed.begin() + m_selectedDisplayed);
    // After deleting, say, row 2 of three, row 0 is selected; deleting the only entry leaves -1.
    m_selectedDisplayed = m_displayed.empty() ? -1 : 0;
}

CVideoEffectAttribute CEffectListEdit::Result() const
{
    CVideoEffectAttribute result;
    for (const std::string& name : m_displayed) {
        // Each name is mapped back to its catalogue index by a linear search. A name that is not
        // found is skipped, and the four other values passed are zero.
        for (std::size_t id = 0; id < catalogue::VideoEffectNames.size(); ++id) {
            if (name == catalogue::VideoEffectNames[id]) {
                result.Add(name, static_cast<std::int32_t>(id), 0, 0, 0, 0);
                break;
            }
        }
    }
    return result;
}

// ---------------------------------------------------- CModifyVideoEffectDialog

CModifyVideoEffectDialog::CModifyVideoEffectDialog(QWidget* parent)
    : QDialog(parent),
      m_availableList(new QListWidget(this)),
      m_displayedList(new QListWidget(this)),
      m_add(new QPushButton(QStringLiteral("add>>"), this)),
      m_delete(new QPushButton(QStringLiteral("delete<<"), this)),
      m_ok(new QPushButton(QStringLiteral("ok"), this)),
      m_cancel(new QPushButton(QStringLiteral("cancel"), this))
{
    setWindowTitle(QStringLiteral("add or delete video effects"));
    m_availableList->setObjectName(QStringLiteral("list1006"));
    m_displayedList->setObjectName(QStringLiteral("list1018"));
    m_ok->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("available effects"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("displayed effects"), this), 0, 2);
    grid->addWidget(m_availableList, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(m_add);
    middle->addWidget(m_delete);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_displayedList, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    grid->addLayout(bottom, 2, 0, 1, 3);

    connect(m_availableList, &QListWidget::currentRowChanged, this, [this](int row) { m_edit.SelectAvailable(row); });
    connect(m_displayedList, &QListWidget::currentRowChanged, this, [this](int row) { m_edit.SelectDisplayed(row); });
    connect(m_add, &QPushButton::clicked, this, [this] {
        m_edit.Add();
        ShowLists();
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        m_edit.Delete();
        ShowLists();
    });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, 320);
}

void CModifyVideoEffectDialog::Start(const CVideoEffectAttribute& current)
{
    m_edit.Start(current);
    ShowLists();
}

// Shows the logic's lists and selections.
void CModifyVideoEffectDialog::ShowLists()
{
    const int available = m_edit.SelectedAvailable();
    const int displayed = m_edit.SelectedDisplayed();
    // The blockers stop clear() and setCurrentRow from reporting row changes, which would reach
    // SelectAvailable and SelectDisplayed and overwrite the logic's selections.
    const QSignalBlocker quietAvailable(m_availableList);
    const QSignalBlocker quietDisplayed(m_displayedList);
    // The available list is rebuilt only when its row count differs from the logic's, while the
    // displayed list is rebuilt every time.
    if (m_availableList->count() != static_cast<int>(m_edit.Available().size())) {
        m_availableList->clear();
        for (const std::string& name : m_edit.Available())
            m_availableList->addItem(QString::fromStdString(name));
    }
    m_displayedList->clear();
    for (const std::string& name : m_edit.Displayed())
        m_displayedList->addItem(QString::fromStdString(name));
    m_availableList->setCurrentRow(available);
    m_displayedList->setCurrentRow(displayed);
}

int CModifyVideoEffectDialog::RunModal()
{
    return exec();
}

bool CModifyVideoEffectDialog::EditEffects(const CVideoEffectAttribute& current, CVideoEffectAttribute* result)
{
    Start(current);
    // Rejecting leaves *result untouched; with a null result, accepting still returns true.
    if (RunModal() != QDialog::Accepted)
        return false;
    if (result)
        *result = Result();
    return true;
}
