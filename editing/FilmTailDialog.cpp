#include "editing/FilmTailDialog.h"

#include <QGridLayout>
#include <QLineEdit>

namespace {

constexpr std::u16string_view kSeparator = u"][";

// The control ids of the thirteen edits, in item order.
constexpr std::array<int, CFilmTailDialog::kItems> kEditIds = {1020, 1021, 1022, 1023, 1024, 1025, 1026,
                                                               1027, 1028, 1031, 1032, 1033, 1034};

}  // namespace

std::u16string CFilmTailDialog::JoinCredits(const Items& items)
{
    std::u16string text = items[0];
    for (int i = 1; i < kItems; ++i) {
        text += kSeparator;
        text += items[static_cast<std::size_t>(i)];
    }
    text += kSeparator;
    return text;
}

CFilmTailDialog::Items CFilmTailDialog::SplitCredits(const std::u16string& text)
{
    Items items;
    std::size_t start = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::size_t cut = text.find(kSeparator, start);
        if (cut == std::u16string::npos) {
            items[i] = text.substr(start);
            break;
        }
        items[i] = text.substr(start, cut - start);
        start = cut + kSeparator.size();
    }
    return items;
}

CFilmTailDialog::CFilmTailDialog(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QStringLiteral("edit%1").arg(kEditIds[i]));
    }
    // The heading across the full width, then the rows of role and name.
    grid->addWidget(m_edits[0], 0, 0, 1, 2);
    for (int row = 0; row < 6; ++row) {
        grid->addWidget(m_edits[static_cast<std::size_t>(1 + 2 * row)], row + 1, 0);
        grid->addWidget(m_edits[static_cast<std::size_t>(2 + 2 * row)], row + 1, 1);
    }
    grid->setRowStretch(7, 1);
}

CFilmTailDialog::Items CFilmTailDialog::CurrentItems() const
{
    Items items;
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = m_edits[i]->text().toStdU16String();
    return items;
}

void CFilmTailDialog::SetItems(const Items& items)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        m_edits[i]->setText(QString::fromStdU16String(items[i]));
}

bool CFilmTailDialog::IsEmpty() const
{
    for (const QLineEdit* edit : m_edits)
        if (!edit->text().isEmpty())
            return false;
    return true;
}
