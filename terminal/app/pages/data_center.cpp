#include "app/pages/data_center.h"

#include "drawbase/view/qx_dc.h"
#include "foundation/settings/app_profile.h"
#include "infoview/html/html_views.h"
#include "infoview/info_views.h"
#include "infoview/web/web_links.h"
#include "platform/archive.h"
#include "uikit/text/colour_text.h"
#include "views/page_frame.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>

namespace kav {
namespace {

// The section bands and the page behind them.
constexpr QColor kBandTopLine(0x5C, 0x5C, 0x5C);
constexpr QColor kBandTop(0x37, 0x37, 0x37);
constexpr QColor kBandBottom(0x20, 0x20, 0x20);
constexpr QColor kSectionTitle(0x59, 0xAB, 0xD5);
constexpr QColor kSectionFrame(0x2B, 0x29, 0x28);
constexpr QColor kSectionFill(0x19, 0x18, 0x17);
constexpr QColor kPageBackground(0x1F, 0x20, 0x22);

constexpr char kAccessSection[] = "数据中心";
constexpr int kBandHeight = 30;
constexpr int kGradientHeight = 29;
constexpr int kRowGap = 8;
constexpr int kWebViewGap = 34;
constexpr int kMaxLinks = 81;
constexpr int kCaptionPixels = 13;

struct LinkButton {
    int id;
    const char* caption;
    const char* path;
};

constexpr LinkButton kButtons[] = {
    {256, "新股中心", "/rsch/CacheHTML/NewIssues/Calendar.html"},
    {257, "股市日历", "/rsch/CacheHTML/MarketDays/Index.html"},
    {258, "发审委", "/rsch/CacheHTML/Ipo/Panel.html"},
    {259, "宏观数据", "/rsch/cachehtml/Macro/Economic/cpi_1.html"},
    {260, "融资融券", "/rsch/cachehtml/data/Margin/index.htm"},
    {261, "股指期货", "/rsch/cachehtml/IndexFut/Ranks.html"},
    {262, "高管持股", "/rsch/cachehtml/data/Insider/index.htm"},
    {263, "研究报告", "/rsch/CacheHTML/Profile/Reports/Search.html"},
};
constexpr int kSecondServerButton = 259;
constexpr int kStockButton = 263;

QString Encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

std::vector<std::pair<QString, QString>> DataCenterLinks()
{
    // The vendor's access names and tokens are settings; these are the ones that it issued for the installation.
    const QString name = GetProfileString(kAccessSection, "访问名", "PYRAKAV");
    const QString token = GetProfileString(kAccessSection, "访问码", "LW7HK2MS9PZ4TN8VRA");
    const QString secondName = GetProfileString(kAccessSection, "宏观访问名", "KAV");
    const QString secondToken = GetProfileString(kAccessSection, "宏观访问码", "YT6045EKQ2MX9WJC3N");
    std::vector<std::pair<QString, QString>> links;
    for (const LinkButton& button : kButtons) {
        const bool second = button.id == kSecondServerButton;
        const QString host = GetWebHost(second ? WebHost::Research2 : WebHost::Research1);
        QString address;
        if (!host.isEmpty()) {
            address = host + button.path + "?" + (button.id == kStockButton ? "code=600000&" : "") +
                      "user=" + Encoded(second ? secondName : name) + "&auth=" + Encoded(second ? secondToken : token) +
                      "&type=VIP";
        }
        links.emplace_back(button.caption, address);
    }
    return links;
}

CViewDataCenter::CViewDataCenter(QWidget* parent) : CViewCutPage(parent)
{
    m_font = QFontDatabase::families().contains("微软雅黑") ? QFont("微软雅黑") : QFont("宋体");
    m_font.setPixelSize(m_font.family() == "微软雅黑" ? 22 : 16);
    const auto links = DataCenterLinks();
    for (int index = 0; index < std::ssize(kButtons); ++index)
        AddLinkButton(kButtons[index].id, links[index].first, links[index].second);
    m_webView = new CInnerOpenHtmlView(this);
    m_webView->show();
}

CViewDataCenter::~CViewDataCenter()
{
    delete m_webView.data();
}

void CViewDataCenter::OnInitialUpdate(PageFrame& frame)
{
    CViewCutPage::OnInitialUpdate(frame);
    if (const QString host = GetWebHost(WebHost::Main); m_webView && !host.isEmpty())
        m_webView->OpenAddress(host + "/pc/data/index.php?action=sectors");
}

int CViewDataCenter::AddLinkButton(int id, const QString& caption, const QString& address)
{
    if (id < kFirstLink || id > kLastLink)
        return 0;
    auto* button = new CXButton(caption, this);
    button->setObjectName(QString::number(id));
    // Four characters fit the 70-pixel button.
    QFont captionFont = button->font();
    captionFont.setPixelSize(kCaptionPixels);
    button->setFont(captionFont);
    button->show();
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnLinkButton(id); });
    m_buttons.push_back(button);
    m_links[quint16(id)] = address;
    return 1;
}

QString CViewDataCenter::GetLink(int id) const
{
    const auto found = m_links.find(quint16(id));
    return found == m_links.end() ? QString() : found->second;
}

bool CViewDataCenter::OnLinkButton(int id)
{
    // A button without an address, as where its host is not set, does nothing.
    const QString address = GetLink(id);
    PageFrame* frame = GetChildFrame();
    return frame && !address.isEmpty() && OpenUrlInBrowserPage(*frame, address);
}

