#include "column/position/market_position.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/settings/app_profile.h"
#include "foundation/system/http_text.h"

#include <QObject>

#include <algorithm>
#include <array>

namespace kav {
namespace {

constexpr char kCaption[] = "大盘仓位指标";
constexpr char kServicePath[] = "/pc/tips/position.php";
constexpr int kLevels = 5;
constexpr int kPercentPerLevel = 20;
/// The size of the level pictures.
constexpr int kPictureWidth = 314;
constexpr int kPictureHeight = 44;
constexpr Color kDarkLine = Rgb(0x11, 0x12, 0x13);
constexpr Color kLightLine = Rgb(0x1D, 0x1E, 0x1F);
/// From an empty position to a full one: cool to warm.
constexpr std::array<Color, kLevels> kLevelColors = {
    Rgb(0x20, 0xA0, 0x40), Rgb(0x70, 0xB8, 0x30), Rgb(0xD8, 0xC0, 0x20), Rgb(0xE8, 0x80, 0x20), Rgb(0xE8, 0x30, 0x30)};
constexpr Color kUnlit = Rgb(0x38, 0x38, 0x40);

/// The picture of a level: five blocks that rise from left to right, lit up to the level, with a mark under
/// the highest lit one.
void DrawLevelPicture(CQXDC& dc, const Rect& area, int level)
{
    constexpr int kGap = 6;
    constexpr int kMarkHeight = 6;
    const int width = (area.Width() - (kLevels - 1) * kGap) / kLevels;
    const int tallest = area.Height() - kMarkHeight - 2;
    if (width < 2 || tallest < kLevels)
        return;
    for (int i = 0; i < kLevels; ++i) {
        const int left = area.left + i * (width + kGap);
        const int height = tallest * (i + 2) / (kLevels + 1);
        const Rect block{left, area.top + tallest - height, left + width, area.top + tallest};
        dc.FillSolidRect(block, i < level ? kLevelColors[i] : kUnlit);
        if (i == level - 1) {
            const int middle = left + width / 2;
            const std::array<QPoint, 3> mark{QPoint(middle, area.top + tallest + 2),
                                             QPoint(middle - kMarkHeight, area.bottom),
                                             QPoint(middle + kMarkHeight, area.bottom)};
            dc.FillPolygon(mark, kLevelColors[i]);
        }
    }
}

} // namespace

int PositionLevelOfText(const QString& body)
{
    // The leading integer as atoi reads it; without digits there is no level.
    const QString text = body.trimmed();
    qsizetype end = text.startsWith('-') || text.startsWith('+') ? 1 : 0;
    const qsizetype digits = end;
    while (end < text.size() && text[end].unicode() >= '0' && text[end].unicode() <= '9')
        ++end;
    if (end == digits || end - digits > 9) // no number, or one far above 100
        return CDrawRMarketPosition::kNoLevel;
    const int value = text.left(end).toInt();
    if (value < 0 || value > 100)
        return CDrawRMarketPosition::kNoLevel;
    return std::max((value + kPercentPerLevel - 1) / kPercentPerLevel, 1);
}

QString PositionServiceUrl()
{
    QString host = GetProfileString("InfoWeb", "Host").trimmed();
    if (host.isEmpty())
        return {};
    if (!host.contains("://"))
        host.prepend("http://");
    while (host.endsWith('/'))
        host.chop(1);
    const QUrl url(host + kServicePath);
    return IsWebUrl(url) ? url.toString() : QString();
}

CDrawRMarketPosition::CDrawRMarketPosition()
{
    SetName("[大盘-仓位指标]");
}

CDrawRMarketPosition::~CDrawRMarketPosition() = default;

bool CDrawRMarketPosition::ChangeStock(const StockRecord& stock)
{
    SetStockInfo(stock);
    Fetch();
    return false;
}

void CDrawRMarketPosition::Fetch()
{
    m_fetch.reset(); // an answer still on its way belongs to the earlier stock
    const QString url = PositionServiceUrl();
    if (url.isEmpty()) {
        TakeAnswer({});
        return;
    }
    m_fetch = std::make_unique<QObject>();
    HttpGetText(url, PageEncoding::Utf8, m_fetch.get(),
                [this](const QString& page) {
                    TakeAnswer(page);
                    QObject* done = m_fetch.release();
                    done->deleteLater();
                },
                {.timeout = m_timeout, .maxBytes = 64 * 1024});
}

void CDrawRMarketPosition::TakeAnswer(const QString& body)
{
    if (std::exchange(m_level, PositionLevelOfText(body)) != m_level && IsVisible())
        Invalidate();
}

void CDrawRMarketPosition::Draw(CQXDC& dc, CQXView*)
{
    if (!IsVisible() || m_rect.IsEmpty())
        return;
    const CanvasState state(dc);
    // The lighter of the two bottom lines lies along the bottom edge, just below the panel.
    dc.IntersectClip(m_rect.Adjusted(0, 0, 0, 1));
    dc.SelectFont(SchemeFont(FontId::FigureText));
    dc.SetTextColor(SchemeColor(ColorId::FixedText));
    const QSize caption = dc.GetTextExtent(kCaption);
    dc.DrawText(kCaption, {m_rect.left, m_rect.top, m_rect.right, m_rect.top + caption.height()}, kTextLeft);

    if (m_level >= 1 && m_level <= kLevels) {
        const int top = m_rect.top + caption.height();
        const Rect picture{m_rect.left, top, m_rect.left + std::min(kPictureWidth, m_rect.Width()),
                           std::min(top + kPictureHeight, m_rect.bottom - 1)};
        DrawLevelPicture(dc, picture.Deflated(4, 2), m_level);
    }
    dc.SelectPen({kDarkLine});
    dc.DrawLine(m_rect.left, m_rect.bottom - 1, m_rect.right, m_rect.bottom - 1);
    dc.SelectPen({kLightLine});
    dc.DrawLine(m_rect.left, m_rect.bottom, m_rect.right, m_rect.bottom);
}

} // namespace kav
