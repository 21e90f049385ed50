// Shows every control of the kit in one window, for a look at the whole set:
//
//     uikit-gallery [--screenshot file.png]
//
// With --screenshot the window is saved as soon as it is shown and the program ends. What the controls
// report to their holders is written to the log pane at the bottom, and to the standard output.

#include "foundation/commands/command_id.h"
#include "platform/archive.h"
#include "uikit/bars/command_tool_bar.h"
#include "uikit/bars/dialog_bar.h"
#include "uikit/bars/outlook_bar.h"
#include "uikit/buttons/bitmap_button.h"
#include "uikit/buttons/drop_menu_button.h"
#include "uikit/dialogs/base_dialog.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/dialogs/progress_dialog.h"
#include "uikit/lists/cell_list.h"
#include "uikit/lists/drag_list_box.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/lists/multiline_list.h"
#include "uikit/lists/simple_lists.h"
#include "uikit/lists/tint_list.h"
#include "uikit/palette/color_palette.h"
#include "uikit/print/print_frame.h"
#include "uikit/print/print_margins.h"
#include "uikit/scroll/skin_scroll_bar.h"
#include "uikit/support/control_id.h"
#include "uikit/support/menu.h"
#include "uikit/tabs/cool_tab.h"
#include "uikit/tabs/market_tabs.h"
#include "uikit/tabs/tab_ctrl.h"
#include "uikit/tabs/tab_right.h"
#include "uikit/text/chat_text.h"
#include "uikit/text/colour_text.h"
#include "uikit/text/edit.h"
#include "uikit/text/hyperlink.h"
#include "uikit/text/progress_bars.h"
#include "uikit/tips/page_box.h"
#include "uikit/trees/check_tree.h"
#include "uikit/trees/folder_dialog.h"
#include "uikit/trees/folder_tree.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace kav {
namespace {

// Null until Gallery makes its log pane, which it does after building the other groups. Until then
// Log writes to the standard output only.
QPlainTextEdit* g_log = nullptr;

/// One line of the log pane: a notification and its arguments.
void Log(const QString& line)
{
    if (g_log)
        g_log->appendPlainText(line);
    std::printf("%s\n", line.toUtf8().constData());
    // Flushed after each line, so that a reader of a pipe or file gets the line at once and not
    // when the buffer fills.
    std::fflush(stdout);
}

// The box is returned without a parent. Its layout takes over content, and the grid to which the
// caller adds the box takes over the box, so nothing here needs deleting by hand.
QGroupBox* Group(const QString& title, QWidget* content)
{
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(content);
    return box;
}

/// Two controls side by side, for one group.
QWidget* SideBySide(QWidget* left, QWidget* right)
{
    auto* pair = new QWidget;
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(left);
    row->addWidget(right);
    return pair;
}

// The controls are made without a parent and pass to the panel when its layout takes them.
QWidget* Buttons()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(new QPushButton("确定"));
    layout->addWidget(new QPushButton("取消"));
    auto* pin = new CWekButton(nullptr, "锁定");
    pin->SetBitmaps(ButtonPicture::Pinned);
    layout->addWidget(pin);
    layout->addWidget(new QCheckBox("下次不再提示!"));
    auto* link = new CHyperLink("https://example.com/");
    layout->addWidget(link);
    // A link may open web addresses only; this one names a program and must be refused.
    auto* program = new CHyperLink("运行 /usr/bin/xterm");
    program->SetURL("/usr/bin/xterm");
    layout->addWidget(program);
    // The captured pointer is the sender itself, so the handler can't run after the link is gone.
    for (CHyperLink* each : {link, program})
        QObject::connect(each, &CHyperLink::OpenFailed, [each](const QString& message) {
            // Breaks in the message become spaces, which keeps one notification to one line of the
            // log.
            Log(QString("链接 %1 未打开: %2").arg(each->GetURL(), QString(message).replace('\n', ' ')));
        });
    auto* text = new CText;
    text->SetWindowText("600000\n600036");
    text->SetBackColor(Rgb(247, 247, 255));
    text->SetTextColor(Rgb(0, 0, 255));
    layout->addWidget(text);
    auto* label = new CColorLabel("下载完成");
    label->SetTextColor(Rgb(200, 0, 0));
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    row->addWidget(new CDropMenuButton(Command::TrendIndicators, "趋势指标"));
    row->addWidget(new CDropMenuButton(Command::Browser, "分析周期"));
    layout->addLayout(row);
    auto* dark = new CXButton("数据中心");
    layout->addWidget(dark);
    return panel;
}

