#include "infoview/html/html_dialogs.h"

#include "infoview/html/html_views.h"
#include "infoview/info/info_text.h"

#include <QVBoxLayout>

namespace kav {

CKAVHtmlDlg::CKAVHtmlDlg(QWidget* parent) : QDialog(parent), m_web(new CQXIEView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_web);
    resize(800, 600);
    connect(m_web, &CQXIEView::TitleChanged, this, [this](const QString& title) {
        if (windowTitle().isEmpty())
            setWindowTitle(title);
    });
}

bool CKAVHtmlDlg::Navigate(const QString& address)
{
    const QUrl url = ToWebAddress(address);
    if (url.isEmpty())
        return false;
    m_web->Navigate(url);
    return true;
}

void CKAVHtmlDlg::SetScrollBars(bool shown)
{
    m_web->SetScrollBars(shown);
}

CDlgSpecialInfo::CDlgSpecialInfo(QWidget* parent) : QDialog(parent), m_text(new CInfoTextCtrl(this))
{
    setWindowTitle("特色资讯");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    resize(520, 400);
}

void CDlgSpecialInfo::SetText(const QString& text)
{
    if (text.isEmpty())
        m_text->ShowNotice("暂无特色资讯。");
    else
        m_text->ShowText(text);
}

} // namespace kav
