/*
 * Surrounds a chart page with its bars, connects its drawing commands and prints it. GetPageRect
 * works out the room left for the page while LayoutBars places the windows around it; both depend
 * on the same view styles and hidden flags, so a change to one usually needs the other. Printing
 * and preview share one path: PrintTo leads through OnPrintRequest to DrawSheet, which draws
 * header and footer and leaves the body to PrintPage. The command handlers look up the current
 * panel when they run, so they follow a change of panel.
 */
#include "views/page/base_view.h"

#include "chart/objects/line_tool.h"
#include "chart/objects/minute_figure.h"
#include "drawbase/drawing/window_utils.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/commands/command_id.h"
#include "platform/gui/printing.h"
#include "platform/numbers.h"
#include "uikit/dialogs/caption_strip.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/print/print_frame.h"
#include "uikit/print/print_margins.h"
#include "uikit/tabs/cool_tab.h"
#include "views/page_frame.h"

#include <QDateTime>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace kav {
namespace {

constexpr QSize kNewsButtonSize{42, 16};
constexpr int kNewsButtonInset = 92; ///< of its left edge, from the right
constexpr int kNewsShare = 4;        ///< the news panel takes this part of the height
constexpr int kStripLeftBesideNews = 70;

struct DrawingCommand {
    CommandId id;
    FigureCommand operation;
};

constexpr DrawingCommand kDrawingCommands[] = {
    {Command::ListDrawings, FigureCommand::List},           {Command::DrawingProperties, FigureCommand::Properties},
    {Command::DuplicateDrawing, FigureCommand::Duplicate},  {Command::DeleteDrawing, FigureCommand::Delete},
    {Command::DeleteAllDrawings, FigureCommand::DeleteAll},
};

/// The one figure whose drawings are kept in a file.
CQXMinuteFigure* FindMainFigure(const CQXBase* panel)
{
    // Null without a panel, without that child, or when the child is of another type; the callers
    // test for it.
    return panel ? dynamic_cast<CQXMinuteFigure*>(panel->FindChildById(FixedId::MainFigure)) : nullptr;
}

bool IsShown(const QWidget* bar)
{
    // isVisible would be false for as long as the page itself is not shown. isHidden asks only
    // about the bar, so a layout made before the first show already counts it.
    return bar && !bar->isHidden();
}

} // namespace

CQXBaseView::CQXBaseView(QWidget* parent) : ChartWidget(parent)
{
    m_commands.AddRange(Command::Print, Command::PrintDirect, {.run = [this](CommandId) { OnFilePrint(); }});
    m_commands.Add(Command::PrintPreview, {.run = [this] { OnFilePrintPreview(); }});
    m_commands.AddRange(Command::FirstLineTool, Command::LastLineTool,
                        {.run = [this](CommandId tool) { SelectDrawTool(tool); },
                         .enabled = [this](CommandId) { return GetCurrentPanel() != nullptr; },
                         .available = [](CommandId) { return HasLineToolFactory(); }});
    // FigureCommand::Count serves as a question here: the commands are enabled only while it
    // returns more than zero.
    for (const DrawingCommand& command : kDrawingCommands) {
        m_commands.Add(command.id, {.run = [this, command] { RunFigureCommand(command.operation); },
                                    .enabled = [this] { return RunFigureCommand(FigureCommand::Count) > 0; },
                                    .available = HasLineToolFactory});
    }
    // Reverting removes the present drawings before it loads the stored ones, so that the two do
    // not mix. SaveDrawings runs in both directions, but only a failed save is reported; a failed
    // load passes silently.
    const auto useDrawingFile = [this](CommandId command) {
        const bool save = command == Command::SaveDrawings;
        if (!save)
            RunFigureCommand(FigureCommand::DeleteAll);
        CQXMinuteFigure* figure = FindMainFigure(GetCurrentPanel());
        if (figure && !figure->SaveDrawings(GetCurrentStock(), save) && save)
            ShowMessage("画线未能保存。");
    };
    m_commands.AddRange(Command::SaveDrawings, Command::RevertDrawings,
                        {.run = useDrawingFile,
                         .enabled = [this](CommandId) { return FindMainFigure(GetCurrentPanel()) != nullptr; },
                         .available = [](CommandId) { return HasLineToolFactory(); }});
    // Drawings are kept only by saving them: the save button tells that a change of stock would lose some.
    m_commands.Add(Command::SaveDrawings,
                   {.run = [useDrawingFile] { useDrawingFile(Command::SaveDrawings); },
                    .enabled = [this] { return FindMainFigure(GetCurrentPanel()) != nullptr; },
                    .update =
                        [this](CommandState& state) {
                            // The text is set only while something is unsaved; otherwise the state
                            // stays as it was handed in.
                            const CQXMinuteFigure* figure = FindMainFigure(GetCurrentPanel());
                            if (figure && figure->HasUnsavedDrawings())
                                state.text = "保存画线\n有未保存的画线：换股或关闭页面前请保存，否则画线将丢失";
                        },
                    .available = [] { return HasLineToolFactory(); }});
}

