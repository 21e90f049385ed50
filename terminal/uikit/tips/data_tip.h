#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QFlags>
#include <QTimer>
#include <QWidget>

#include <optional>

KAV_UIKIT_BEGIN_EXPORTS
class QPlainTextEdit;

namespace kav {

class CWekButton;

enum class TipFlag : unsigned {
    None = 0,
    Pinned = 0x00010000,    ///< the mouse does not hide it and a new text does not move it
    DialogTip = 0x00040000, ///< the text comes from "DialogTip.cfg"
    AtOnce = 0x01000000,    ///< no delay, and pinned
    AtPoint = 0x02000000,   ///< at the given point instead of the cursor, aligned by the flags below
    AlignLeft = 0x04000000,
    AlignRight = 0x08000000,
    AlignCenter = 0x10000000,
    AlignTop = 0x20000000,
    AlignBottom = 0x40000000,
    AlignVCenter = 0x80000000,
};
Q_DECLARE_FLAGS(TipFlags, TipFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TipFlags)

/// What is left out stays as it is. The colours are read at every show and must outlive the tip.
struct DataTipStyle {
    std::optional<QFont> textFont = {};
    std::optional<QFont> titleFont = {};
    const Color* textBack = nullptr;
    const Color* text = nullptr;
    const Color* titleBack = nullptr;
    const Color* title = nullptr;
};

/// The floating tip with a title strip, a pin and a close button. It hides when the mouse leaves it,
/// on a click elsewhere and on any key but F1 and Shift.
class CQXDataTip : public QWidget {
    Q_OBJECT

public:
    explicit CQXDataTip(QWidget* parent = nullptr);
    ~CQXDataTip() override;

    /// For all tips; values below 1 are ignored.
    static void SetHoverDelay(int milliseconds);
    static void SetMaxLines(int lines);

    void SetStyle(const DataTipStyle& style);
    /// A tip at the cursor stays inside the window of `reference`, or on the screen without one.
    void ShowTip(QPoint screenPoint, const QString& title, const QString& text, const QWidget* reference,
                 TipFlags flags);
    /// Also cancels a pending show and takes the pin out.
    void Hide();

    /// The pin (4097) toggles the pin, the close button (4098) hides the tip.
    void OnButton(int id);
    /// A window's own request for the tip at the cursor; false, and nothing shown, for an empty text.
    bool OnOpenDataTip(const QWidget* reference, const QString& title, const QString& text);

    /// The colours in force: the ones handed to SetStyle, or the kit's tip colours.
    const Color& GetTextBkColor() const { return *m_style.textBack; }
    const Color& GetTextColor() const { return *m_style.text; }
    const Color& GetTitleBkColor() const { return *m_style.titleBack; }
    const Color& GetTitleTextColor() const { return *m_style.title; }

    bool IsPinned() const { return m_flags.testFlag(TipFlag::Pinned); }
    bool IsPending() const { return m_showTimer.isActive(); }
    const QString& GetTitle() const { return m_title; }
    QString GetText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CWekButton* CreateButton(const char* picture, const QString& toolTip);
    /// Takes the pin and the close button down before the tip goes.
    void DestroyButtons();
    void SetPinned(bool pinned);
    void SetText(const QString& text);
    void ShowNow();
    /// Moves the tip to its place at the anchor; its size is set with the text.
    void Layout();
    QPoint Placement();
    QRect MouseZone() const;
    int TitleHeight() const;

    QPlainTextEdit* m_textBox;
    CWekButton* m_pin;
    CWekButton* m_close;
    QTimer m_showTimer;
    DataTipStyle m_style;
    QString m_title;
    TipFlags m_flags;
    std::optional<QPoint> m_anchor;
    QRect m_reference;
    QSize m_overflow;   ///< how far the mouse zone reaches past a tip that was pushed back
    QPoint m_dragStart; ///< within the tip
};

/// The terminal's one tip, made on first use.
CQXDataTip* GetDataTip();
void SetDataTipStyle(const DataTipStyle& style);

/// Asks for the tip. With TipFlag::DialogTip an empty text is looked up under the dialog of `control`
/// and the control's id; the result is null when it has neither.
CQXDataTip* ShowDataTipAt(QPoint screenPoint, const QString& title, const QString& text, TipFlags flags = {},
                          const QWidget* control = nullptr);
/// Asks for the tip at (x, y) on the screen, kept inside the application's main window (on the screen while there is
/// none). It never closes the tip.
CQXDataTip* ShowDataTip(int x, int y, const QString& title, const QString& text, TipFlags flags = {});
/// Hides the tip when there is one.
void CloseDataTip();
/// The same, for a window that asks to have the single tip closed.
void HideDataTip(QWidget* window);

/// Shows the entry of "HelpID.cfg" for `key` at once and pinned.
void ShowHelpTip(const QString& key, const QString& title = {});

} // namespace kav
KAV_UIKIT_END_EXPORTS
