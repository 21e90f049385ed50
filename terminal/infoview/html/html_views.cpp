/*
 * Wraps an exchangeable web engine in a view and builds a tabbed browser from such views. A view
 * creates its engine face when it first has something to load, and the face reports titles,
 * addresses and navigation wishes back through hooks. The browser keeps tab bar and stack in step
 * by index, so a view must enter and leave both at the same position. Addresses shown to the user
 * pass through DisplayAddress, which masks values registered for the whole process.
 */
#include "infoview/html/html_views.h"

#include "drawbase/settings/side_files.h"

#include "infoview/html/page_command.h"
#include "infoview/info/attach_download.h"
#include "infoview/web/web_module.h"
#include "uikit/bars/dialog_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace kav {

QUrl ToWebAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QUrl url(trimmed, QUrl::StrictMode);
    if (url.scheme().isEmpty())
        url = QUrl("http://" + trimmed, QUrl::StrictMode);
    return IsWebAddress(url) ? url : QUrl();
}

CQXIEView::CQXIEView(QWidget* parent) : QWidget(parent), m_notice(new QLabel(this))
{
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    // In the window's own colours, which stay readable over the dark pages around the view.
    m_notice->setAutoFillBackground(true);
    m_notice->hide();
}

CQXIEView::~CQXIEView()
{
    // The page's widget, and with it its face, goes before this view is half destroyed and could hear of it.
    if (m_faceWidget) {
        // Disconnected first, so that deleting the widget does not call the handler set in
        // EnsureFace.
        disconnect(m_faceWidget, nullptr, this, nullptr);
        delete m_faceWidget.data();
    }
    m_face = nullptr;
}

bool CQXIEView::EnsureFace()
{
    if (m_face)
        return true;
    // A visible notice means that creating the face failed, and no new try is made. While the view
    // itself is hidden the notice does not count as visible, so the next call tries again.
    if (m_notice->isVisible())
        return false;
    QString notice = kWebModuleMissingText;
    m_face = CreateWebPageFace(this, &notice);
    if (!m_face) {
        m_notice->setText(notice);
        m_notice->setGeometry(rect());
        m_notice->show();
        return false;
    }
    m_faceWidget = m_face->Widget();
    // The face dies with its widget. Clearing the pointer turns later calls into no-ops, and the
    // next load creates a new face.
    connect(m_faceWidget, &QObject::destroyed, this, [this] { m_face = nullptr; });
    // SetScrollBars may have been called before there was a face, so the remembered choice is
    // applied now.
    m_face->SetScrollBars(m_scrollBars);
    m_face->SetHooks({
        .acceptNavigation = [this](const QUrl& url) { return AcceptNavigation(url); },
        .titleChanged =
            [this](const QString& title) {
                m_title = title;
                emit TitleChanged(title);
            },
        .urlChanged = [this](const QUrl& url) { emit UrlChanged(url); },
        .loadFinished = [this](bool ok) { emit LoadFinished(ok); },
        .newWindow = [this]() -> WebPageFace* {
            CQXIEView* view = m_newWindow ? m_newWindow() : nullptr;
            // The new view's face has to exist at once because the engine loads the new window
            // into it; null is returned when there is no maker or the face cannot be created.
            return view && view->EnsureFace() ? view->m_face : nullptr;
        },
        // Files are not taken from pages: they open in the user's own browser, which asks before saving.
        .download = {},
    });
    m_faceWidget->setGeometry(rect());
    m_faceWidget->show();
    return true;
}

bool CQXIEView::AcceptNavigation(const QUrl& url)
{
    // A page may hand the charts a stretch of a stock's history to mark; it opens as usual.
    SaveTradeLinkOfAddress(url.toString());
    // A file that the page links to is fetched by a window of its own, which opens it with the desktop's program.
    if (const QString text = url.toString(); HasAttachLinkMarker(text)) {
        OpenAttachLink(text, this);
        return false;
    }
    // An item that the page advertises is reserved in the information service's form.
    if (OpenReservationLink(url.toString()))
        return false;
    if (const std::optional<QString> command = PageCommandOfUrl(url)) {
        // A page command is never navigated to, even when no runner is set to carry it out.
        if (m_runner)
            m_runner(*command);
        return false;
    }
    return IsWebAddress(url);
}

void CQXIEView::Navigate(const QUrl& url)
{
    // Tested before EnsureFace, so an address that cannot be used does not start the engine.
    if (!IsWebAddress(url))
        return;
    if (EnsureFace())
        m_face->Navigate(url);
}

void CQXIEView::SetHtml(const QString& html)
{
    if (EnsureFace())
        m_face->SetHtml(html);
}

QUrl CQXIEView::GetCurrentURL() const
{
    return m_face ? m_face->Url() : QUrl();
}