// Declared ahead because Tabs puts this strip on its panel, while the definition follows later.
QWidget* RightTabs();

QWidget* Tabs()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    auto* strip = new CWekCoolTab;
    strip->BuildMarketTabs(FixedTab::Domestic);
    for (const char* text : {"上证A股", "深证A股"})
        strip->AddItem(text);
    // The last tab reports a click even while it is selected.
    strip->InsertItem(TabFlag::NotifyWhenSelected, -1, "自选股");
    strip->SetCurSel(1);
    // The height is read from the strip after its tabs are in place, then fixed so that the layout
    // can't stretch it.
    strip->setFixedHeight(strip->GetBarRect().Height());
    // Connected after SetCurSel, so whatever the strip sends for that first selection is not
    // logged.
    QObject::connect(strip, &CWekCoolTab::TabChanged, [](int index, TabNotice notice) {
        Log(QString("标签 TabChanged(%1, %2)").arg(index).arg(static_cast<int>(notice)));
    });
    QObject::connect(strip, &CWekCoolTab::FixedTabClicked, [](int id, Qt::MouseButton button) {
        // The codes of a fixed tab's action: -3 for the left button, -5 for the right.
        Log(QString("固定标签 FixedTabClicked(%1, %2)").arg(id).arg(button == Qt::LeftButton ? -3 : -5));
    });
    layout->addWidget(strip);
    auto* store = new QPushButton("存储标签");
    // Writes the strip's stored form to the log as hex, one pair of digits for each byte with a
    // space between: the bytes 1 and 10 appear as "01 0a".
    QObject::connect(store, &QPushButton::clicked, [strip] {
        ArchiveWriter out;
        strip->Serialize(out);
        Log("存储标签: " + QString::fromLatin1(out.Take().toHex(' ')));
    });
    layout->addWidget(store);
    /// Logs what its buttons send.
    struct LoggingToolBar : CCommandToolBarCtrl {
        int SendCommand(int command) override
        {
            // The command is only logged and goes no further, so the buttons can be tried without
            // a program behind them.
            Log(QString("工具栏 SendCommand(%1)").arg(command));
            return 1;
        }
    };
    auto* tools = new LoggingToolBar;
    // There is one id for each of the strip's five cells. The texts carry their ids, so a change
    // to this list needs the matching change to the texts below.
    tools->GetCommandIds() = {1, 2, 3, 4, 5};
    tools->SetCommandTexts({{1, "右\n右"}, {2, "下\n下"}, {3, "左\n左"}, {4, "上\n上"}, {5, "关闭\n关闭"}});
    tools->LoadButtons(":/kav/uikit/glyphs.svg", {9, 9}, {20, 20});
    layout->addWidget(tools);
    auto* address = new QWidget;
    auto* addressRow = new QHBoxLayout(address);
    addressRow->setContentsMargins(4, 2, 4, 2);
    addressRow->addWidget(new QLabel("地址:"));
    addressRow->addWidget(new QLineEdit("https://example.com/"));
    auto* dialogBar = new CDialogBarBase("地址栏");
    dialogBar->SetContent(address);
    layout->addWidget(dialogBar);
    auto* bar = new CGradientProgressCtrl;
    // This bar takes a fraction, so 0.6 is 60 percent. The next one takes a position within the
    // range given to it, 35 out of 0 to 100.
    bar->SetPos(0.6);
    bar->setMinimumHeight(16);
    layout->addWidget(bar);
    auto* percent = new CPercentProgressCtrl;
    percent->SetRange(0, 100);
    percent->SetPos(35);
    percent->SetShowText(true);
    percent->setMinimumHeight(18);
    layout->addWidget(percent);
    auto* sheetTabs = new CWekDrawTabCtrl;
    for (const char* name : {"日线", "周线", "月线"})
        sheetTabs->addTab(name);
    sheetTabs->setCurrentIndex(1);
    layout->addWidget(sheetTabs);
    layout->addWidget(RightTabs());
    auto* scroll = new CSkinScrollBar(Qt::Horizontal);
    scroll->setRange(0, 100000);
    scroll->setValue(30000);
    QObject::connect(scroll, &CNotifyScrollBar::scrolled, [](ScrollCode code, int position) {
        // A drag reports every position; the log keeps the arrows' steps and where the thumb was let go.
        if (code != ScrollCode::ThumbTrack)
            Log(QString("滚动条 scrolled(%1, %2)").arg(static_cast<int>(code)).arg(position));
    });
    QObject::connect(scroll, &QScrollBar::sliderReleased,
                     [scroll] { Log(QString("滚动条 拖动到 %1").arg(scroll->value())); });
    layout->addWidget(scroll);
    return panel;
}

