/*
 * Shows stored information items in two dialogs, one for a favourites file and one for a search.
 * In both, the records vector and the list widget are filled in the same order, so a row number of
 * the list is also the index of its record. The search runs on a worker thread that writes its
 * hits to a result file; the worker then queues OnFinished() to the dialog's thread, which reads
 * that file back. Both dialogs pass their whole vector and the chosen row to ShowInfoDataBrowse(),
 * so the browser can show the neighbouring items too.
 */
#include "infoview/info/info_dialogs.h"

#include "datastore/info/info_config.h"
#include "datastore/info/info_index.h"
#include "foundation/settings/data_paths.h"
#include "infoview/info/info_browse.h"
#include "platform/bytes.h"
#include "platform/files.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {
namespace {

QString RowText(const InfoTitleRecord& item)
{
    return QString("%1  %2").arg(item.date).arg(item.title.trimmed());
}

// Packs the day into decimal digits, so that comparing the numbers compares the days: 5 March 2024
// gives 20240000 + 300 + 5 = 20240305.
int DayNumber(const QDate& day)
{
    return day.year() * 10000 + day.month() * 100 + day.day();
}

} // namespace

QString FavouritesFilePath(const QString& name)
{
    return GetFavoritesDir() + name + ".fav";
}

bool AddToFavourites(const InfoIndexRecord& record)
{
    return AddToInfoIndexFile(record, FavouritesFilePath());
}

CDlgInfoFavourites::CDlgInfoFavourites(const QString& path, const QString& name, QWidget* parent)
    : QDialog(parent), m_path(path), m_records(LoadInfoIndexFile(path)), m_list(new QListWidget(this))
{
    setWindowTitle("资讯收藏夹 - " + name);
    // The dialog deletes itself when it closes, so it has to be created with new and nobody may
    // keep a plain pointer to it past that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* open = new QPushButton("打开", this);
    auto* remove = new QPushButton("删除", this);
    auto* close = new QPushButton("关闭", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(open);
    buttons->addWidget(remove);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(480, 360);
    connect(open, &QPushButton::clicked, this, [this] { OpenRow(m_list->currentRow()); });
    connect(remove, &QPushButton::clicked, this, [this] { DeleteRow(m_list->currentRow()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OpenRow(m_list->currentRow()); });
    Refill();
}

void CDlgInfoFavourites::Refill()
{
    m_list->clear();
    for (const InfoIndexRecord& record : m_records)
        m_list->addItem(RowText(record.item));
    // A first row is selected so that the open and delete buttons have something to act on. With
    // an empty list currentRow() is -1, which OpenRow() and DeleteRow() turn down.
    if (!m_records.empty())
        m_list->setCurrentRow(0);
}

bool CDlgInfoFavourites::OpenRow(int row)
{
    if (row < 0 || row >= std::ssize(m_records))
        return false;
    return ShowInfoDataBrowse(this, m_records, row, windowTitle()) != nullptr;
}

bool CDlgInfoFavourites::DeleteRow(int row)
{
    if (row < 0 || row >= std::ssize(m_records))
        return false;
    // The item is taken out of a copy. If the file cannot be written, m_records and the list still
    // show the row, in step with each other; they change only after the save has succeeded.
    std::vector<InfoIndexRecord> records = m_records;
    records.erase(records.begin() + row);
    ByteWriter out;
    for (const InfoIndexRecord& record : records)
        record.Write(out);
    // The last item takes the file with it, as an empty index file is no file.
    const bool saved = records.empty() ? QFile::remove(m_path) : SaveFile(m_path, out.Data()).Ok();
    if (!saved)
        return false;
    m_records = std::move(records);
    Refill();
    return true;
}

void ShowFavourites(QWidget* parent)
{
    const QString path = FavouritesFilePath();
    // A missing file means an empty list here, since DeleteRow() removes the file together with
    // its last item.
    if (!QFileInfo::exists(path)) {
        QMessageBox::information(parent, "提示", "资讯收藏夹是空的,不能打开。");
        return;
    }
    auto* dialog = new CDlgInfoFavourites(path, kRecentFavourites, parent ? parent->window() : nullptr);
    dialog->show();
}

CDlgInfoSearch::CDlgInfoSearch(QWidget* parent)
    : QDialog(parent), m_words(new QLineEdit(this)), m_first(new QDateEdit(QDate::currentDate().addDays(-30), this)),
      m_last(new QDateEdit(QDate::currentDate(), this)), m_start(new QPushButton("开始检索", this)),
      m_status(new QLabel(this)), m_list(new QListWidget(this)), m_resultFile(GetInfoSearchPath() + "检索结果.fav")
{
    setWindowTitle("资讯检索");
    setAttribute(Qt::WA_DeleteOnClose);
    m_words->setPlaceholderText("关键字，以空格分开；不填则按日期检索");
    for (QDateEdit* date : {m_first, m_last}) {
        date->setDisplayFormat("yyyy-MM-dd");
        date->setCalendarPopup(true);
    }
    auto* form = new QFormLayout;
    form->addRow("关键字", m_words);
    form->addRow("起始日期", m_first);
    form->addRow("终止日期", m_last);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_start);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_list, 1);
    resize(480, 420);
    connect(m_start, &QPushButton::clicked, this, &CDlgInfoSearch::FetchResultPage);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this] { ShowInfoDataBrowse(this, m_hits, m_list->currentRow(), "资讯检索"); });
}