PageFrame* CQXBaseView::GetChildFrame() const
{
    return dynamic_cast<PageFrame*>(GetMainHost());
}

void CQXBaseView::ShowMessage(const QString& text)
{
    ShowMessageBox(this, text);
}

CWekCoolTab* CQXBaseView::GetTabStrip() const
{
    return static_cast<CWekCoolTab*>(m_tabStrip.data());
}

void CQXBaseView::SetTabStrip(CWekCoolTab* strip)
{
    m_tabStrip = strip;
}

void CQXBaseView::SetNewsWindows(QWidget* panel, QWidget* button)
{
    // Unlike SetTopBar this does not lay out; the windows get their places at the next LayoutBars.
    m_newsPanel = panel;
    m_newsButton = button;
}

int CQXBaseView::NewsHeight() const
{
    // Whole pixels: a page 602 high gives its news 150. A hidden or missing panel takes no room.
    return IsShown(m_newsPanel) ? height() / kNewsShare : 0;
}

bool CQXBaseView::CountsTabStrip() const
{
    // Goes by the style and not by visibility, because LayoutBars hides a strip of one tab. Asking
    // for visibility would change the page's size whenever the second tab comes or goes.
    return m_tabStrip && TestViewStyle(ViewStyle::TabStripShown);
}

int CQXBaseView::StripHeight() const
{
    return CountsTabStrip() ? m_tabStrip->sizeHint().height() : 0;
}

void CQXBaseView::ShowTabStrip(bool show)
{
    if (show)
        AddViewStyle(ViewStyle::TabStripShown);
    else
        RemoveViewStyle(ViewStyle::TabStripShown);
    // LayoutBars returns before it touches a strip that is not counted, so the strip has to be
    // hidden here.
    if (m_tabStrip && !show)
        m_tabStrip->hide();
    LayoutBars();
}

void CQXBaseView::SetTopBar(QWidget* bar, bool shown)
{
    m_topBar = bar;
    // The flag alone decides whether the bar takes room; the bar itself is neither shown nor
    // hidden here.
    m_showTopBar = shown;
    LayoutBars();
}

void CQXBaseView::ExcludeBars(Rect& rect) const
{
    // Asks the flag, as PositionBars does, so that the room taken off belongs to a bar that is
    // really placed.
    if (m_topBar && m_showTopBar)
        rect.top += m_topBar->height();
    if (const CSuperTitle* title = GetTitleBar(); IsShown(title)) {
        QRect strip;
        QSize reserved(0, 0);
        title->CalcSize(strip, &reserved);
        if (TestViewStyle(ViewStyle::TitleOnTop))
            rect.top += reserved.height();
        else
            rect.bottom -= reserved.height();
    }
    // In a window lower than its bars the rectangle becomes empty instead of having a negative
    // height.
    rect.bottom = std::max(rect.top, rect.bottom);
}

void CQXBaseView::PositionBars(int& y, const Rect& client)
{
    if (m_topBar && m_showTopBar) {
        m_topBar->setGeometry(0, 0, client.Width(), m_topBar->height());
        y = m_topBar->height();
    }
    CSuperTitle* title = GetTitleBar();
    if (!IsShown(title))
        return;
    const int height = title->StripHeight();
    if (TestViewStyle(ViewStyle::TitleOnTop)) {
        // y is still -1 when no top bar was placed. With a top bar of 30 and a title of 24, the
        // title starts at 30 and y ends at 54.
        y = std::max(y, 0);
        title->setGeometry(0, y, client.Width(), height);
        y += height;
    } else {
        title->setGeometry(0, client.bottom - height, client.Width(), height);
        y = client.bottom - height;
    }
}

Rect CQXBaseView::GetPageRect() const
{
    // A counted strip keeps its room whatever the number of its tabs; the news button shares its row.
    Rect page{0, 0, width(), height()};
    ExcludeBars(page);
    const bool stripAtBottom = CountsTabStrip() && !TestViewStyle(ViewStyle::TabStripOnTop);
    if (CountsTabStrip() && !stripAtBottom)
        page.top += StripHeight();
    // With a height of 600, news of 150, a strip of 24 at the bottom and no other bars, the page
    // ends at 426. With the strip on top it runs from 24 to 450, or to 434 when the news button is
    // shown and needs a row of its own.
    page.bottom -= (stripAtBottom ? StripHeight() : 0) + NewsHeight();
    if (IsShown(m_newsButton) && !stripAtBottom)
        page.bottom -= kNewsButtonSize.height();
    page.bottom = std::max(page.top, page.bottom);
    return page;
}

