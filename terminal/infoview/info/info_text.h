#pragma once

#include "infoview/export.h"

#include <QPlainTextEdit>

#include <vector>

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

/// An information text: read-only, in the page's colours and the information font. The only links in it are those
/// to the item's attachment, shown under the file's name.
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

    /// The links of the text shown, each as it stands in the text.
    QStringList Links() const;
    /// Where the link's name is shown, in the viewport; empty when there is no such link.
    QRect LinkRect(int index) const;

signals:
    void LinkClicked(const QString& link);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Link {
        int start = 0;
        int end = 0;
        QString text;
    };
    /// The link under the point of the viewport, or -1.
    int LinkAt(const QPoint& point) const;

    bool m_notice = false;
    std::vector<Link> m_links;
    int m_pressed = -1;
};

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
