#pragma once

#include "infoview/export.h"

#include "datastore/info/info_files.h"
#include "infoview/info/info_requester.h"

#include <QDialog>

#include <functional>
#include <memory>

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

class CInfoTextCtrl;
class CKavListCtrlBase;

/// The information browser: a list of information items of one stock, or of a favourites or commentary file, and the
/// text of the chosen one, asked for from the provider that the item came with. One for the program.
class CDlgQXInfoDataBrowse : public QDialog {
    Q_OBJECT

public:
    explicit CDlgQXInfoDataBrowse(QWidget* parent = nullptr);
    ~CDlgQXInfoDataBrowse() override;

    /// The items, each with its stock and provider; shows the one at `current`.
    void SetRecords(std::vector<InfoIndexRecord> records, int current, const QString& listName);
    const std::vector<InfoIndexRecord>& Records() const { return m_records; }
    int CurrentRow() const;
    CKavListCtrlBase* List() const { return m_list; }
    CInfoTextCtrl* TextCtrl() const { return m_text; }
    quint8 RequestId() const { return m_requester.RequestId(); }

private:
    void ShowRow(int row);
    void OnInfoAnswer(const InfoQuery& asked, const InfoAnswer& answer);

    CKavListCtrlBase* m_list;
    CInfoTextCtrl* m_text;
    InfoRequester m_requester;
    std::vector<InfoIndexRecord> m_records;
    std::optional<InfoIndexRecord> m_shown;
};

/// Opens the browser on `records` at `current` (-1: the first), under the list's name; null when there is nothing
/// to show.
CDlgQXInfoDataBrowse* ShowInfoDataBrowse(QWidget* parent, std::vector<InfoIndexRecord> records, int current,
                                         const QString& listName);
/// A stock's items of one kind of information, with the key of "infopath.ini" that they came under.
CDlgQXInfoDataBrowse* ShowInfoDataBrowse(QWidget* parent, const QString& pathKey, const StockRecord& stock,
                                         std::span<const InfoTitleRecord> items, const InfoTitleRecord* current);
/// The open browser, or null.
CDlgQXInfoDataBrowse* GetInfoDataBrowse();

/// Told of every item that the user opens in the browser, with its place in the list; the information services
/// report the reading to the service.
using InfoItemOpenedHook = std::function<void(const InfoIndexRecord& record, int row)>;
InfoItemOpenedHook SetInfoItemOpenedHook(InfoItemOpenedHook hook);

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
