#pragma once
// The notice shown while files are imported: "Importing files,Please wait a
// little..." on a light green ground, which file of how many is being worked
// on, and a Cancel that ends the import (what was imported stays).
#include <QWidget>

#include <functional>
#include <string>

class QPushButton;

class CDialogTip : public QWidget {
public:
    static constexpr QRgb kBackground = qRgb(0, 253, 189);
    static constexpr const char* kText = "Importing files,Please wait a little...";

    explicit CDialogTip(QWidget* parent);

    void SetOnCancel(std::function<void()> onCancel) { m_onCancel = std::move(onCancel); }
    // "File 2 of 3: clip.avi".
    void SetProgress(int number, int total, const std::string& name);
    const QString& ProgressText() const { return m_progress; }
    QPushButton* CancelButton() const { return m_cancel; }
    // Shows the notice centred over `over` (its parent when null).
    void ShowCentred(QWidget* over = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_progress;
    QPushButton* m_cancel = nullptr;
    std::function<void()> m_onCancel;
};
