#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"
#include <QLabel>
#include <QPlainTextEdit>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// An edit field of several lines in colours of its own: the status and help boxes of the dialogs. The kit's
/// one-line field is `CWekEdit`.
class CText : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CText(QWidget* parent = nullptr);

    /// Each returns the colour it replaced.
    Color SetBackColor(Color color);
    Color SetTextColor(Color color);
    Color GetBackColor() const { return m_back; }
    Color GetTextColor() const { return m_text; }

    void SetWindowText(const QString& text) { setPlainText(text); }
    QString GetWindowText() const { return toPlainText(); }
    /// The most characters that typing or pasting may leave in the box; 0 for no limit. Text that the program
    /// sets is not cut.
    void SetLimitText(int characters);
    int GetLimitText() const { return m_limit; }

protected:
    /// Makes the fill of the background colour.
    virtual void CreateBackBrush();
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void Apply();
    /// The characters that may still be typed: the limit less what the box holds outside the selection.
    int Room() const;

    Color m_back;
    Color m_text;
    int m_limit = 0;
};

/// A label in colours of its own that can be a link: a click opens its target, or its text without one.
/// Only web addresses open.
class CColorLabel : public QLabel {
    Q_OBJECT

public:
    explicit CColorLabel(const QString& text = {}, QWidget* parent = nullptr);

    CColorLabel& SetTextColor(Color color);
    CColorLabel& SetBkColor(Color color);
    CColorLabel& SetLink(bool link);
    CColorLabel& SetLinkCursor(const QCursor& cursor);
    CColorLabel& SetLinkText(const QString& target);

signals:
    /// The target that a click opened, or failed to open.
    void LinkOpened(const QString& target, bool opened);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_link = false;
    QString m_target;
};

/// The push button of the dark pages: a dark gradient face with rounded corners and a light caption.
class CXButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit CXButton(const QString& text = {}, QWidget* parent = nullptr);

    /// Where the caption sits; centred both ways on one line by default. Without vertical centring the
    /// caption starts at the top or ends at the bottom and keeps its line breaks.
    void SetAlignment(Qt::Alignment alignment);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