void CQXIEView::SetScrollBars(bool shown)
{
    m_scrollBars = shown;
    if (m_face)
        m_face->SetScrollBars(shown);
}

void CQXIEView::Back()
{
    // Without a face there is no history, so this and the commands below do nothing and create
    // none.
    if (m_face)
        m_face->Back();
}

void CQXIEView::Forward()
{
    if (m_face)
        m_face->Forward();
}

void CQXIEView::Reload()
{
    if (m_face)
        m_face->Reload();
}

void CQXIEView::Stop()
{
    if (m_face)
        m_face->Stop();
}

void CQXIEView::resizeEvent(QResizeEvent*)
{
    // No layout manages the face or the notice, so both are fitted by hand.
    if (m_faceWidget)
        m_faceWidget->setGeometry(rect());
    m_notice->setGeometry(rect());
}

bool CInnerOpenHtmlView::OpenAddress(const QString& address)
{
    const QUrl url = ToWebAddress(address);
    if (url.isEmpty())
        return false;
    Navigate(url);
    return true;
}

CQXHtmlManView::CQXHtmlManView(QWidget* parent)
    : QWidget(parent), m_addressBar(new CDialogBarBase("地址栏", this)), m_address(new QLineEdit),
      m_tabs(new QTabBar(this)), m_stack(new QStackedWidget(this))
{
    // The bar stays at the top of the browser, and keeps the system's light colours over the dark page around it.
    m_addressBar->setMovable(false);
    m_addressBar->setFloatable(false);
    auto* row = new QWidget;
    row->setObjectName("addressBar");
    row->setStyleSheet("#addressBar { background: #ECECEC; } #addressBar QToolButton, #addressBar QLabel { "
                       "color: #202020; }");
    row->setAttribute(Qt::WA_StyledBackground);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_address->setParent(row);
    auto* bar = new QHBoxLayout(row);
    bar->setContentsMargins(2, 2, 2, 2);
    const auto button = [&](const QString& text, auto action) {
        auto* tool = new QToolButton(row);
        tool->setText(text);
        tool->setAutoRaise(true);
        connect(tool, &QToolButton::clicked, this, [this, action] {
            // The view is looked up at the click, so one set of buttons serves whichever tab is in
            // front.
            if (CQXIEView* view = GetCurrentView())
                (view->*action)();
        });
        bar->addWidget(tool);
    };
    button("后退", &CQXIEView::Back);
    button("前进", &CQXIEView::Forward);
    button("停止", &CQXIEView::Stop);
    button("刷新", &CQXIEView::Reload);
    auto* label = new QLabel("地址", row);
    bar->addWidget(label);
    bar->addWidget(m_address, 1);
    auto* go = new QToolButton(row);
    go->setText("转到");
    go->setAutoRaise(true);
    bar->addWidget(go);
    m_addressBar->SetContent(row);
    connect(go, &QToolButton::clicked, this, &CQXHtmlManView::OnGo);
    connect(m_address, &QLineEdit::returnPressed, this, &CQXHtmlManView::OnGo);

    m_tabs->setTabsClosable(true);
    m_tabs->setExpanding(false);
    m_tabs->setElideMode(Qt::ElideRight);
    m_tabs->setDocumentMode(true);
    connect(m_tabs, &QTabBar::currentChanged, this, &CQXHtmlManView::OnCurrentChanged);
    connect(m_tabs, &QTabBar::tabCloseRequested, this, &CQXHtmlManView::CloseTab);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_addressBar);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
}

void CQXHtmlManView::SetPageCommandRunner(PageCommandRunner runner)
{
    m_runner = std::move(runner);
    for (int i = 0; i < m_stack->count(); ++i)
        static_cast<CQXIEView*>(m_stack->widget(i))->SetPageCommandRunner(m_runner);
}

CQXIEView* CQXHtmlManView::AddView(bool activate)
{
    auto* view = new CQXIEView(m_stack);
    view->SetPageCommandRunner(m_runner);
    // Windows that a page opens become tabs here; m_activateNewTabs decides whether they come to
    // the front.
    view->SetNewWindowMaker([this] { return AddView(m_activateNewTabs); });
    // The stack comes first: adding the very first tab makes it current at once, and
    // OnCurrentChanged ignores an index that the stack does not have yet.
    m_stack->addWidget(view);
    const int index = m_tabs->addTab("新页面");
    connect(view, &CQXIEView::TitleChanged, this, [this, view](const QString& title) {
        // The position is looked up each time because closing a tab shifts those behind it: after
        // tab 0 closes, the view at 2 is at 1.
        const int at = m_stack->indexOf(view);
        if (at < 0)
            return;
        m_tabs->setTabText(at, title.isEmpty() ? QString("新页面") : title);
        m_tabs->setTabToolTip(at, title);
        if (at == m_tabs->currentIndex())
            emit OnTitleChange(title);
    });
    connect(view, &CQXIEView::UrlChanged, this, [this, view](const QUrl& url) {
        if (view == GetCurrentView())
            m_address->setText(DisplayAddress(url));
    });
    if (activate || m_tabs->count() == 1)
        m_tabs->setCurrentIndex(index);
    return view;
}

