#pragma once

#include "download/export.h"

#include "datastore/exchange/install.h"
#include "formula/records/channels.h"
#include "uikit/dialogs/property_sheet.h"

#include <functional>

KAV_DOWNLOAD_BEGIN_EXPORTS
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kav {

class CWekListCtrlBase;

/// Where the sheet's pages hand their work: the program's data worker, which reports through its progress window.
/// False when it took nothing (another job runs).
using DataJobRunner = std::function<bool(const DataJob&)>;
/// Set where the program joins its folders, or by a test through `ScopedHook`; gives back the one before.
DataJobRunner SetDataJobRunner(DataJobRunner runner);
bool RunDataJob(const DataJob& job);

/// The build request of "生成数据", with the fields as its record has them.
struct BuildDataRequest {
    static constexpr std::uint16_t kKind = 0x800;
    int startDate = 0;     ///< yyyymmdd
    int endDateOrDays = 0; ///< the end date in date-range mode, else the number of days
    QString outputPath{};
    bool fiveMinutes = false;
    std::vector<StockCode> stocks{};

    DfxBuildParams ToJob() const;
};

/// The install request of "安装数据".
struct InstallDataRequest {
    enum Flag : std::uint16_t {
        kInstall = 0x0008,
        kFelvorFormat = 0x0020,
        kOtherFormat = 0x0040,
        kFormat3 = 0x0080,
        kStatements = 0x8000,
    };
    std::uint16_t flags = 0;
    QString path{};
    std::uint8_t format = 0;

    static InstallDataRequest ForFormat(int listIndex, const QString& path);
    DataJob ToJob() const;
};

/// "生成数据": markets and stocks, a data type, a period and a file, handed to the data worker.
class CDataBuildData : public CWekPropertyPage, public DragDataReceiver {
    Q_OBJECT

public:
    explicit CDataBuildData(QWidget* parent = nullptr);
    ~CDataBuildData() override;

    CWekListCtrlBase* List() const { return m_list; }
    QLineEdit* PathEdit() const { return m_path; }
    void SetDaysMode(bool days);
    /// "执行生成(&T)...": true when a request was handed over.
    bool OnBuild();
    /// The request that the controls give; nothing, after telling the user, when they are not right.
    std::optional<BuildDataRequest> MakeRequest();

    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillMarketList();
    void Browse();

    CWekListCtrlBase* m_list;
    QButtonGroup* m_dataType;
    QButtonGroup* m_periodMode;
    QLineEdit* m_path;
    QDateEdit* m_start;
    QDateEdit* m_end;
    QLineEdit* m_days;
    QLabel* m_daysHint;
};

/// "安装数据": the format and the file or folder, handed to the data worker.
class CDataSetupData : public CWekPropertyPage {
    Q_OBJECT

public:
    explicit CDataSetupData(QWidget* parent = nullptr);

    QLineEdit* PathEdit() const { return m_path; }
    /// "执行安装(&T)...": true when a request was handed over.
    bool OnInstall();

private:
    void OnFormatChanged();
    void Browse();

    QComboBox* m_format;
    QLineEdit* m_path;
    QPushButton* m_browse;
};

/// "数据管理": the build and install pages, added by `AddDataPages`.
class CDownloadData : public CQXPropertySheetBase {
    Q_OBJECT

public:
    CDownloadData(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);

    /// The build page, then the finance install page; no Apply button, and the sheet opens on the first page.
    void AddDataPages();
    CDataBuildData* BuildPage() const { return m_build; }
    CDataSetupData* SetupPage() const { return m_setup; }

protected:
    void OnInitDialog() override;

private:
    CDataBuildData* m_build = nullptr;
    CDataSetupData* m_setup = nullptr;
    bool m_applyButton = true;
};

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