/// The right column's strip, which follows the stock of an intraday page.
QWidget* RightTabs()
{
    auto* panel = new QWidget;
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* strip = new CTabRight;
    // The tabs depend on the stock, so they are chosen before the height and width are taken from
    // the strip.
    strip->UpdateForStock(false, PanelKind::Trend, kMarketShanghai | kSubtypeAShare);
    strip->setFixedHeight(strip->GetBarRect().Height());
    // Room for the eight tabs of a Shanghai share.
    strip->setMinimumWidth(strip->fontMetrics().horizontalAdvance(QString(20, QChar(0x4E00))));
    // The stretch of 1 gives spare width to the strip and leaves the buttons at their own size.
    row->addWidget(strip, 1);
    // Repeats the set-up for another market and logs the tab names it produced. The height is
    // fixed again because the tabs have been rebuilt.
    const auto show = [strip](const QString& name, MarketType market) {
        strip->UpdateForStock(false, PanelKind::Trend, market);
        strip->setFixedHeight(strip->GetBarRect().Height());
        QStringList texts;
        for (int i = 0; i < strip->GetItemCount(); ++i)
            texts << strip->GetItemText(i);
        Log(QString("右侧标签 %1: %2").arg(name, texts.join(" ")));
    };
    for (auto [name, market] :
         {std::pair{"600000", MarketType(kMarketShanghai | kSubtypeAShare)}, std::pair{"EURUSD", MarketType(0x8100)}}) {
        auto* button = new QPushButton(name);
        // Name and market are captured by value, so each button keeps its own pair after the loop
        // has moved on.
        QObject::connect(button, &QPushButton::clicked, [show, name, market] { show(name, market); });
        row->addWidget(button);
    }
    return panel;
}

QWidget* CheckList()
{
    auto* list = new CWekListCtrlBase;
    list->SetListStyle(ListKind::CheckList);
    list->SetColumns({"市场", "代码"});
    int row = 0;
    // The comma operator runs the three steps from left to right, so the row number is still the
    // same for both texts and goes up last. Row 0 gets the code 1000 and row 4 gets 1004.
    for (const char* name : {"上证A股", "深证A股", "中小板", "创业板", "上证指数"})
        list->InsertItem(row, name, row), list->SetItemText(row, 1, QString::number(1000 + row)), ++row;
    // Both marks are set before the signals are connected, so the log begins with the user's own
    // clicks.
    list->SetCheck(1, true);
    list->SetCheck(3, true);
    QObject::connect(list, &CWekListCtrlBase::CheckToggled, [](int row, bool checked) {
        Log(QString("勾选列表 CheckToggled(%1, %2)").arg(row).arg(checked));
    });
    QObject::connect(list, &CWekListCtrlBase::Notify, [](int code, const QVariant& value) {
        // toString gives an empty text for a value that can't be turned into one, so such a
        // notification shows only its code.
        Log(QString("勾选列表 Notify(%1, %2)").arg(code).arg(value.toString()));
    });
    return list;
}

QWidget* ShadedList()
{
    auto* list = new CWekListCtrlBase;
    list->SetListStyle(ListKind::Shaded);
    list->SetColumns({"名称", "现价"});
    int row = 0;
    // The prices are 10.5 plus the row with two decimals, from 10.50 to 14.50.
    for (const char* name : {"浦发银行", "白云机场", "东风汽车", "中国国贸", "首创股份"})
        list->InsertItem(row, name), list->SetItemText(row, 1, QString::number(10.5 + row, 'f', 2)), ++row;
    return list;
}