// An OnFinished() that is still queued at this point is dropped by Qt together with its receiver.
CDlgInfoSearch::~CDlgInfoSearch()
{
    // Stops the worker and waits for it before its results go.
    m_worker = {};
}

bool CDlgInfoSearch::FetchResultPage()
{
    if (IsSearching())
        return false;
    const QStringList words = m_words->text().split(' ', Qt::SkipEmptyParts);
    // Words and days exclude each other: with words both days go as 0 and the date fields are not
    // used; without words the fields give the range, such as 20240305 to 20240404.
    InfoSearch search{.folder = GetDataPath(DataPathKind::InfoData),
                      .extension = ".idx",
                      .words = words,
                      .firstDate = words.isEmpty() ? DayNumber(m_first->date()) : 0,
                      .lastDate = words.isEmpty() ? DayNumber(m_last->date()) : 0,
                      .resultFile = m_resultFile};
    // The earlier result file goes first, so that OnFinished() cannot take old hits for new ones
    // if this search leaves no file.
    QFile::remove(m_resultFile);
    m_list->clear();
    m_hits.clear();
    m_status->setText("正在检索......");
    m_start->setEnabled(false);
    // Set before the thread starts, so IsSearching() is true from the moment the worker can be
    // joined.
    m_done = false;
    // The worker has its own copy of the search, so later edits of the fields do not reach it, and
    // it touches no widget itself. A search that was asked to stop reports nothing.
    m_worker = std::jthread([this, search](std::stop_token stop) {
        SearchInfoFiles(search, stop);
        if (!stop.stop_requested())
            QMetaObject::invokeMethod(this, &CDlgInfoSearch::OnFinished, Qt::QueuedConnection);
    });
    return true;
}

void CDlgInfoSearch::OnFinished()
{
    // Joins the worker, which has nothing left to do once it has queued this call. The result file
    // is finished by now, as SearchInfoFiles() returned before that.
    m_worker = {};
    m_done = true;
    m_hits = LoadInfoIndexFile(m_resultFile);
    for (const InfoIndexRecord& hit : m_hits)
        m_list->addItem(RowText(hit.item));
    m_status->setText(m_hits.empty() ? QString("没有找到相关的资讯。")
                                     : QString("找到 %1 条资讯。").arg(m_hits.size()));
    m_start->setEnabled(true);
    emit SearchFinished();
}

} // namespace kav