void CQXBaseView::LayoutBars()
{
    int y = -1;
    PositionBars(y, {0, 0, width(), height()});
    // Equals the full height when no news is shown, so the button and a bottom strip then rest on
    // the window's lower edge.
    const int newsTop = height() - NewsHeight();
    const int buttonLeft = width() - kNewsButtonInset;
    if (IsShown(m_newsPanel))
        m_newsPanel->setGeometry(0, newsTop, width(), NewsHeight());
    if (IsShown(m_newsButton))
        m_newsButton->setGeometry({QPoint(buttonLeft, newsTop - kNewsButtonSize.height()), kNewsButtonSize});
    if (!CountsTabStrip())
        return;
    // A strip of one tab is not seen, and takes no clicks.
    auto* strip = static_cast<CWekCoolTab*>(m_tabStrip.data());
    const bool seen = strip->GetItemCount() > 1;
    strip->setEnabled(seen);
    strip->setVisible(seen);
    if (!seen)
        return;
    if (TestViewStyle(ViewStyle::TabStripOnTop)) {
        strip->setGeometry(0, std::max(y, 0), width(), StripHeight());
        return;
    }
    // The strip leaves room at the left of a page that can show news, as it does for the button at the right.
    const int left = m_newsPanel ? kStripLeftBesideNews : 0;
    // With a width of 800, a news panel and a visible button, the button starts at 708 and the
    // strip runs from 70 over 638 pixels.
    strip->setGeometry(left, newsTop - StripHeight(), (IsShown(m_newsButton) ? buttonLeft : width()) - left,
                       StripHeight());
}

void CQXBaseView::RelayoutAll()
{
    LayoutBars();
    ChartWidget::RelayoutAll();
}

bool CQXBaseView::SavePicture(const QString& path)
{
    QImage image;
    // Nothing is written when the page gives no picture.
    return RenderToBitmap(image) && SaveDibToFile(path, BitmapToDib(image));
}

QString CQXBaseView::GetPrintTitle() const
{
    return GetViewTitle();
}

QString CQXBaseView::GetPrintFooter(int page, int pageCount)
{
    return Sprintf("第 %d 页,共 %d 页", page, pageCount);
}

QString CQXBaseView::GetPrintAppTitle() const
{
    // The program gives its printed pages no name of its own.
    return {};
}

int CQXBaseView::GetPrintTopMargin() const
{
    return GetPrintMargins().top;
}

void CQXBaseView::DrawPrintHeader(CQXDC& dc, const Rect& header, int rule)
{
    const PrintMargins& margins = GetPrintMargins();
    // A title from the print margins replaces the page's own title.
    dc.DrawText(margins.title.isEmpty() ? GetPrintTitle() : margins.title, header, kTextCenter);
    if (const QString app = GetPrintAppTitle(); !app.isEmpty()) {
        // The state limits the bold font to this block. The name shares the header's rectangle
        // with the centred title, so a long title can meet it.
        const CanvasState state(dc);
        QFont bold = SchemeFont(FontId::PrintTitle).ToQFont();
        bold.setBold(true);
        dc.SelectFont(Font(bold));
        dc.DrawText(app, header, kTextRight);
    }
    // The line lies inside the header, along its lower edge, so DrawSheet need not add room for
    // it.
    dc.FillSolidRect({header.left, header.bottom - rule, header.right, header.bottom}, kBlack);
}

void CQXBaseView::DrawPrintFooter(CQXDC& dc, const Rect& footer, int rule, int page, int pageCount)
{
    dc.FillSolidRect({footer.left, footer.top, footer.right, footer.top + rule}, kBlack);
    dc.SelectFont(SchemeFont(FontId::PrintFooter));
    dc.DrawText(GetPrintFooter(page, pageCount), footer, kTextLeft);
    // This is the time of drawing, so the preview and the paper printed from it can carry
    // different times.
    dc.DrawText(QDateTime::currentDateTime().toString("yyyy/MM/dd-hh:mm:ss"), footer, kTextRight);
}