QWidget* TwoColourList()
{
    auto* list = new CKavListCtrlBase;
    list->SetColumns({"资料"});
    // Inserting at the current count appends, which keeps the rows in the order of the names.
    for (const char* name : {"公司概况", "财务数据", "股本结构"})
        list->InsertItem(list->GetItemCount(), name);
    // One row is selected from the start, so the selection colour can be seen without a click and
    // in a screenshot.
    list->topLevelItem(1)->setSelected(true);
    return list;
}

QWidget* ChatBox()
{
    auto* box = new CChatRichEd;
    // Turned off before the first line is added, so the text contains only what is passed in.
    box->SetTimeStamps(false);
    box->AddLine("09:30 开盘\n", Rgb(200, 0, 0));
    // AddLine is given the line break as part of the text. This line also holds a web address
    // within other words.
    box->AddLine("公告见 https://example.com/notice\n", kBlack);
    return box;
}

QWidget* DragList()
{
    auto* list = new CDragListBoxEx;
    list->SetMode(DragListMode::IndicatorList);
    // The rows carry 10, 11 and 12, so the log can show that the data moves along with its text.
    qint64 data = 10;
    for (const char* name : {"MACD", "KDJ", "RSI"})
        list->AddString(name, data++);
    // Connected after the three rows are in, so only later insertions are logged. Dragging RSI to
    // the top should give "RSI=12, MACD=10, KDJ=11".
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, [list] {
        // rowsInserted comes while a drop is still under way: the new row may not have its data
        // yet and the old one may still be there. The zero timer reads the list once control is
        // back in the event loop, and is dropped if the list is deleted first.
        QTimer::singleShot(0, list, [list] {
            QStringList rows;
            for (int row = 0; row < list->count(); ++row)
                rows << QString("%1=%2").arg(list->GetText(row)).arg(list->GetItemData(row));
            Log("拖动列表: " + rows.join(", "));
        });
    });
    return list;
}

QWidget* TintList()
{
    auto* list = new CTintListCtrl;
    list->InsertColumn(0, "时间");
    list->InsertColumn(1, "代码");
    list->InsertColumn(2, "信号", Qt::AlignRight);
    list->SetBackground(Color(0x191817));
    list->SetTextColor(Color(0xC8C8C8));
    // Sets the text colour for the whole of column 1; the cell colours further down are set on top
    // of it.
    list->AddColumnTextColor(1, Color(0x00FFFF));
    list->Header()->SetTextColor(kBlack);
    list->SetRowHeight(18);
    const char* rows[][3] = {
        {"09:31", "600000", "快速拉升"}, {"09:35", "000001", "大笔买入"}, {"09:42", "600016", "封涨停"}};
    // The limit 3 must match the number of entries in rows, and each entry must have a text for
    // each of the three columns.
    for (int row = 0; row < 3; ++row) {
        list->InsertItem(row, rows[row][0]);
        list->SetItemText(row, 1, rows[row][1]);
        list->SetItemText(row, 2, rows[row][2]);
    }
    list->SetCellColor(2, 2, Rgb(255, 60, 60));
    // A cell of a coloured column: its own colour wins.
    list->SetCellColor(1, 1, Rgb(255, 60, 60));
    return list;
}

QWidget* CellLists()
{
    auto* panel = new QWidget;
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new CCellListCtrl;
    list->SetColumns({"项目", "数值"});
    list->InsertItem(0, "成交量", kBlack, Rgb(255, 255, 192));
    list->SetItemText(0, 1, "12345");
    list->InsertItem(1, "成交额");
    // A float of this size moves in steps of 1/128, so the stored value is about 98765.4297. Two
    // decimals still give 98765.43.
    list->SetItemFloat(1, 1, 98765.4321F, 2);
    list->InsertItem(2, "停牌");
    list->SetRowEnabled(2, false);
    list->SetCellStyle(1, 1, {Rgb(200, 0, 0), kWhite, true});
    layout->addWidget(list);
    // A list with a column but no rows, to show how the control looks when empty.
    auto* empty = new CCellListCtrl;
    empty->SetColumns({"记录"});
    layout->addWidget(empty);
    return panel;
}

