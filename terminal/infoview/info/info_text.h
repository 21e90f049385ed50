#pragma once

#include <QPlainTextEdit>

namespace kav {

/// An information text: read-only, in the page's colours and the information font, and never a link to follow.
class CInfoTextCtrl : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CInfoTextCtrl(QWidget* parent = nullptr);

    /// Shows the text, or the calm notice in its place.
    void ShowText(const QString& text);
    void ShowNotice(const QString& notice);
    bool IsNotice() const { return m_notice; }
    /// After a change of colours or fonts.
    void ApplyScheme();

private:
    bool m_notice = false;
};

} // namespace kav