int CViewDataCenter::ButtonGap(int clientWidth)
{
    const int gap = (clientWidth - kButtonWidth * kColumns) / (kColumns + 1);
    return gap <= 4 ? kMinimumGap : gap;
}

int CViewDataCenter::LastButtonBottom() const
{
    return m_buttons.empty() ? kFirstRowTop : m_buttons.back()->geometry().bottom() + 1;
}

void CViewDataCenter::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    if (m_buttons.empty())
        return;
    const QRect client = rect();
    const int gap = ButtonGap(client.width() - client.left());
    int x = gap;
    int y = kFirstRowTop;
    for (int index = 0; index < std::ssize(m_buttons); ++index) {
        if (index > 0 && index % kColumns == 0) {
            x = gap;
            y += kButtonHeight + kRowGap;
        }
        m_buttons[index]->setGeometry(x, y, kButtonWidth, kButtonHeight);
        x += gap + kButtonWidth;
    }
    if (m_webView) {
        const int top = LastButtonBottom() + kWebViewGap;
        m_webView->setGeometry(QRect(QPoint(client.left() + 2, top), QPoint(client.right() - 2, client.bottom() - 2)));
    }
}

void CViewDataCenter::DrawSection(QPainter& painter, const QString& title, const QRect& rect, bool framed) const
{
    if (rect.width() < 1 || rect.height() < kBandHeight)
        return;
    // A line, the gradient under it and a black line below: 1 + 29 + 1 pixels.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), kBandTopLine);
    QLinearGradient gradient(0, rect.top() + 1, 0, rect.top() + 1 + kGradientHeight);
    gradient.setColorAt(0, kBandTop);
    gradient.setColorAt(1, kBandBottom);
    painter.fillRect(QRect(rect.left(), rect.top() + 1, rect.width(), kGradientHeight), gradient);
    painter.fillRect(QRect(rect.left(), rect.top() + 1 + kGradientHeight, rect.width(), 1), Qt::black);
    // The section's mark: a small bar in the title colour where a picture would stand.
    const QRect mark(rect.left() + 3, rect.top() + (kBandHeight - 16) / 2, 4, 16);
    painter.fillRect(mark, kSectionTitle);
    painter.setPen(kSectionTitle);
    painter.setFont(m_font);
    painter.drawText(QRect(mark.right() + 4, rect.top(), rect.width(), kBandHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    if (framed) {
        const QRect body(rect.left(), rect.top() + kBandHeight, rect.width() - 1, rect.height() - kBandHeight - 1);
        painter.setPen(kSectionFrame);
        painter.setBrush(kSectionFill);
        painter.drawRoundedRect(body, 5, 5);
        painter.setBrush(Qt::NoBrush);
    }
}

void CViewDataCenter::DrawBackground(CQXDC& dc)
{
    QPainter& painter = dc.Painter();
    const QRect page = rect();
    painter.fillRect(page, kPageBackground);
    const int panelBottom = LastButtonBottom() + kRowGap;
    DrawSection(painter, "数据中心",
                QRect(QPoint(page.left() + 2, page.top() + 2), QPoint(page.right() - 2, panelBottom)), true);
    DrawSection(painter, "行业内参",
                QRect(QPoint(page.left() + 2, panelBottom + 4), QPoint(page.right() - 2, page.bottom() - 2)), false);
}

void CViewDataCenter::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F5: event->accept(); return;
    default: CViewCutPage::keyPressEvent(event);
    }
}

std::vector<quint16> CViewDataCenter::StoredLinkOrder() const
{
    // The page record lists the links as a hash map of 17 buckets walks them: bucket (id >> 4) % 17 upward, the
    // newest id of a bucket first.
    constexpr int kBuckets = 17;
    constexpr int kBucketShift = 4;
    std::vector<quint16> added;
    for (const CXButton* button : m_buttons) {
        const auto id = quint16(button->objectName().toInt());
        if (m_links.contains(id) && std::ranges::find(added, id) == added.end())
            added.push_back(id);
    }
    std::vector<quint16> order;
    for (int bucket = 0; bucket < kBuckets; ++bucket) {
        for (auto id = added.rbegin(); id != added.rend(); ++id) {
            if ((*id >> kBucketShift) % kBuckets == bucket)
                order.push_back(*id);
        }
    }
    return order;
}

void CViewDataCenter::Serialize(ArchiveWriter& out)
{
    SerializeViewState(out);
    out.String(GetClassName());
    out.U8(0);
    out.I32(qint32(m_links.size()));
    for (const quint16 id : StoredLinkOrder()) {
        out.U16(id);
        out.String(GetLink(id));
    }
    out.I32(-1).U16(GetUnitNumber());
}

bool CViewDataCenter::Deserialize(ArchiveReader& in)
{
    DeserializeViewState(in, GetFileFormat());
    in.String();
    in.U8();
    const int count = in.I32();
    if (!in.Ok() || count < 0 || count > kMaxLinks)
        return false;
    // The addresses come from the settings of this installation; the stored ones are read past.
    for (int index = 0; index < count; ++index) {
        in.U16();
        in.String();
    }
    in.I32();
    const quint16 number = in.U16();
    if (in.Ok())
        SetUnitNumber(number);
    return in.Ok();
}

} // namespace kav
