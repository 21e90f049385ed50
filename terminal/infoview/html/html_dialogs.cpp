/*
 * Provides a dialog around one web page and a text dialog that can ask the login library for news.
 * SetText numbers each question and points the one shared listener at its dialog; the listener
 * converts the answer and passes it to OnAnalystsNews, which drops answers with another number.
 * With several news dialogs open, the one that asked last receives what arrives.
 */
#include "infoview/html/html_dialogs.h"

#include "infoview/html/html_views.h"
#include "infoview/info/info_text.h"

#include "foundation/system/login_items.h"
#include "platform/gbk.h"

#include <QFile>
#include <QPointer>

#include <QVBoxLayout>
#include <algorithm>

namespace kav {
namespace {

/// The library keeps the listener of the latest question, so it is one that lives as long as the process.
class NewsListener final : public LoginListener {
public:
    void OnAnalystsNews(const AnalystsNewsAnswer* answer) override
    {
        // A null text is read as an empty one, and the bytes are converted here, while the answer
        // is still valid.
        if (dialog && answer)
            dialog->OnAnalystsNews(answer->type, FromGbk(answer->text ? answer->text : ""));
    }
    QPointer<CDlgSpecialInfo> dialog;
};

NewsListener g_newsListener;

/// The lines of an answer that are news, without the service's own keys.
QString NewsLines(const QString& answer)
{
    static const QStringList kOwnKeys{"action=", "reqno=", "errorno=", "errormessage=", "zlib="};
    QStringList lines;
    for (const QString& line : answer.split("\r\n")) {
        if (std::none_of(kOwnKeys.begin(), kOwnKeys.end(),
                         [&](const QString& key) { return line.startsWith(key, Qt::CaseInsensitive); }))
            lines << line;
    }
    return lines.join('\n').trimmed();
}

/// The value of a key of the answer, its case aside; empty without it.
QString ValueOf(const QString& answer, const QString& key)
{
    for (const QString& line : answer.split("\r\n"))
        if (line.startsWith(key + '=', Qt::CaseInsensitive))
            return line.mid(key.size() + 1);
    return {};
}

} // namespace

CKAVHtmlDlg::CKAVHtmlDlg(QWidget* parent) : QDialog(parent), m_web(new CQXIEView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_web);
    resize(800, 600);
    connect(m_web, &CQXIEView::TitleChanged, this, [this](const QString& title) {
        // The first title that is not empty stays; a title set by the owner is not replaced by the
        // page's.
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

bool CKAVHtmlDlg::LoadFromResource(const QString& resource)
{
    QFile page(resource);
    if (!page.open(QIODevice::ReadOnly))
        return false;
    m_web->SetHtml(QString::fromUtf8(page.readAll()));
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

CDlgSpecialInfo::~CDlgSpecialInfo()
{
    // The QPointer would empty itself only in the base destructors, too late to keep an answer
    // from a half-destroyed dialog. A listener that already serves another dialog is left alone.
    if (g_newsListener.dialog == this)
        g_newsListener.dialog = nullptr;
}

void CDlgSpecialInfo::SetText(const QString& text, int kind)
{
    if (!text.isEmpty())
        return m_text->ShowText(text);
    // Shown before asking, so the notice remains when no user is logged in or the answer has no
    // news.
    m_text->ShowNotice("暂无特色资讯。");
    const QByteArray user = ToGbk(LoggedInUser());
    if (user.isEmpty())
        return;
    g_newsListener.dialog = this;
    // The request points into the bytes of user, which therefore stays a local until the call
    // returns. The new number makes answers to earlier questions stale.
    const AnalystsNewsRequest request{.reqNo = ++m_requestNo,
                                      .notify = &g_newsListener,
                                      .type = kind,
                                      .startPos = 0,
                                      .volume = 20,
                                      .qxString = "",
                                      .mobileCode = user.constData()};
    RequestAnalystsNews(request);
}

void CDlgSpecialInfo::OnAnalystsNews(int, const QString& answer)
{
    // Only the answer to the latest question counts.
    if (ValueOf(answer, "ReqNO").toInt() != m_requestNo)
        return;
    if (ValueOf(answer, "ErrorNO").trimmed() == "-80")
        return m_text->ShowNotice(ValueOf(answer, "ErrorMessage"));
    const QString news = NewsLines(answer);
    if (!news.isEmpty())
        m_text->ShowText(news);
}

} // namespace kav
