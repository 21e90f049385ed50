#include "infoview/info/info_text.h"

#include "drawbase/settings/public_data.h"

namespace kav {

CInfoTextCtrl::CInfoTextCtrl(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ApplyScheme();
}

void CInfoTextCtrl::ApplyScheme()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, GetChartBackgroundColor().ToQColor());
    colours.setColor(QPalette::Text, SchemeColor(ColorId::NameText).ToQColor());
    setPalette(colours);
    setFont(SchemeFont(FontId::SideTable).ToQFont());
}

void CInfoTextCtrl::ShowText(const QString& text)
{
    m_notice = false;
    setPlainText(text);
    moveCursor(QTextCursor::Start);
}

void CInfoTextCtrl::ShowNotice(const QString& notice)
{
    m_notice = true;
    setPlainText(notice);
}

} // namespace kav