QWidget* MultiLine()
{
    auto* list = new CMultilineListCtrl;
    QFont title = list->font();
    title.setBold(true);
    // A cell here has two lines, 0 for the bold title and 1 for the text in the list's own font.
    // Both styles are set before the first row is inserted.
    list->SetLineStyle(0, 1, title);
    list->SetLineStyle(1, 1, list->font());
    list->SetColumns({"新闻"});
    list->InsertItem(0);
    list->SetCellLine(0, 0, 0, "沪指收涨", Rgb(255, 255, 0));
    list->SetCellLine(0, 0, 1, "两市成交额放大", Rgb(200, 200, 200));
    list->InsertItem(1);
    list->SetCellLine(1, 0, 0, "央行公开市场操作", Rgb(255, 255, 0));
    list->SetCellLine(1, 0, 1, "净投放资金", Rgb(200, 200, 200));
    // Enough rows to scroll; a cell keeps its lines under eight bits of its row, so the rows stay below 256.
    for (int row = 2; row < 200; ++row) {
        // The row is inserted before its lines are set. The last row is 199, which fits in the
        // eight bits.
        list->InsertItem(row);
        list->SetCellLine(row, 0, 0, QString("第 %1 条").arg(row), Rgb(255, 255, 0));
        list->SetCellLine(row, 0, 1, QString("行 %1 的第二行").arg(row), Rgb(200, 200, 200));
    }
    return list;
}

QWidget* Trees()
{
    auto* panel = new QWidget;
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tree = new CNotifyTreeCtrl;
    QTreeWidgetItem* day = tree->InsertItem("日线数据");
    // The last argument ticks this item, while its neighbour below is left without a tick.
    tree->InsertItem("上海", day, true);
    tree->InsertItem("深圳", day);
    tree->InsertItem("分钟线数据");
    tree->expandAll();
    // Connected once the tree is filled, so the tick given above is not logged.
    QObject::connect(tree, &CNotifyTreeCtrl::CheckChanged, [](QTreeWidgetItem* item, bool checked) {
        Log(QString("勾选树 %1 CheckChanged(%2, %3)")
                .arg(CNotifyTreeCtrl::kCheckChangedMessage)
                .arg(item->text(0))
                .arg(checked));
    });
    layout->addWidget(tree);
    auto* bar = new COrvinCoolOutBarCtrl;
    for (const char* name : {"行情", "资讯", "功能"}) {
        auto* folder = new QTreeWidget;
        folder->setHeaderHidden(true);
        // An item made with the tree as its parent adds itself to that tree, which then owns it.
        // That is why the results of these two lines are not kept.
        new QTreeWidgetItem(folder, QStringList{QString(name) + "一"});
        new QTreeWidgetItem(folder, QStringList{QString(name) + "二"});
        bar->AddFolderBar(name, folder, 0, bar);
    }
    bar->SetSelFolder(1);
    QObject::connect(bar, &COrvinCoolOutBarCtrl::Notify,
                     [](int code, int value) { Log(QString("文件夹栏 Notify(%1, %2)").arg(code).arg(value)); });
    layout->addWidget(bar);
    return panel;
}

QWidget* Folders()
{
    auto* tree = new CShellFolderTree;
    // The temporary folder exists on each system, but its contents differ, so this group won't
    // look the same on two machines.
    tree->FillRoot(QDir::tempPath());
    return tree;
}

QWidget* Palette()
{
    auto* palette = new CWekDropColorPalettePopup(Rgb(255, 0, 0), new QWidget, false);
    // The popup sits in a group like an ordinary control here. Fixing it to its size hint keeps
    // the layout from stretching it.
    palette->setFixedSize(palette->sizeHint());
    return palette;
}

/// A small dialog of its own number, whose buttons have tips in "DialogTip.cfg" and whose help has no entry.
class TipDialog : public CWekBaseDialog {
public:
    static constexpr int kHelpId = 9001;

    explicit TipDialog(QWidget* parent) : CWekBaseDialog(kHelpId, parent)
    {
        setWindowTitle("提示与帮助");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel("停在按钮上看它的提示, Shift+F1 看帮助."));
        auto* row = new QHBoxLayout;
        row->addWidget(CreateButton("导出数据", 1101));
        row->addWidget(CreateButton("清除记录", 1102));
        layout->addLayout(row);
        layout->addLayout(CreateOkCancelRow());
    }
};

