/*
 * Shows a list of big trades with two edits for the size band that limits it, and passes a chosen
 * stock on to the page that opened the dialog. The grid owns the band and builds the request
 * packets; the dialog sends them and copies the band to and from its edits. New data is asked for
 * at the start, when the stock or the band changes, and whenever the grid signals RefreshDue. A
 * choice goes straight to a chart page, or is posted as drag data to the page's window.
 */
#include "dialogs/tools/mass_data_dialog.h"

#include "drawbase/view/request_cycle.h"
#include "foundation/pages/drag_data.h"
#include "reports/right/mass_panel.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"
#include "views/page/cut_page.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kav {
namespace {

enum : int {
    kDialogId = 10152,
    kGrid = 10312,
    kLower = 10266,
    kUpper = 10267,
    kApply = 10314,
    kClose = 1,
};

DialogSlot<CDlgMassData>& MassDataSlot()
{
    static DialogSlot<CDlgMassData> slot;
    return slot;
}

} // namespace

CDlgMassData::CDlgMassData(const StockRecord& stock, QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_stock(stock), m_page(parent)
{
    setWindowTitle("大单");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_grid = SetControlId(new CGridMassData(this), kGrid);
    m_grid->setMinimumSize(420, 300);
    layout->addWidget(m_grid, 1);
    auto* row = new QHBoxLayout;
    m_lower = SetControlId(new QLineEdit(this), kLower);
    m_upper = SetControlId(new QLineEdit(this), kUpper);
    for (QLineEdit* edit : {m_lower, m_upper}) {
        // Limits typing only: an edit may still be left empty, and ApplyBand then reads it as 0.
        edit->setValidator(new QIntValidator(0, 32767, edit));
        edit->setMaximumWidth(70);
    }
    row->addWidget(new QLabel("大单区间(百手):", this));
    row->addWidget(m_lower);
    row->addWidget(new QLabel("至", this));
    row->addWidget(m_upper);
    QPushButton* apply = CreateButton("应用(&A)", kApply);
    QPushButton* close = CreateButton("关闭", kClose);
    row->addWidget(apply);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    connect(apply, &QPushButton::clicked, this, &CDlgMassData::ApplyBand);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_grid, &CGridMassData::RefreshDue, this, [this] { Request(2); });
}

// The child widgets are destroyed by the QWidget destructor, after this class's own members are
// gone. Cutting the connection first keeps a late RefreshDue from calling Request on a
// half-destroyed dialog.
CDlgMassData::~CDlgMassData()
{
    disconnect(m_grid, nullptr, this, nullptr);
}

void CDlgMassData::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    ShowBand();
    Request(2);
    m_grid->setFocus();
}

void CDlgMassData::SetStock(const StockRecord& stock, bool always)
{
    m_stock = stock;
    Request(always ? 2 : 0);
}

// An empty packet means that the grid needs nothing for this stock and mode, and then nothing is
// sent. The packet is built with the id of the cycle that sends it, so the two belong together.
void CDlgMassData::Request(int mode)
{
    RequestCycle cycle = RequestCycle::Next();
    if (QByteArray packet = m_grid->BuildPageRequest(m_stock, cycle.id, mode); !packet.isEmpty()) {
        cycle.Add(std::move(packet));
        cycle.Send();
    }
}

void CDlgMassData::ShowBand()
{
    m_lower->setText(QString::number(m_grid->GetBand().lower));
    m_upper->setText(QString::number(m_grid->GetBand().upper));
}

// An unchanged band ends here without a message, a save or a request. A rejected one leaves the
// grid's band as it was, and ShowBand puts that back into the edits.
void CDlgMassData::ApplyBand()
{
    const int lower = m_lower->text().toInt();
    const int upper = m_upper->text().toInt();
    if (lower == m_grid->GetBand().lower && upper == m_grid->GetBand().upper)
        return;
    if (const QString wrong = CDlgMassSetting::CheckBand(lower, upper); !wrong.isEmpty()) {
        ShowMessageBox(this, wrong, "错误", {.icon = MessageIcon::Error});
        ShowBand();
        return;
    }
    // The band is set before it is saved, because Save works on the grid's current band.
    m_grid->SetBand(lower, upper);
    m_grid->GetBand().Save();
    Request(2);
    m_grid->update();
}

void CDlgMassData::keyPressEvent(QKeyEvent* event)
{
    const bool inEdit = focusWidget() == m_lower || focusWidget() == m_upper;
    // Enter depends on the focus: in one of the two edits it applies the band, anywhere else it
    // opens the chosen stock.
    if (!inEdit && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        OpenChosenStock();
        return;
    }
    if (inEdit && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        ApplyBand();
        return;
    }
    // Any other key outside the two edits is the list's: it takes the focus and the key.
    if (!inEdit && event->key() != Qt::Key_Escape && focusWidget() != m_grid) {
        // The focus moves before the key is sent. If the grid ignores the key, Qt passes it up to
        // this dialog again, and by then the focus test above fails, so the key goes to the base
        // class instead of round in a loop.
        m_grid->setFocus();
        QCoreApplication::sendEvent(m_grid, event);
        return;
    }
    CWekBaseDialog::keyPressEvent(event);
}

bool CDlgMassData::OpenChosenStock()
{
    const std::vector<int> rows = m_grid->GetSelectedRows();
    const StockRecord* chosen = rows.empty() ? nullptr : m_grid->GetRowStock(rows.front());
    if (!chosen)
        return false;
    // m_page becomes null when the page is destroyed. The cast then gives null as well, and
    // OnCompileDragData below answers 0, so the result is false.
    if (auto* view = dynamic_cast<CViewCutPage*>(m_page.data())) {
        std::vector<StockCode> stocks;
        // Starts below the fixed rows and skips rows without a stock. A stock with several big
        // trades is listed once, at its first row, so stepping through the page's list does not
        // stop at it twice.
        for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
            const StockRecord* stock = m_grid->GetRowStock(row);
            if (stock && std::ranges::find(stocks, stock->stockCode) == stocks.end())
                stocks.push_back(stock->stockCode);
        }
        // A copy of the page's parameters with only the stock replaced, so that the list is
        // attached to the chosen stock.
        PageParam page = view->GetPageParam();
        page.stock = chosen->stockCode;
        view->SetPageStockList(page, std::move(stocks));
        // A chart takes the stock in place and keeps the list; another page hands the list on to the chart it opens.
        if (view->IsChartPage())
            return view->SetPageStock(*chosen);
    }
    return OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(chosen->stockCode)) != 0;
}

// Returns 1 once the data is posted, 0 for other kinds or when the page no longer exists. It goes
// to the page's top-level window, not to the page itself.
int CDlgMassData::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    // A stock row opens its stock, a block row its block's report.
    if ((kind != DragKind::Stock && kind != DragKind::BlockName) || !m_page)
        return 0;
    PostDragData(m_page->window(), kind, data);
    return 1;
}

CDlgMassData* ShowMassData(QWidget* parent, const StockRecord& stock)
{
    DialogSlot<CDlgMassData>& slot = MassDataSlot();
    CDlgMassData* dialog = slot.Get();
    // An open dialog only changes its stock, and SetStock then asks in mode 0 rather than forcing
    // a request. A new one gets the stock through its constructor and sends its first request from
    // OnInitDialog.
    if (dialog)
        dialog->SetStock(stock);
    else
        dialog = slot.Reset(new CDlgMassData(stock, parent));
    dialog->ShowWindow();
    return dialog;
}

} // namespace kav