CQXIEView* CQXHtmlManView::NewTab(const QString& address)
{
    CQXIEView* view = AddView(true);
    if (const QUrl url = ToWebAddress(address); !url.isEmpty())
        view->Navigate(url);
    return view;
}

bool CQXHtmlManView::Navigate(const QString& address)
{
    const QUrl url = ToWebAddress(address);
    if (url.isEmpty())
        return false;
    // After the last tab was closed there is no current view, so a new one is made.
    CQXIEView* view = GetCurrentView() ? GetCurrentView() : AddView(true);
    m_address->setText(DisplayAddress(url));
    view->Navigate(url);
    return true;
}

bool CQXHtmlManView::CloseTab(int index)
{
    QWidget* view = m_stack->widget(index);
    if (!view)
        return false;
    // The stack must shrink first, because removeTab can report the new current index at once.
    // With A, B, C and B in front, closing 1 leaves A, C in the stack, and the reported index 1
    // finds C. The removal alone does not delete the view.
    m_stack->removeWidget(view);
    m_tabs->removeTab(index);
    // The engine's window goes with the view.
    delete view;
    return true;
}

int CQXHtmlManView::GetTabCount() const
{
    return m_stack->count();
}

CQXIEView* CQXHtmlManView::GetCurrentView() const
{
    return static_cast<CQXIEView*>(m_stack->currentWidget());
}

void CQXHtmlManView::ShowAddressBar(bool show)
{
    m_addressBar->setVisible(show);
}

bool CQXHtmlManView::IsAddressBarShown() const
{
    // isHidden tells the bar's own setting, even while the whole browser is not visible.
    return !m_addressBar->isHidden();
}

void CQXHtmlManView::SetAddressHint(const QString& hint)
{
    m_address->setPlaceholderText(hint);
}

void CQXHtmlManView::OnCurrentChanged(int index)
{
    // Closing the last tab reports -1, which ends here.
    if (index < 0 || index >= m_stack->count())
        return;
    m_stack->setCurrentIndex(index);
    const CQXIEView* view = GetCurrentView();
    m_address->setText(DisplayAddress(view->GetCurrentURL()));
    emit OnTitleChange(view->GetTitle());
}

void CQXHtmlManView::OnGo()
{
    // An address that shows a hidden value stands for the page in front, which is reloaded as it is.
    const CQXIEView* view = GetCurrentView();
    // The text must equal the shown form yet differ from the real address, which means that
    // something was masked or left out. Navigating to that text would request the asterisks
    // themselves.
    if (view && !view->GetCurrentURL().isEmpty() && m_address->text() == DisplayAddress(view->GetCurrentURL()) &&
        m_address->text() != view->GetCurrentURL().toString()) {
        GetCurrentView()->Reload();
        return;
    }
    Navigate(m_address->text());
}

namespace {

QSet<QString>& HiddenValues()
{
    static QSet<QString> values;
    return values;
}

} // namespace

void HideInAddressBar(const QString& value)
{
    // An empty value would match the empty segments around the slashes: "/a/" splits into "", "a"
    // and "".
    if (!value.isEmpty())
        HiddenValues().insert(value);
}

QString DisplayAddress(const QUrl& url)
{
    constexpr char kMask[] = "******";
    QUrl shown = url.adjusted(QUrl::RemoveUserInfo);
    if (HiddenValues().isEmpty() || shown.isEmpty())
        return shown.toString();
    // Segment by segment as they travel, so that a hidden value with a slash is one segment still.
    QStringList segments = shown.path(QUrl::FullyEncoded).split('/');
    for (QString& segment : segments) {
        // Only a whole segment matches, compared after decoding: a hidden "a/b" travels as
        // "a%2Fb", stays one segment and is masked.
        if (HiddenValues().contains(QUrl::fromPercentEncoding(segment.toLatin1())))
            segment = kMask;
    }
    shown.setPath(segments.join('/'), QUrl::StrictMode);
    QUrlQuery query(shown);
    QList<std::pair<QString, QString>> items = query.queryItems(QUrl::FullyDecoded);
    bool masked = false;
    for (auto& [key, value] : items) {
        // Values are compared whole, and keys are left as they are.
        if (HiddenValues().contains(value)) {
            value = kMask;
            masked = true;
        }
    }
    // Without a match the query is not rebuilt and keeps its original spelling.
    if (masked) {
        query.setQueryItems(items);
        shown.setQuery(query);
    }
    return shown.toString();
}

} // namespace kav
