/*
 * Lets the user browse a list of information items, with the titles above and the text of the
 * chosen one below. Both ShowInfoDataBrowse overloads end in one shared window, which SetRecords
 * fills. From there each change of row goes through ShowRow, which tells the hook, shows a waiting
 * notice and asks m_requester for the text. OnInfoAnswer later puts that text in place and records
 * in m_shown which item it belongs to, so that links in the text and the text itself stay paired.
 */
#include "infoview/info/info_browse.h"

#include "foundation/records/stock_record.h"
#include "infoview/info/attach_download.h"
#include "infoview/info/info_dialogs.h"
#include "infoview/info/info_text.h"
#include "platform/numbers.h"
#include "uikit/lists/simple_lists.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace kav {
namespace {

// Becomes null by itself when the window is deleted on close, so the next ShowInfoDataBrowse
// builds a new one.
QPointer<CDlgQXInfoDataBrowse> g_browser;

InfoItemOpenedHook& ItemOpenedHook()
{
    static InfoItemOpenedHook hook;
    return hook;
}

constexpr char kWaitingText[] = "正在读取资讯......";
constexpr char kNoPathText[] = "当前资讯商没有设置这类资讯的路径。";
constexpr char kEmptyText[] = "该条资讯没有内容。";

QString RowText(const InfoTitleRecord& item)
{
    // The date is a decimal yyyymmdd number: 20240315 gives 2024, then 202403 % 100 = 3, then 15,
    // so "2024-03-15 ". A zero date leaves the title without a prefix.
    const QString date =
        item.date ? Sprintf("%04d-%02d-%02d ", item.date / 10000, item.date / 100 % 100, item.date % 100) : QString();
    return date + item.title.trimmed();
}

} // namespace

CDlgQXInfoDataBrowse::CDlgQXInfoDataBrowse(QWidget* parent)
    : QDialog(parent), m_list(new CKavListCtrlBase(this)), m_text(new CInfoTextCtrl(this)),
      m_requester([this](const InfoQuery& asked, const InfoAnswer& answer) { OnInfoAnswer(asked, answer); },
                  [this] { m_text->ShowNotice(kEmptyText); })
{
    setWindowTitle("资讯浏览");
    setAttribute(Qt::WA_DeleteOnClose);
    m_list->SetColumns({"资讯"});
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_list);
    splitter->addWidget(m_text);
    splitter->setStretchFactor(1, 3);
    auto* keep = new QPushButton("加入收藏", this);
    connect(keep, &QPushButton::clicked, this, [this, keep] {
        const int row = CurrentRow();
        if (row >= 0 && row < std::ssize(m_records))
            keep->setText(AddToFavourites(m_records[row]) ? "已收藏" : "已在收藏夹中");
    });
    // The button's text tells the outcome for one row, so it goes back to the offer when another
    // row becomes current.
    connect(m_list, &QTreeWidget::currentItemChanged, keep, [keep] { keep->setText("加入收藏"); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(keep);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(splitter);
    layout->addLayout(buttons);
    resize(640, 520);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { ShowRow(CurrentRow()); });
    // The text's links fetch the attachment of the item it belongs to.
    connect(m_text, &CInfoTextCtrl::LinkClicked, this, [this](const QString& link) {
        // Empty from the choice of a row until its text arrives, so a link clicked in between does
        // nothing.
        if (m_shown)
            OpenInfoAttachLink(link, *m_shown);
    });
}

CDlgQXInfoDataBrowse::~CDlgQXInfoDataBrowse() = default;

