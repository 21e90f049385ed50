#pragma once

#include "views/export.h"

#include "drawbase/view/chart_widget.h"
#include "platform/gui/commands.h"
#include "platform/gui/menu_model.h"
#include "uikit/print/print_frame.h"

#include <QPointer>

#include <memory>

KAV_VIEWS_BEGIN_EXPORTS
class QPagedPaintDevice;
class QPrinter;

namespace kav {

class CSuperTitle;
class CViewCutPage;
class CWekCoolTab;
class PageFrame;

/// The base of every page view: the bars around the charts, the line-tool commands, printing and the
/// page as a picture.
class CQXBaseView : public ChartWidget, public CommandTarget {
    Q_OBJECT

public:
    explicit CQXBaseView(QWidget* parent = nullptr);
    ~CQXBaseView() override;

    /// Null outside a frame.
    PageFrame* GetChildFrame() const;

    bool ExecuteCommand(CommandId id) override { return m_commands.ExecuteCommand(id); }
    bool UpdateCommand(CommandState& state) override { return m_commands.UpdateCommand(state); }

    /// The client area without the news panel, its button and the tab strip.
    Rect GetPageRect() const override;
    void RelayoutAll() override;
    void ShowMessage(const QString& text) override;
    CWekCoolTab* GetTabStrip() const;
    /// Counts the tab strip in the page's layout, or no longer (the view style's TabStripShown). While it counts, the
    /// page leaves it room whatever the number of its tabs, and it is seen and takes clicks from two tabs on.
    void ShowTabStrip(bool show);

    /// Writes the page as a .bmp file.
    bool SavePicture(const QString& path);
    /// A text command of the page: here the path that the page is saved to as a picture.
    virtual bool ForwardTextCommand(const QString& text) { return SavePicture(text); }
    /// Paints the whole page at once into `picture`.
    bool RenderToBitmap(QImage& picture);
    /// Lets the page's chart mark or remove items of a menu that is about to be shown; 0 when the page has none.
    int PrepareChartMenu(MenuItems& menu);
    /// Opens the page's data export; nothing in the base.
    virtual void OnExportData() {}
    /// Gives the keyboard to the page's main control; nothing in the base.
    virtual void FocusMainControl() {}
    /// The page that stands for this one in its frame; null in the base.
    virtual CViewCutPage* GetRootPage() { return nullptr; }
    /// The split page around this one; null in the base.
    virtual QWidget* GetSplitViewParent() const { return nullptr; }

    /// The bar above the page's parts, counted while it is shown; null unless a view sets one.
    QWidget* GetTopBar() const { return m_topBar; }
    /// The page's caption strip; null in the base.
    virtual CSuperTitle* GetTitleBar() const { return nullptr; }
    /// Takes the shown top bar from the top of `rect`, then the caption strip from its top (TitleOnTop) or bottom.
    void ExcludeBars(Rect& rect) const;
    /// Places the top bar at the top and the caption strip below it or at the bottom; `y` ends below the bars at
    /// the top, or at the caption's top when it sits at the bottom (-1 for no bar at all).
    void PositionBars(int& y, const Rect& client);
    /// One sheet with header and footer; false when the device cannot be used.
    virtual bool PrintTo(QPagedPaintDevice& device);
    /// Prints one sheet where a painter is given (DrawSheet over `sheet`, else over the painter's whole device);
    /// answers 0.
    int OnPrintRequest(QPainter* painter, const Rect* sheet);
    /// The page under its title and above the footer, within the print margins of `sheet`.
    void DrawSheet(QPainter& painter, const Rect& sheet);
    virtual QString GetPrintTitle() const;
    /// The name that the header shows in bold at its right: none.
    QString GetPrintAppTitle() const;
    /// Where a sheet's header starts below its top edge.
    int GetPrintTopMargin() const;
    /// The title centred, the name of GetPrintAppTitle at the right and a line along the bottom edge.
    void DrawPrintHeader(CQXDC& dc, const Rect& header, int rule);
    /// A line along the top edge, "第 %d 页,共 %d 页" at the left and the time of printing at the right.
    void DrawPrintFooter(CQXDC& dc, const Rect& footer, int rule, int page, int pageCount);
    static QString GetPrintFooter(int page, int pageCount);
    /// The open print preview of this page, or null.
    CWekPrintWnd* GetPrintFrame() const { return m_printFrame; }

protected:
    CommandMap& Commands() { return m_commands; }
    /// The view places these children while they are not hidden; it does not own them.
    void SetTabStrip(CWekCoolTab* strip);
    void SetNewsWindows(QWidget* panel, QWidget* button);
    /// The view places the bar, which it does not own, and counts it while `shown`.
    void SetTopBar(QWidget* bar, bool shown);
    /// An information page prints as it is, without margins or a title of the user's.
    virtual bool IsInformationView() const { return false; }

private:
    int NewsHeight() const;
    bool CountsTabStrip() const;
    int StripHeight() const;
    void LayoutBars();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnPrintFrameClosed();

    CommandMap m_commands;
    QPointer<QWidget> m_tabStrip;
    QPointer<QWidget> m_newsPanel;
    QPointer<QWidget> m_newsButton;
    QPointer<QWidget> m_topBar;
    bool m_showTopBar = false;
    std::unique_ptr<QPrinter> m_previewPrinter;
    QPointer<CWekPrintWnd> m_printFrame;
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