void CQXBaseView::DrawSheet(QPainter& painter, const Rect& sheet)
{
    const PrintMargins& margins = GetPrintMargins();
    const Rect area{sheet.left + margins.left, sheet.top + GetPrintTopMargin(), sheet.right - margins.right,
                    sheet.bottom - margins.bottom};
    Rect body = area;
    {
        // The title and the footer are drawn for the paper already: black stays black.
        CQXDC dc(painter);
        const CanvasState state(dc);
        dc.SetTextColor(kBlack);
        dc.SelectFont(SchemeFont(FontId::PrintTitle));
        // The height of a line in the title font sets all the spacing: with 48 the header and the
        // footer are 96 high each, the rules 3 thick, and the body keeps 24 away from both.
        const int line = dc.GetTextExtent("页").height();
        const Rect header{area.left, area.top, area.right, area.top + 2 * line};
        const Rect footer{area.left, area.bottom - 2 * line, area.right, area.bottom};
        // A line of the printer's own resolution would be lost in the small picture of the preview.
        const int rule = std::max(1, line / 16);
        DrawPrintHeader(dc, header, rule);
        // Page 1 of 1 agrees with the single page that PrintTo asks for.
        DrawPrintFooter(dc, footer, rule, 1, 1);
        body.top = header.bottom + line / 2;
        body.bottom = footer.top - line / 2;
    }
    // Comes after the block so that the drawing context and its saved state are gone before the
    // page paints with the same painter.
    PrintPage(painter, body);
}

bool CQXBaseView::PrintTo(QPagedPaintDevice& device)
{
    return PrintPages(device, 1, [this](QPainter& painter, const Rect& sheet, int) {
        // The result is dropped because it is 0 in every case; success or failure comes from
        // PrintPages.
        static_cast<void>(OnPrintRequest(&painter, &sheet));
    });
}

int CQXBaseView::OnPrintRequest(QPainter* painter, const Rect* sheet)
{
    // A painter that is not active has no device. Without a sheet the whole device is used.
    if (!painter || !painter->device())
        return 0;
    const QPaintDevice& device = *painter->device();
    DrawSheet(*painter, sheet ? *sheet : Rect{0, 0, device.width(), device.height()});
    return 0;
}

bool CQXBaseView::RenderToBitmap(QImage& picture)
{
    // The page as it shows, the grids and panes that are windows of their own included.
    picture = grab(GetPageRect().ToQRect()).toImage();
    return !picture.isNull();
}

int CQXBaseView::PrepareChartMenu(MenuItems& menu)
{
    CQXBase* panel = GetCurrentPanel();
    if (!panel)
        return 0;
    // The return value tells only that a panel was asked, not that it added any items.
    panel->PrepareContextMenu(menu);
    return 1;
}

void CQXBaseView::OnFilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so landscape is a default that the user can still change there.
    printer.setPageOrientation(QPageLayout::Landscape);
    // PrintTo runs only after the dialog was accepted, so cancelling brings no error message.
    if (QPrintDialog(&printer, window()).exec() == QDialog::Accepted && !PrintTo(printer))
        ShowMessage("指定的打印机不能打开，请检查打印机安装是否正确！");
}

void CQXBaseView::OnFilePrintPreview()
{
    // There is one preview for each page; asking again brings the open one to the front.
    if (m_printFrame) {
        m_printFrame->showNormal();
        m_printFrame->raise();
        m_printFrame->activateWindow();
        return;
    }
    // The printer outlives the preview window, so settings made on it are still there for the next
    // preview. OnFilePrint uses a printer of its own.
    if (!m_previewPrinter) {
        m_previewPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_previewPrinter->setPageOrientation(QPageLayout::Landscape);
    }
    // A window of its own that goes with the page; information pages print as they are.
    m_printFrame = new CWekPrintWnd(
        m_previewPrinter.get(), [this](QPrinter* target) { PrintTo(*target); }, !IsInformationView(), this);
    // The print dialog opens from the preview, which closes after it.
    connect(m_printFrame, &CWekPrintWnd::PrintRequested, this, &CQXBaseView::OnFilePrint);
    connect(m_printFrame, &CWekPrintWnd::PrintFrameClosed, this, &CQXBaseView::OnPrintFrameClosed);
    m_printFrame->show();
}

void CQXBaseView::OnPrintFrameClosed()
{
    // Lets the next OnFilePrintPreview create a new window instead of raising the closed one.
    m_printFrame = nullptr;
    if (isVisible())
        setFocus();
}

CQXBaseView::~CQXBaseView()
{
    // The preview draws through this page and its printer; it must not outlive either.
    if (m_printFrame) {
        // Disconnected first, so that deleting the window cannot call OnPrintFrameClosed on a page
        // that is being destroyed.
        m_printFrame->disconnect(this);
        // Left to the parent, the window would be deleted by the base class destructor, after the
        // member m_previewPrinter that it still points to.
        delete m_printFrame.data();
    }
}

} // namespace kav
