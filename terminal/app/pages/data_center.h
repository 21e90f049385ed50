#pragma once

#include "app/export.h"

#include "views/page/cut_page.h"

#include <QFont>
#include <QPointer>

#include <map>
#include <vector>

KAV_APP_BEGIN_EXPORTS
namespace kav {

class CInnerOpenHtmlView;
class CXButton;

/// The data-centre page: a panel of link buttons that open the research service's data pages in the browser page,
/// and below it the industry briefing of the main site.
class CViewDataCenter : public CViewCutPage {
    Q_OBJECT

public:
    static constexpr int kFirstLink = 256;
    static constexpr int kLastLink = 336;
    static constexpr int kButtonWidth = 70;
    static constexpr int kButtonHeight = 25;
    static constexpr int kColumns = 8;
    static constexpr int kFirstRowTop = 38;
    static constexpr int kMinimumGap = 5;

    explicit CViewDataCenter(QWidget* parent = nullptr);
    ~CViewDataCenter() override;

    void OnInitialUpdate(PageFrame& frame) override;
    void OpenDefaultPage() override {}
    /// The page shows no stock.
    bool OpenStock(PageParam, const OpenOptions& = {}) override { return true; }
    void RelayoutAll() override;

    /// 0 for an id outside 256-336; else the button is made and its address kept.
    int AddLinkButton(int id, const QString& caption, const QString& address);
    /// Opens the button's address in the browser page; false for an id without an address.
    bool OnLinkButton(int id);
    const std::vector<CXButton*>& Buttons() const { return m_buttons; }
    QString GetLink(int id) const;
    /// The order in which the page record lists the links.
    std::vector<quint16> StoredLinkOrder() const;
    /// The gap between buttons for a client width.
    static int ButtonGap(int clientWidth);

    void Serialize(ArchiveWriter& out) override;
    bool Deserialize(ArchiveReader& in) override;

protected:
    void DrawBackground(CQXDC& dc) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DrawSection(QPainter& painter, const QString& title, const QRect& rect, bool framed) const;
    int LastButtonBottom() const;

    QFont m_font;
    std::vector<CXButton*> m_buttons;
    std::map<quint16, QString> m_links;
    QPointer<CInnerOpenHtmlView> m_webView;
};

/// The addresses of the eight buttons, from the research hosts and the access settings; empty where a host is not set.
std::vector<std::pair<QString, QString>> DataCenterLinks();

} // namespace kav
KAV_APP_END_EXPORTS