/// The buttons that open the kit's dialogs and windows, each logging how it ended.
class Actions : public QWidget {
public:
    explicit Actions(QWidget* owner) : m_owner(owner)
    {
        auto* grid = new QGridLayout(this);
        int index = 0;
        // Places the buttons row by row in two columns: the fourth has index 3 and goes to row 1,
        // column 1. The lambda holds index by reference, which is sound because it is used only
        // within this constructor, while run is handed on to the connection.
        const auto add = [&](const QString& text, auto run) {
            auto* button = new QPushButton(text);
            connect(button, &QPushButton::clicked, this, run);
            grid->addWidget(button, index / 2, index % 2);
            ++index;
        };
        add("浏览文件夹...", [this] { BrowseFolder(); });
        add("无模式对话框", [this] { OpenModeless(); });
        add("提示与帮助", [this] { OpenTips(); });
        add("不再提示", [this] { AskOnce(); });
        add("计算进度", [this] { StartCalculation(); });
        add("打印预览", [this] { OpenPreview(); });
    }

private:
    void BrowseFolder()
    {
        // The dialog gets a pointer to this string, so the string is declared first and destroyed
        // last. The log line is written for whatever result DoModal returns.
        QString chosen;
        CFolderBrowseDlg dialog(m_owner, &chosen, QDir::tempPath());
        const DialogResult result = dialog.DoModal();
        Log(QString("浏览文件夹: %1 %2").arg(static_cast<int>(result)).arg(chosen));
    }

    void OpenModeless()
    {
        // While the slot still holds a dialog, a further click brings that one up again and makes
        // no second one.
        if (m_modeless)
            return m_modeless->ShowWindow();
        auto* dialog = new CWekBaseDialog(0, m_owner);
        dialog->setWindowTitle("无模式对话框");
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(new QLabel("确定或 Esc 关闭它."));
        auto* ok = new QPushButton("确定");
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
        layout->addWidget(ok);
        // The count goes up with each dialog freed. Opening and closing it twice should log 1 and
        // then 2, and a missing number would mean that a closed dialog was kept alive.
        connect(dialog, &QObject::destroyed, this, [this] { Log(QString("无模式对话框已释放 (%1)").arg(++m_freed)); });
        // Tells whether the slot still held the dialog at the moment it finished, which may be
        // earlier than its release.
        connect(dialog, &QDialog::finished, this, [this](int result) {
            Log(QString("无模式对话框结束 %1, 指针%2").arg(result).arg(m_modeless ? "仍在" : "已清空"));
        });
        // The handlers are connected before the dialog is shown, so none of its endings can be
        // missed. Reset hands back the dialog it now holds.
        m_modeless.Reset(dialog)->ShowWindow();
    }

    void OpenTips()
    {
        // A new dialog is made only when the slot is empty; otherwise the one it holds is shown
        // again.
        if (!m_tips)
            m_tips.Reset(new TipDialog(m_owner));
        m_tips->ShowWindow();
    }

    void AskOnce()
    {
        const MessageAnswer answer = ShowMessageBoxEx(m_owner, "今天的数据已经下载完毕.", "提示",
                                                      {.again = MessageAgain::Show, .section = "Gallery"});
        Log(QString("不再提示: 答 %1, 勾选=%2").arg(static_cast<int>(answer.button)).arg(answer.ticked));
    }

    void StartCalculation()
    {
        // A second click must not start another job, so it only shows the running dialog.
        if (m_progress)
            return m_progress->ShowWindow();
        auto* dialog = m_progress.Reset(new CProgressDlg(m_owner));
        dialog->SetKind(CProgressDlg::ConfirmedCalculation);
        dialog->SetText("正在计算...");
        dialog->EnableStop(true);
        // The request is only logged. The job goes on until the slot is empty, as the timer below
        // does not look at this signal.
        connect(dialog, &CProgressDlg::StopRequested, this, [] { Log("计算进度: StopRequested"); });
        // The timer stands in for the work. It belongs to this panel and not to the dialog, so it
        // can still run after the dialog has gone and log the end.
        auto* job = new QTimer(this);
        connect(job, &QTimer::timeout, this, [this, job] {
            // The slot is tested on each tick before it is used, because the dialog may have
            // closed in the last 200 milliseconds. deleteLater lets this handler return before its
            // own timer is deleted.
            if (!m_progress) {
                Log("计算进度: 作业结束");
                job->deleteLater();
                return;
            }
            // Counts 0 to 99 and begins again, so 100 of 100 is not reached and the work does not
            // finish by itself. The step is kept between runs: after 130 ticks the next dialog
            // begins at 30.
            const std::uint32_t done = m_step++ % 100;
            m_progress->OnProgress(done, 100, false, QString("正在计算第 %1 只...").arg(done));
        });
        job->start(200);
        dialog->ShowWindow();
    }

