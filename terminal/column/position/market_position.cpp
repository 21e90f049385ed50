#include "column/position/market_position.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/settings/app_profile.h"
#include "foundation/system/http_text.h"

#include <QImage>
#include <QImageReader>
#include <QObject>

namespace kav {
namespace {

constexpr char kCaption[] = "大盘仓位指标";
constexpr char kServicePath[] = "/pc/tips/position.php";
constexpr int kLevels = 5;
constexpr int kPercentPerLevel = 20;
constexpr Color kDarkLine{0x131211};
constexpr Color kLightLine{0x1F1E1D};
/// The pictures of the levels are the resources 11495 (level 1) to 11499 (level 5).
constexpr int kLevelPictureBase = 11494;

/// The picture of a level from the program's resources; a null image where the resource is missing.
QImage LevelPicture(int level)
{
    QImageReader reader(QString(":/kav/position/%1.svg").arg(kLevelPictureBase + level));
    return reader.read();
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
        // The picture keeps its own size and starts at the view's left edge, below the caption.
        if (const QImage picture = LevelPicture(m_level); !picture.isNull())
            dc.DrawImage(Rect{0, 0, picture.width(), picture.height()}.Translated(0, m_rect.top + caption.height()),
                         picture);
    }
    dc.SelectPen({kDarkLine});
    dc.DrawLine(m_rect.left, m_rect.bottom - 1, m_rect.right, m_rect.bottom - 1);
    dc.SelectPen({kLightLine});
    dc.DrawLine(m_rect.left, m_rect.bottom, m_rect.right, m_rect.bottom);
}

} // namespace kav
