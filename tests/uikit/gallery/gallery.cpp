// Shows every control of the kit in one window, for a look at the whole set:
//
//     uikit-gallery [--screenshot file.png]
//
// With --screenshot the window is saved as soon as it is shown and the program ends.

#include "uikit/bars/command_tool_bar.h"
#include "uikit/bars/dialog_bar.h"
#include "uikit/bars/outlook_bar.h"
#include "uikit/buttons/bitmap_button.h"
#include "uikit/buttons/drop_menu_button.h"
#include "uikit/dialogs/base_dialog.h"
#include "uikit/lists/cell_list.h"
#include "uikit/lists/drag_list_box.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/lists/multiline_list.h"
#include "uikit/lists/simple_lists.h"
#include "uikit/lists/tint_list.h"
#include "uikit/palette/color_palette.h"
#include "uikit/scroll/skin_scroll_bar.h"
#include "uikit/tabs/cool_tab.h"
#include "uikit/tabs/tab_ctrl.h"
#include "uikit/text/chat_text.h"
#include "uikit/text/colour_text.h"
#include "uikit/text/edit.h"
#include "uikit/text/hyperlink.h"
#include "uikit/text/progress_bars.h"
#include "uikit/tips/page_box.h"
#include "uikit/trees/check_tree.h"
#include "uikit/trees/folder_tree.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace kav {
namespace {

QGroupBox* Group(const QString& title, QWidget* content)
{
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(content);
    return box;
}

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
    auto* text = new CText;
    text->setText("600000");
    text->SetBackColor(Rgb(247, 247, 255));
    text->SetTextColor(Rgb(0, 0, 255));
    layout->addWidget(text);
    auto* label = new CColorLabel("下载完成");
    label->SetTextColor(Rgb(200, 0, 0));
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    row->addWidget(new CDropMenuButton(CDropMenuButton::TrendIndicators, "趋势指标"));
    row->addWidget(new CDropMenuButton(CDropMenuButton::Highlighted, "分析周期"));
    layout->addLayout(row);
    auto* dark = new CXButton("数据中心");
    layout->addWidget(dark);
    return panel;
}

QWidget* Tabs()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    auto* strip = new CWekCoolTab;
    for (const char* text : {"上证A股", "深证A股", "自选股", "板块"})
        strip->AddItem(text);
    strip->SetCurSel(1);
    strip->setFixedHeight(strip->GetBarRect().Height());
    layout->addWidget(strip);
    auto* tools = new CCommandToolBarCtrl;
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
    auto* scroll = new CSkinScrollBar(Qt::Horizontal);
    scroll->setRange(0, 100000);
    scroll->setValue(30000);
    layout->addWidget(scroll);
    return panel;
}

QWidget* CheckList()
{
    auto* list = new CWekListCtrlBase;
    list->SetListStyle(ListKind::CheckList);
    list->SetColumns({"市场", "代码"});
    int row = 0;
    for (const char* name : {"上证A股", "深证A股", "中小板", "创业板", "上证指数"})
        list->InsertItem(row, name, row), list->SetItemText(row, 1, QString::number(1000 + row)), ++row;
    list->SetCheck(1, true);
    list->SetCheck(3, true);
    return list;
}

QWidget* ShadedList()
{
    auto* list = new CWekListCtrlBase;
    list->SetListStyle(ListKind::Shaded);
    list->SetColumns({"名称", "现价"});
    int row = 0;
    for (const char* name : {"浦发银行", "白云机场", "东风汽车", "中国国贸", "首创股份"})
        list->InsertItem(row, name), list->SetItemText(row, 1, QString::number(10.5 + row, 'f', 2)), ++row;
    return list;
}

QWidget* TwoColourList()
{
    auto* list = new CKavListCtrlBase;
    list->SetColumns({"资料"});
    for (const char* name : {"公司概况", "财务数据", "股本结构"})
        list->InsertItem(list->GetItemCount(), name);
    list->topLevelItem(1)->setSelected(true);
    return list;
}

QWidget* ChatBox()
{
    auto* box = new CChatRichEd;
    box->SetTimeStamps(false);
    box->AddLine("09:30 开盘\n", Rgb(200, 0, 0));
    box->AddLine("公告见 https://example.com/notice\n", kBlack);
    return box;
}

QWidget* DragList()
{
    auto* list = new CDragListBoxEx;
    list->SetMode(DragListMode::IndicatorList);
    for (const char* name : {"MACD", "KDJ", "RSI", "BOLL"})
        list->AddString(name, 1);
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
    list->AddColumnTextColor(1, Color(0x00FFFF));
    list->Header()->SetTextColor(kBlack);
    list->SetRowHeight(18);
    const char* rows[][3] = {
        {"09:31", "600000", "快速拉升"}, {"09:35", "000001", "大笔买入"}, {"09:42", "600016", "封涨停"}};
    for (int row = 0; row < 3; ++row) {
        list->InsertItem(row, rows[row][0]);
        list->SetItemText(row, 1, rows[row][1]);
        list->SetItemText(row, 2, rows[row][2]);
    }
    list->SetCellColor(2, 2, Rgb(255, 60, 60));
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
    list->SetItemFloat(1, 1, 98765.4321, 2);
    list->InsertItem(2, "停牌");
    list->SetRowEnabled(2, false);
    list->SetCellStyle(1, 1, {Rgb(200, 0, 0), kWhite, true});
    layout->addWidget(list);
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
    list->SetLineStyle(0, 1, title);
    list->SetLineStyle(1, 1, list->font());
    list->SetColumns({"新闻"});
    list->InsertItem(0);
    list->SetCellLine(0, 0, 0, "沪指收涨", Rgb(255, 255, 0));
    list->SetCellLine(0, 0, 1, "两市成交额放大", Rgb(200, 200, 200));
    list->InsertItem(1);
    list->SetCellLine(1, 0, 0, "央行公开市场操作", Rgb(255, 255, 0));
    list->SetCellLine(1, 0, 1, "净投放资金", Rgb(200, 200, 200));
    return list;
}