    void OpenPreview()
    {
        // The preview works with this printer for as long as it is open, so the printer can't be a
        // local object. It is deleted when the preview reports its destruction.
        auto* printer = new QPrinter;
        auto* preview = new CWekPrintWnd(
            printer,
            [](QPrinter* target) {
                QPainter painter(target);
                const PrintMargins& margins = GetPrintMargins();
                // Margins are hundredths of an inch.
                const double dots = target->resolution() / 100.0;
                // Only the width and height of this rectangle are used, since the painter's origin
                // already lies at the corner of the printable area.
                const QRect page = target->pageLayout().paintRectPixels(target->resolution());
                // The box runs from the left and top margins to the last dot of the printable
                // area. The corner is included in a QRect, hence the - 1.
                const QRect box(QPoint(int(margins.left * dots), int(margins.top * dots)),
                                QPoint(page.width() - 1, page.height() - 1));
                painter.drawRect(box);
                painter.drawText(box.adjusted(20, 20, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                                 margins.title.isEmpty() ? "控件一览" : margins.title);
            },
            true, m_owner);
        connect(preview, &QObject::destroyed, this, [printer] { delete printer; });
        connect(preview, &CWekPrintWnd::PrintFrameClosed, this, [] { Log("打印预览关闭: WEK PRINT ONPRINT"); });
        preview->show();
    }

    // The parent for the dialogs and the preview. It is the gallery window itself and not this
    // panel, which is a child deep inside it.
    QWidget* m_owner;
    // A slot tests as empty once its dialog is gone. The methods above rely on this to choose
    // between showing the present dialog and making a new one.
    DialogSlot<CWekBaseDialog> m_modeless;
    DialogSlot<TipDialog> m_tips;
    DialogSlot<CProgressDlg> m_progress;
    int m_freed = 0;
    // Shared by successive calculations and not set back when a new one starts.
    std::uint32_t m_step = 0;
};

/// The markets of a fixed tab, offered as its menu does in the terminal.
void ShowMarkets(const MarketTabMenu& menu, QPoint point)
{
    CWekMenu popup;
    // Ids count from 1 in the order of the markets, so the number logged at the end is the place
    // in the list, with 1 for the first.
    int id = 1;
    // The market is written in hex and padded to four digits: the value 0x101 appears as "0101".
    for (MarketType market : menu.markets)
        popup.AppendMenu(id++, QString("市场 %1").arg(market, 4, 16, QChar('0')));
    Log(QString("市场菜单 %1, %2 项").arg(menu.title).arg(menu.markets.size()));
    // The choice is known only when the menu has closed, so this line follows the one above after
    // the user has answered.
    Log(QString("市场菜单选了 %1").arg(popup.TrackPopupMenu(point)));
}

// The window with the whole set: four columns of groups inside a scroll area, and the log pane in
// the last row. The groups are built by the functions above and connect their own signals to Log,
// so the window itself handles none of them.
class Gallery : public CWekBaseDialog {
public:
    Gallery()
    {
        setWindowTitle("控件一览");
        SetAnimated(false);
        // On a screen smaller than the whole set, the window scrolls.
        auto* content = new QWidget;
        auto* grid = new QGridLayout(content);
        grid->addWidget(Group("按钮与文字", Buttons()), 0, 0);
        grid->addWidget(Group("标签与工具", Tabs()), 0, 1);
        grid->addWidget(Group("颜色", Palette()), 0, 2);
        grid->addWidget(Group("勾选列表", CheckList()), 0, 3);
        grid->addWidget(Group("隔行列表", ShadedList()), 1, 0);
        grid->addWidget(Group("拖动列表与选中色列表", SideBySide(DragList(), TwoColourList())), 1, 1);
        grid->addWidget(Group("彩色列表", TintList()), 1, 2);
        grid->addWidget(Group("单元格列表", CellLists()), 1, 3);
        grid->addWidget(Group("多行列表", MultiLine()), 2, 0);
        grid->addWidget(Group("数据框与消息", SideBySide(DataBoxPage(), ChatBox())), 2, 1);
        grid->addWidget(Group("勾选树与文件夹栏", Trees()), 2, 2);
        grid->addWidget(Group("文件夹", Folders()), 2, 3);
        // The dialog itself is passed as owner, so the windows opened from the buttons belong to
        // the gallery.
        grid->addWidget(Group("对话框", new Actions(this)), 3, 0);
        g_log = new QPlainTextEdit;
        g_log->setReadOnly(true);
        // Beyond 500 lines the oldest are dropped, so a long session does not make the pane grow
        // without end.
        g_log->setMaximumBlockCount(500);
        g_log->setFixedHeight(g_log->fontMetrics().lineSpacing() * 7);
        // One row high and three columns wide, which fills the rest of the last row beside the
        // buttons.
        grid->addWidget(Group("通知记录", g_log), 3, 1, 1, 3);
        m_scroller = new QScrollArea;
        m_scroller->setWidget(content);
        // The content follows the window when that is larger and scrolls when it is smaller than
        // the content needs.
        m_scroller->setWidgetResizable(true);
        m_scroller->setFrameShape(QFrame::NoFrame);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_scroller);
    }