void CDlgQXInfoDataBrowse::SetRecords(std::vector<InfoIndexRecord> records, int current, const QString& listName)
{
    m_records = std::move(records);
    setWindowTitle(listName.isEmpty() ? QString("资讯浏览") : listName);
    // Clearing and filling the list would otherwise emit currentItemChanged and request texts for
    // rows passed on the way; the one ShowRow at the end does it once.
    const QSignalBlocker quiet(m_list);
    m_list->DeleteAllItems();
    for (const InfoIndexRecord& record : m_records)
        m_list->InsertItem(m_list->GetItemCount(), RowText(record.item));
    // Any index outside the list, -1 included, falls back to the first row: 5 of 3 records gives
    // 0. With no records topLevelItem(0) is null and ShowRow returns at once.
    const int row = current >= 0 && current < std::ssize(m_records) ? current : 0;
    if (QTreeWidgetItem* item = m_list->topLevelItem(row)) {
        m_list->setCurrentItem(item);
        item->setSelected(true);
    }
    ShowRow(row);
}

int CDlgQXInfoDataBrowse::CurrentRow() const
{
    return m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
}

void CDlgQXInfoDataBrowse::ShowRow(int row)
{
    if (row < 0 || row >= std::ssize(m_records))
        return;
    const InfoIndexRecord& record = m_records[row];
    m_shown.reset();
    if (ItemOpenedHook())
        ItemOpenedHook()(record, row);
    // The local copy may answer within the call: the notice goes first, so that it does not hide that answer.
    m_text->ShowNotice(kWaitingText);
    // A short commentary keeps its whole text in the record.
    if (!m_requester.Ask(
            {.type = RequestType::InfoText, .stock = record.stock, .provider = record.provider, .item = record.item}))
        m_text->ShowNotice(kNoPathText);
}

// Builds m_shown from the query that was answered, not from the current row. An answer without
// readable text leaves m_shown empty.
void CDlgQXInfoDataBrowse::OnInfoAnswer(const InfoQuery& asked, const InfoAnswer& answer)
{
    const QString text = DecodeInfoText(answer.data);
    if (text.trimmed().isEmpty()) {
        m_text->ShowNotice(kEmptyText);
        return;
    }
    if (asked.item)
        m_shown = InfoIndexRecord{.item = *asked.item, .stock = asked.stock, .provider = asked.provider};
    m_text->ShowText(text);
}

// Returns the hook that was set before, so a caller can put it back; an empty hook turns the
// notification off.
InfoItemOpenedHook SetInfoItemOpenedHook(InfoItemOpenedHook hook)
{
    return std::exchange(ItemOpenedHook(), std::move(hook));
}

CDlgQXInfoDataBrowse* GetInfoDataBrowse()
{
    return g_browser;
}

CDlgQXInfoDataBrowse* ShowInfoDataBrowse(QWidget* parent, std::vector<InfoIndexRecord> records, int current,
                                         const QString& listName)
{
    // An empty list leaves a window that is already open as it was.
    if (records.empty())
        return nullptr;
    // The parent counts only when the window is created; a later call reuses the window under its
    // first parent.
    if (!g_browser)
        g_browser = new CDlgQXInfoDataBrowse(parent ? parent->window() : nullptr);
    g_browser->SetRecords(std::move(records), current, listName);
    g_browser->show();
    g_browser->raise();
    g_browser->activateWindow();
    return g_browser;
}

CDlgQXInfoDataBrowse* ShowInfoDataBrowse(QWidget* parent, const QString& pathKey, const StockRecord& stock,
                                         std::span<const InfoTitleRecord> items, const InfoTitleRecord* current)
{
    std::vector<InfoIndexRecord> records;
    int at = -1;
    for (const InfoTitleRecord& item : items) {
        // With equal items the last match wins: for A, B, A and current A, `at` ends as 2. Without
        // a match it stays -1, which SetRecords turns into the first row.
        if (current && item == *current)
            at = int(records.size());
        records.push_back({.item = item, .stock = stock.stockCode, .provider = {.keyFormat = pathKey}});
    }
    // With no list to browse, the current item alone still opens as a list of one.
    if (records.empty() && current) {
        records.push_back({.item = *current, .stock = stock.stockCode, .provider = {.keyFormat = pathKey}});
        at = 0;
    }
    return ShowInfoDataBrowse(parent, std::move(records), at, stock.name);
}

} // namespace kav
