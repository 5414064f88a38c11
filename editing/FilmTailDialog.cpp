/*
 * Converts the titles editor's credits between thirteen line edits and one stored text.
 * JoinCredits and SplitCredits translate between the array of items and the joined text, while
 * CurrentItems and SetItems move that array in and out of the edits. Item index i always maps to
 * edit i: 0 the heading, then the role and the name of each row.
 */
#include "editing/FilmTailDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr std::u16string_view kSeparator = u"][";

// The control ids of the thirteen edits, in item order.
constexpr std::array<int, CFilmTailDialog::kItems> kEditIds = {1020, 1021, 1022, 1023, 1024, 1025, 1026,
                                                               1027, 1028, 1031, 1032, 1033, 1034};

}  // namespace

std::u16string CFilmTailDialog::JoinCredits(const Items& items)
{
    // Every item, empty or not, is followed by a separator, so thirteen empty items join to the
    // separator repeated thirteen times.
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
    // Trace of "a][b][": item 0 is "a" and item 1 is "b". No separator follows offset 6, so item 2
    // is the empty rest and items 3 to 12 stay empty. A text with no separator becomes item 0
    // whole.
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
    // Each edit says what it holds: a label before each row, and the role and
    // name edits their own names.
    auto labelled = [&](QLineEdit* edit, const QString& label, int row) {
        auto* text = new QLabel(label, this);
        text->setBuddy(edit);
        grid->addWidget(text, row, 0);
    };
    // The heading across the full width, then the rows of role and name.
    labelled(m_edits[0], QStringLiteral("Heading"), 0);
    m_edits[0]->setAccessibleName(QStringLiteral("Heading"));
    m_edits[0]->setPlaceholderText(QStringLiteral("Heading"));
    grid->addWidget(m_edits[0], 0, 1, 1, 2);
    // Row r uses edits 1+2r and 2+2r, so the six rows take edits 1 to 12 and grid rows 1 to 6.
    for (int row = 0; row < 6; ++row) {
        QLineEdit* role = m_edits[static_cast<std::size_t>(1 + 2 * row)];
        QLineEdit* name = m_edits[static_cast<std::size_t>(2 + 2 * row)];
        labelled(role, QStringLiteral("Credit %1").arg(row + 1), row + 1);
        role->setPlaceholderText(QStringLiteral("Role"));
        role->setAccessibleName(QStringLiteral("Role %1").arg(row + 1));
        name->setPlaceholderText(QStringLiteral("Name"));
        name->setAccessibleName(QStringLiteral("Name %1").arg(row + 1));
        grid->addWidget(role, row + 1, 1);
        grid->addWidget(name, row + 1, 2);
    }
    // Stretching the empty row below the last credit row keeps the rows packed at the top.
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