    /// The size that shows every control without scrolling.
    QSize WholeSize() const { return m_scroller->widget()->sizeHint(); }

private:
    // Kept for WholeSize, which asks the scrolled content for its size; the scroll area's own hint
    // would not give the full extent.
    QScrollArea* m_scroller;

    /// The page under a data box, which logs the keys that reach it.
    class BoxPage : public QWidget {
    protected:
        // The base class is not called, so the key counts as handled here and does not go on to
        // the dialog. Esc is therefore logged, and does not close the window, while the page has
        // the focus.
        void keyPressEvent(QKeyEvent* event) override
        {
            Log(QString("数据框下的页面收到键 %1").arg(QKeySequence(event->key()).toString()));
        }
        void mousePressEvent(QMouseEvent*) override { setFocus(); }
    };

    static QWidget* DataBoxPage()
    {
        auto* page = new BoxPage;
        page->setFocusPolicy(Qt::ClickFocus);
        // Without this a plain child widget would not paint the dark Window colour set below.
        page->setAutoFillBackground(true);
        QPalette dark = page->palette();
        dark.setColor(QPalette::Window, QColor(0x17, 0x18, 0x19));
        page->setPalette(dark);
        page->setMinimumSize(110, 200);
        auto* box = new CCutPageBox(page, true);
        box->Create(page, page);
        box->move(6, 6);
        // Logs the size the box has once it is let go, with a further note when it is collapsed.
        QObject::connect(box, &CCutPageBox::Released, [box] {
            Log(QString("数据框 Released, %1 × %2%3")
                    .arg(box->width())
                    .arg(box->height())
                    .arg(box->IsCollapsed() ? ", 已收起" : ""));
        });
        // The box shows figures only once its window is on screen.
        QTimer::singleShot(0, box, [box, page] {
            // Each figure follows its sign character.
            box->SetData({" 14:35", "+10.52", "+0.13", "-10.47", " 12345"}, CCutPageBox::Kind::Stock, page);
        });
        return page;
    }
};

} // namespace
} // namespace kav

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Registered before the gallery builds its tab strips, so the handler is in place when the
    // first market tab is clicked.
    kav::SetMarketMenuHandler(kav::ShowMarkets);
    // Made after the application object, which widgets need, and as a local destroyed before it.
    kav::Gallery gallery;
    const QStringList arguments = app.arguments();
    // This is -1 when the option is absent, and 0 is the program's own name, so only values above
    // 0 count as found.
    const qsizetype shot = arguments.indexOf("--screenshot");
    // A picture shows every control at its full size, even where the screen is smaller.
    gallery.resize(shot > 0 ? gallery.WholeSize()
                            : gallery.WholeSize().boundedTo(app.primaryScreen()->availableSize()));
    gallery.show();
    // Without a file name after the option no picture is taken: the window opens at its full size
    // and stays open.
    if (shot > 0 && shot + 1 < arguments.size()) {
        const QString& file = arguments[shot + 1];
        // The half second lets the event loop run first, so that the window is drawn and the zero
        // timers, such as the one filling the data box, have fired. The file name is captured by
        // value because the handler runs later.
        QTimer::singleShot(500, &gallery, [&gallery, file] {
            // The format follows from the ending of the file name. The program quits whether or
            // not the picture could be saved.
            gallery.grab().save(file);
            QApplication::quit();
        });
    }
    return app.exec();
}
