#pragma once

#include "dialogs/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <QImage>

#include <functional>

KAV_DIALOGS_BEGIN_EXPORTS
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace kav {

/// The capture with its title above and its note below, each on white bands of 25 pixels a line of the capture's
/// width (lengths counted in GBK bytes). Null for an empty rectangle.
QImage BuildCaptureImage(const QImage& screen, const QRect& selection, const QString& title, const QString& note,
                         const QFont& font);
/// Writes a 24-bit Windows bitmap file. False when the file cannot be written.
bool WriteBitmapFile(const QString& path, const QImage& image);

/// Cuts a rectangle out of a snapshot of the screen, adds a title and a note, puts it on the clipboard and saves it as
/// a bitmap file.
class CCatchScreenDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    /// Takes a snapshot of the primary screen.
    explicit CCatchScreenDlg(QWidget* parent = nullptr);
    /// Works on the given picture of the screen.
    CCatchScreenDlg(const QImage& screen, QWidget* parent);

    /// The rectangle chosen; (-1, -1, -1, -1) while none is.
    QRect GetSelection() const { return m_selection; }
    bool HasSelection() const { return m_hasSelection; }
    QString TipText() const;
    QLineEdit& TitleEdit() const { return *m_title; }
    QPushButton& SaveButton() const { return *m_save; }
    QWidget& Tip() const;

    /// Chooses the file to save to; empty for none. The save dialog by default.
    using FileChooser = std::function<QString(QWidget* owner)>;
    static FileChooser SetFileChooser(FileChooser chooser);

protected:
    void OnInitDialog() override;
    void OnCancel() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Where a press on the selection takes hold of it: a corner, a side, or the inside to move it.
    enum class Hold { None, Move, Left, Top, Right, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

    void BuildControls();
    Hold HitTest(QPoint pos) const;
    void UpdateTip();
    void DropSelection();
    void ShowSaveControls();
    void OnSave();

    QImage m_screen;
    QRect m_selection{-1, -1, -1, -1};
    bool m_buttonDown = false;
    bool m_selecting = false;
    bool m_hasSelection = false;
    QPoint m_start;
    QPoint m_cursor;
    Hold m_hold = Hold::None;
    QRect m_heldFrom;

    QTextEdit* m_tip = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_note = nullptr;
    QLabel* m_prompt = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace kav
KAV_DIALOGS_END_EXPORTS