QWidget* Trees()
{
    auto* panel = new QWidget;
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tree = new CNotifyTreeCtrl;
    QTreeWidgetItem* day = tree->InsertItem("日线数据");
    tree->InsertItem("上海", day, true);
    tree->InsertItem("深圳", day);
    tree->InsertItem("分钟线数据");
    tree->expandAll();
    layout->addWidget(tree);
    auto* bar = new COrvinCoolOutBarCtrl;
    for (const char* name : {"行情", "资讯", "功能"}) {
        auto* folder = new QTreeWidget;
        folder->setHeaderHidden(true);
        new QTreeWidgetItem(folder, QStringList{QString(name) + "一"});
        new QTreeWidgetItem(folder, QStringList{QString(name) + "二"});
        bar->AddFolderBar(name, folder);
    }
    bar->SetSelFolder(1);
    layout->addWidget(bar);
    return panel;
}

QWidget* Folders()
{
    auto* tree = new CShellFolderTree;
    tree->FillRoot(QDir::tempPath());
    return tree;
}

QWidget* Palette()
{
    auto* palette = new CWekDropColorPalettePopup(Rgb(255, 0, 0), new QWidget, false);
    palette->setFixedSize(palette->sizeHint());
    return palette;
}

class Gallery : public CWekBaseDialog {
public:
    Gallery()
    {
        setWindowTitle("控件一览");
        SetAnimated(false);
        auto* grid = new QGridLayout(this);
        grid->addWidget(Group("按钮与文字", Buttons()), 0, 0);
        grid->addWidget(Group("标签与工具", Tabs()), 0, 1);
        grid->addWidget(Group("颜色", Palette()), 0, 2);
        grid->addWidget(Group("勾选列表", CheckList()), 0, 3);
        auto* lists = new QWidget;
        auto* listRow = new QHBoxLayout(lists);
        listRow->setContentsMargins(0, 0, 0, 0);
        listRow->addWidget(DragList());
        listRow->addWidget(TwoColourList());
        grid->addWidget(Group("隔行列表", ShadedList()), 1, 0);
        grid->addWidget(Group("拖动列表与选中色列表", lists), 1, 1);
        grid->addWidget(Group("彩色列表", TintList()), 1, 2);
        grid->addWidget(Group("单元格列表", CellLists()), 1, 3);
        auto* boxes = new QWidget;
        auto* boxRow = new QHBoxLayout(boxes);
        boxRow->setContentsMargins(0, 0, 0, 0);
        boxRow->addWidget(DataBoxPage());
        boxRow->addWidget(ChatBox());
        grid->addWidget(Group("多行列表", MultiLine()), 2, 0);
        grid->addWidget(Group("数据框与消息", boxes), 2, 1);
        grid->addWidget(Group("勾选树与文件夹栏", Trees()), 2, 2);
        grid->addWidget(Group("文件夹", Folders()), 2, 3);
    }

private:
    static QWidget* DataBoxPage()
    {
        auto* page = new QWidget;
        page->setAutoFillBackground(true);
        QPalette dark = page->palette();
        dark.setColor(QPalette::Window, QColor(0x17, 0x18, 0x19));
        page->setPalette(dark);
        page->setMinimumSize(110, 200);
        auto* box = new CCutPageBox(page);
        box->move(6, 6);
        // The box shows figures only once its window is on screen.
        QTimer::singleShot(0, box, [box] {
            // Each figure follows its sign character.
            box->SetData({" 14:35", " 10.52", "+0.13", " 10.47", " 12345"}, CCutPageBox::Kind::Stock);
        });
        return page;
    }
};

} // namespace
} // namespace kav

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kav::Gallery gallery;
    const QStringList arguments = app.arguments();
    const qsizetype shot = arguments.indexOf("--screenshot");
    // A picture shows every control at its full size, even where the screen is smaller.
    gallery.resize(shot > 0 ? gallery.sizeHint() : gallery.sizeHint().boundedTo(app.primaryScreen()->availableSize()));
    gallery.show();
    if (shot > 0 && shot + 1 < arguments.size()) {
        const QString file = arguments[shot + 1];
        QTimer::singleShot(500, &gallery, [&gallery, file] {
            gallery.grab().save(file);
            QApplication::quit();
        });
    }
    return app.exec();
}
