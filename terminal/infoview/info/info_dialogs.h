#pragma once

#include "infoview/export.h"

#include "datastore/info/info_records.h"

#include <QDialog>

#include <thread>

KAV_INFOVIEW_BEGIN_EXPORTS
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kav {

inline constexpr char kRecentFavourites[] = "最近收藏";

/// The file of the favourites list of that name.
QString FavouritesFilePath(const QString& name = kRecentFavourites);
/// Adds the item to the recent favourites; false when it is there already or cannot be saved.
bool AddToFavourites(const InfoIndexRecord& record);

/// The favourites browser: the items of one favourites file, to open and to delete.
class CDlgInfoFavourites : public QDialog {
    Q_OBJECT

public:
    CDlgInfoFavourites(const QString& path, const QString& name, QWidget* parent = nullptr);

    bool OpenRow(int row);
    /// Rewrites the file without the item; false when it cannot.
    bool DeleteRow(int row);
    const std::vector<InfoIndexRecord>& Records() const { return m_records; }

private:
    void Refill();

    QString m_path;
    std::vector<InfoIndexRecord> m_records;
    QListWidget* m_list;
};

/// Opens the recent favourites, or says that there are none.
void ShowFavourites(QWidget* parent);

/// The information search: the words or the days to look for in the information that has been kept here, searched
/// on a worker thread; a double click opens a hit.
class CDlgInfoSearch : public QDialog {
    Q_OBJECT

public:
    explicit CDlgInfoSearch(QWidget* parent = nullptr);
    ~CDlgInfoSearch() override;

    /// Starts a search of the fields; false while one runs or without words and days.
    bool FetchResultPage();
    bool IsSearching() const { return m_worker.joinable() && !m_done; }
    const std::vector<InfoIndexRecord>& Hits() const { return m_hits; }

signals:
    void SearchFinished();

private:
    void OnFinished();

    QLineEdit* m_words;
    QDateEdit* m_first;
    QDateEdit* m_last;
    QPushButton* m_start;
    QLabel* m_status;
    QListWidget* m_list;
    QString m_resultFile;
    std::vector<InfoIndexRecord> m_hits;
    std::jthread m_worker;
    bool m_done = true;
};

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
