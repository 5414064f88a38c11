#pragma once
// The credit items of the titles editor: a heading and six rows of role and
// name, thirteen edits in all. The credits are stored as one text: the items
// joined with the separator "][", which also closes the last item.
#include <QWidget>

#include <array>
#include <string>

class QLineEdit;

class CFilmTailDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItems = 13;
    using Items = std::array<std::u16string, kItems>;

    // The heading, then "][" and each of the twelve role and name items, then
    // a final "][": always thirteen items, empty ones included.
    static std::u16string JoinCredits(const Items& items);
    // Cuts at each "][" into at most thirteen items; what follows the
    // thirteenth separator is not an item (the closing separator leaves an
    // empty remainder).
    static Items SplitCredits(const std::u16string& text);

    explicit CFilmTailDialog(QWidget* parent = nullptr);

    Items CurrentItems() const;
    void SetItems(const Items& items);
    std::u16string Joined() const { return JoinCredits(CurrentItems()); }
    // Whether every item is empty.
    bool IsEmpty() const;
    // Edit i: 0 the heading, then role and name of each row in turn.
    QLineEdit* Edit(int i) const { return m_edits[static_cast<std::size_t>(i)]; }

private:
    std::array<QLineEdit*, kItems> m_edits{};
};
