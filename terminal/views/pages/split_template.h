#pragma once

#include "views/export.h"

#include "platform/gui/color.h"
#include "views/page/cut_page.h"

#include <QPointer>

#include <map>
#include <vector>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CChildFrameSplit;
class CSuperTitle;
class PageFrame;

void AddTemplatePageCommand(CommandMap& commands, PageFrame& frame);

/// One entry of the template frame's "增加窗口" menu. Ids are numbered from 1 in the order of the table.
struct TemplateContentItem {
    int id = 0;
    QString title;
    QString secondText; ///< a plug-in's file name
    QString viewClass;
    PageParam page{};
    quint16 value = 0; ///< 32 for a page, 16 for a panel of the right column, 64 for a plug-in
};

/// The process-wide content of the template frame's windows: that of the split page, with the plug-ins of the
/// plug-in folder that list themselves under "外部插件".
class TemplateContentTable {
public:
    static const TemplateContentTable& Get();

    const TemplateContentItem* Find(int id) const;
    const std::vector<TemplateContentItem>& Items() const { return m_items; }
    /// The entries in menu order: a popup has a title and entries, a command an item's id.
    struct Entry {
        QString text;
        int id = 0;
        std::vector<Entry> entries;
    };
    const std::vector<Entry>& Menu() const { return m_menu; }

private:
    TemplateContentTable();
    int Add(TemplateContentItem item);

    std::vector<TemplateContentItem> m_items;
    std::vector<Entry> m_menu;
};

/// A free-floating window of the template frame: a title strip over one page view. Dragging the strip moves it;
/// its buttons hide it to the frame's bottom edge or close it.
class CSplitPageWindow : public QWidget {
    Q_OBJECT

public:
    enum Button : int { HideButton = 1, CloseButton = 2 };

    CSplitPageWindow(CChildFrameSplit& frame, CViewCutPage* content, int contentId, int linkNumber);

    CViewCutPage* Content() const { return m_content; }
    CSuperTitle* Title() const { return m_title; }
    int GetContentId() const { return m_contentId; }
    int GetLinkNumber() const { return m_linkNumber; }
    void UpdateTitle();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CChildFrameSplit& m_frame;
    CSuperTitle* m_title;
    QPointer<CViewCutPage> m_content;
    int m_contentId;
    int m_linkNumber;
    QPoint m_dragFrom;
};

/// The page of the template frame: page windows float over its background and keep their places as proportions
/// of it; a hidden one waits as a button along the bottom edge. A stock typed in one window reaches the others.
class CChildFrameSplit : public CViewCutPage {
    Q_OBJECT

public:
    static constexpr QSize kButtonSize{150, 20};
    static constexpr int kButtonStep = 153;
    static constexpr int kRowStep = 23;
    static constexpr char kPlaceholderName[] = "!@#$%^&*()";

    /// What fills the frame where no window is; the colour is black until the user sets one.
    struct Background {
        std::int32_t kind = 1;
        QString name = kPlaceholderName;
        std::int32_t value = 16395;
        Color color{};
    };

    explicit CChildFrameSplit(QWidget* parent = nullptr);
    ~CChildFrameSplit() override;

    const std::vector<CSplitPageWindow*>& PageWindows() const { return m_windows; }
    /// A window with the item's content, placed after the last one; null for an unknown item or class.
    CSplitPageWindow* AddPageWindow(int contentId);
    void HidePageWindow(CSplitPageWindow* window);
    void ShowPageWindow(CSplitPageWindow* window);
    void ClosePageWindow(CSplitPageWindow* window);
    bool IsHidden(const CSplitPageWindow* window) const { return m_hidden.contains(window); }
    /// The buttons of the hidden windows, in their order, as they are drawn.
    std::vector<std::pair<QRect, CSplitPageWindow*>> ButtonRects() const;
    QRect ButtonArea() const;

    /// Hands the stock of `view` to the other windows (Enter and '"') and asks for their data, with its own for
    /// '"' and ')'. The number of windows.
    int LinkStockChange(CViewCutPage& view, QChar key, const StockRecord& stock, bool send);
    /// The window of the link number comes to the front as the frame's active page, once for each number.
    bool ActivatePageWindow(CSplitPageWindow& window);
    int GetCurrentLinkNumber() const { return m_linkNumber; }
    static CSplitPageWindow* FindWindowOf(const QWidget* view);

    void SetBackgroundColor(Color color);
    MenuItems BuildFrameMenu();
    MenuItems BuildWindowContentMenu();

    void OpenDefaultPage() override {}
    bool OpenStock(PageParam, const OpenOptions& = {}) override { return false; }
    const StockRecord* GetCurrentStock() const override;
    bool SetPageStock(const StockRecord& stock, quint32 flags = kStockRequestData) override;
    void RequestData() override;
    void MakeDataRequest(RequestCycle& cycle) override;
    void OnCommData(const CommEvent& event) override;
    bool RouteKeyToFocusPage(const KeyEvent& key) override;
    bool ExecuteCommand(CommandId id) override;
    bool UpdateCommand(CommandState& state) override;
    QString GetViewTitle() const override { return "新拆分框架"; }

    void Serialize(ArchiveWriter& out) override;
    bool Deserialize(ArchiveReader& in) override;

protected:
    void DrawBackground(CQXDC& dc) override;
    void OnContextMenu(QPoint pos) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CloseAll();

    Background m_background;
    std::vector<CSplitPageWindow*> m_windows;
    std::map<const CSplitPageWindow*, QRect> m_hidden; ///< the button record of each hidden window
    QRect m_lastClient;
    int m_linkNumber = 0;
    int m_nextLink = 1;
    int m_quiet = 0;
    StockCode m_pageStock{}; ///< what a new window shows
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
