/*
 * Lays out a dialog of disabled buttons from a fixed table and keeps one instance of it in a
 * shared slot, which Show fills or reuses and Current only reads.
 */
#include "download/manager/srv_manager.h"

#include <QGridLayout>
#include <QPushButton>

namespace kav {
namespace {

struct PanelButton {
    int id;
    const char* text;
};

constexpr PanelButton kButtons[] = {
    {10068, "数据下载/服务器补线"},
    {10070, "公告信息发布"},
    {10066, "后台程序运行报告"},
    {10069, "服务器数据监控"},
    {10065, "用户管理"},
    {10073, "在线用户管理"},
    {10067, "配置排名列数据"},
    {28694, "专家信息发布"},
    {28693, "信息地雷"},
    {28860, "板块维护"},
    {10064, "下载用户反馈意见"},
    {10074, "板块指数维护"},
    {10071, "通讯设置"},
    {10072, "连接..."},
    {10352, "帮助"},
};

DialogSlot<CSrvManager>& Slot()
{
    static DialogSlot<CSrvManager> slot;
    return slot;
}

} // namespace

CSrvManager::CSrvManager(QWidget* parent) : CWekBaseDialog(10198, parent)
{
    setWindowTitle("后台系统管理/操作");
    auto* grid = new QGridLayout(this);
    constexpr int kColumns = 3;
    int index = 0;
    for (const PanelButton& button : kButtons) {
        QPushButton* created = CreateButton(button.text, button.id);
        created->setMinimumWidth(150);
        // The servers' own tools do these; here the buttons only show what the back office offers.
        created->setEnabled(false);
        grid->addWidget(created, index / kColumns, index % kColumns);
        ++index;
    }
    // Rounds up to the first free row: 15 buttons in 3 columns fill rows 0 to 4, and (15 + 2) / 3
    // gives 5. A 16th button would make it 6.
    grid->addLayout(CreateOkCancelRow(), (index + kColumns - 1) / kColumns, 0, 1, kColumns);
}

CSrvManager* CSrvManager::Show(QWidget* parent)
{
    if (CSrvManager* open = Slot().Get()) {
        open->ShowWindow();
        return open;
    }
    CSrvManager* panel = Slot().Reset(new CSrvManager(parent));
    // Even with a parent the panel becomes a top-level window. Qt hides a widget when its window
    // flags change, so this has to come before ShowWindow.
    panel->setWindowFlag(Qt::Window);
    panel->ShowWindow();
    return panel;
}

CSrvManager* CSrvManager::Current()
{
    return Slot().Get();
}

} // namespace kav
