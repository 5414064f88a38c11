#pragma once
// "add or delete video effects": edits the list of effects of one clip.
// CEffectListEdit is the logic (two lists and their selections);
// CModifyVideoEffectDialog shows it and is the editing surface's
// IEffectListEditor.
#include "editing/EditingInterfaces.h"
#include "model/VideoEffectAttribute.h"

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

class CEffectListEdit {
public:
    // The offered effects in identifier order, and the clip's current ones.
    void Start(const CVideoEffectAttribute& current);

    const std::vector<std::string>& Available() const { return m_available; }
    const std::vector<std::string>& Displayed() const { return m_displayed; }
    int SelectedAvailable() const { return m_selectedAvailable; }
    int SelectedDisplayed() const { return m_selectedDisplayed; }
    void SelectAvailable(int row);
    void SelectDisplayed(int row);

    // "add>>": appends the selected available name, even when it is listed
    // already, and selects the first displayed entry.
    void Add();
    // "delete<<": removes the selected displayed entry and selects the first.
    void Delete();
    // "ok": the clip's new list, the displayed names in order; a name listed
    // twice is kept once, a name no catalogue row carries is left out.
    CVideoEffectAttribute Result() const;

private:
    std::vector<std::string> m_available;
    std::vector<std::string> m_displayed;
    int m_selectedAvailable = -1;
    int m_selectedDisplayed = -1;
};

class CModifyVideoEffectDialog : public QDialog, public IEffectListEditor {
    Q_OBJECT
public:
    explicit CModifyVideoEffectDialog(QWidget* parent = nullptr);

    // Shows the dialog for one clip's list; true with the new list on "ok".
    bool EditEffects(const CVideoEffectAttribute& current, CVideoEffectAttribute* result) override;

    // The dialog without its modal loop: Start fills it, the buttons act, and
    // after "ok" Result() is the clip's new list.
    void Start(const CVideoEffectAttribute& current);
    CVideoEffectAttribute Result() const { return m_edit.Result(); }
    const CEffectListEdit& Edit() const { return m_edit; }

    QListWidget* AvailableList() const { return m_availableList; }
    QListWidget* DisplayedList() const { return m_displayedList; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    // The modal loop; tests replace it to press the buttons themselves.
    virtual int RunModal();

private:
    void ShowLists();

    CEffectListEdit m_edit;
    QListWidget* m_availableList;
    QListWidget* m_displayedList;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
