#pragma once

#include "infoservice/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

KAV_INFOSERVICE_BEGIN_EXPORTS
class QLabel;
class QPushButton;

// "个股研究报告": the newest research reports on a few stocks, asked of the broker's research web server as a
// comma-separated list and turned into a page with one row per report, whose titles link to the report files.
namespace kav {

struct StockRecord;

/// The text of a section of the page template file between its marker (such as "[HTML_BODY]") and the next
/// "[END]"; empty when the file cannot be read, the marker is missing or no "[END]" follows it. An empty path is
/// "Style_HTML.dat" of the settings folder.
QString ReadStyleSection(const QString& marker, const QString& path = {});
/// Every occurrence of the token replaced; the text unchanged when it or the token is empty.
QString ReplaceToken(const QString& text, const QString& token, const QString& value);
/// The tokens of a template replaced in one pass, so that a value never has its own text taken for a token.
QString FillTemplate(const QString& text, const std::vector<std::pair<QString, QString>>& values);
/// The pieces between the tokens, empty ones kept, as though the text ended with the token; none when the text is
/// the token, no longer than it, or does not hold it.
int SplitByToken(const QString& text, const QString& token, QStringList& pieces);

/// The sections of the page template.
struct ResearchStyle {
    QString page;      ///< "@@@CODE@@@" the table, "@@@TITLE@@@" the title
    QString table;     ///< "@@@CODE@@@" the rows
    QString row;       ///< "@@@CODE@@@" the cells, "@@@CLASS@@@" the row's style
    QString titleCell; ///< "@@@CODE@@@" a caption
    QString textCell;  ///< "@@@CODE@@@" a value
    QString linkCell;  ///< "@@@CODE@@@" the shown text, "@@@HREFADDRESS@@@" the link

    static ResearchStyle Read(const QString& path = {});
};

/// The table of a list answer: a header row and one row per report, the values escaped for the page. Empty, with the
/// reason given to `status`, when the answer names too few columns, lacks the title or report column, or a stop was
/// asked for. `reportUrl` holds "[WJ]" where the report's id goes.
QString BuildResultTable(const QString& listText, const QString& reportUrl, const ResearchStyle& style,
                         const std::function<void(const QString&)>& status = {},
                         const std::function<bool()>& stopped = {});

/// The search window: a status line and "开始" / "停止". It closes itself once the page is shown.
class CZubStockYjbg final : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 10279;
    static constexpr int kResearchSearch = 3;
    enum State { Idle = 0, Starting = 1, Running = 2, StopRequested = 3, CloseRequested = 4 };

    explicit CZubStockYjbg(QWidget* parent = nullptr);
    ~CZubStockYjbg() override;

    /// Takes the codes of the stocks (null entries skipped, at most the stock limit of leading entries looked at)
    /// and starts the search; without any it says so and closes.
    void SetStocksAndStart(const std::vector<const StockRecord*>& stocks);
    void SetSearchKind(int kind) { m_kind = kind; }

    State GetState() const { return m_state; }
    QString GetCodeList() const { return m_codes; }
    QString GetStatus() const;
    QPushButton* StartButton() const { return m_start; }

    /// The page template's helpers and the table of a list answer, as the window uses them.
    static QString ReadStyleSection(const QString& marker, const QString& path = {})
    {
        return kav::ReadStyleSection(marker, path);
    }
    static QString ReplaceToken(const QString& text, const QString& token, const QString& value)
    {
        return kav::ReplaceToken(text, token, value);
    }
    static int SplitByToken(const QString& text, const QString& token, QStringList& pieces)
    {
        return kav::SplitByToken(text, token, pieces);
    }
    static QString BuildResultTable(const QString& listText, const QString& reportUrl, const ResearchStyle& style,
                                    const std::function<void(const QString&)>& status = {},
                                    const std::function<bool()>& stopped = {})
    {
        return kav::BuildResultTable(listText, reportUrl, style, status, stopped);
    }

    /// Shows the written page; false when there is no page to show it on.
    using PageOpener = std::function<bool(const QString& pagePath)>;
    static PageOpener SetPageOpener(PageOpener opener);

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    friend void ResearchSearchThread(CZubStockYjbg* window);
    void FetchResultPage();
    void EndSearch(bool found);
    /// The page is shown and the window goes; else the search can be tried again.
    bool OnCommData();
    void SetStatus(const QString& text);
    bool Stopping() const { return m_state == StopRequested || m_state == CloseRequested; }

    QLabel* m_status;
    QPushButton* m_start;
    QString m_codes;
    QString m_pagePath;
    QString m_title;
    QPointer<QObject> m_fetch; ///< the running transfer, which ends when it goes
    State m_state = Idle;
    int m_kind = kResearchSearch;
    int m_rowCounter = 0;
};

/// Runs the window's search: the list is fetched without blocking, and its end brings the page or the failure to
/// the window.
void ResearchSearchThread(CZubStockYjbg* window);

/// Puts away the older search windows once the list holds more than nine, then makes a new one first in the list
/// when `create` is set; the first window of the list, null when there is none.
CZubStockYjbg* OpenResearchWindow(QWidget* parent, bool create);

/// Fills the research server's address and limits of the information account from the settings, where they are
/// still unset.
void LoadResearchServerSettings();

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
