#pragma once

#include "views/export.h"

#include "views/page/cut_page.h"

#include <QPointer>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CSuperTitle;

/// The quote report page.
class CViewReport : public CViewCutPage {
    Q_OBJECT

public:
    using CViewCutPage::CViewCutPage;

    /// The A shares of Shanghai.
    void OpenDefaultPage() override;
    /// Moves the focus to the stock's row, if the report lists it.
    bool SetPageStock(const StockRecord& stock, quint32 flags = kStockRequestData) override;
    /// Two digits from the keyboard wizard: "01" to "06" press F1 to F6 on the report; "07" and "08" answer 6 and 7.
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;
    /// Hands the event to the report's grid; false without a grid, else the grid's answer.
    bool ForwardToGrid(QEvent& event);
    /// The page's report without its key text, as a report of kind 130: shown by the page's own table window in mode
    /// 1, else by the quote report page (OpenReportPage).
    static constexpr int kReportInPlace = 1;
    bool OpenReport(int mode);

protected:
    bool ShowsInPlace(const PageParam& page) const override;
};

/// The page of the A/H comparison.
class CViewReportAH : public CViewReport {
    Q_OBJECT

public:
    using CViewReport::CViewReport;

    void OpenDefaultPage() override;

protected:
    bool ShowsInPlace(const PageParam& page) const override;
};

/// The page of the analysis reports: indicator rankings, strength, intervals, screening results and hot blocks.
class CViewReportAnalysis : public CViewCutPage {
    Q_OBJECT

public:
    /// The fields of the caption strip: what the report runs over, its span and its result.
    enum CaptionField { RangeField = 10221, SpanField = 10223, SummaryField = 10225 };

    explicit CViewReportAnalysis(QWidget* parent = nullptr);
    ~CViewReportAnalysis() override;

    void RelayoutAll() override;
    void UpdateFrameTitle() override;
    /// The strip that names the report and shows its range, span and result.
    CSuperTitle& GetCaption() const { return *m_caption; }
    CSuperTitle* GetTitleBar() const override { return m_caption; }

protected:
    bool ShowsInPlace(const PageParam& page) const override;

private:
    /// The strip follows the report that the page shows now.
    void UpdateCaption();

    CSuperTitle* m_caption;
    QPointer<QObject> m_captionReport;
    QMetaObject::Connection m_captionTexts;
};

/// The page of the trade details and the volume by price of one stock.
class CViewDetail : public CViewCutPage, public GridFrame {
    Q_OBJECT

public:
    explicit CViewDetail(QWidget* parent = nullptr);

    void OpenDefaultPage() override;
    bool SetPageStock(const StockRecord& stock, quint32 flags = kStockRequestData) override;
    const StockRecord* GetCurrentStock() const override;
    bool StepStock(bool forward) override;
    /// Two digits from the keyboard wizard: "03" to "05" press F3 to F5 on the report in front of the frame.
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;
    void RunGridCommand(int command) override { RunCommand(command); }
    void RelayoutAll() override;
    /// The strip names the table, and a table of a past day its date.
    void UpdateFrameTitle() override;
    /// The strip over the tables that names the stock.
    CSuperTitle& GetCaption() const { return *m_caption; }
    CSuperTitle* GetTitleBar() const override { return m_caption; }

protected:
    bool ShowsInPlace(const PageParam& page) const override;

private:
    void UpdateCaption();

    CSuperTitle* m_caption;
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
