#include "uikit/dialogs/progress_dialog.h"

#include "uikit/dialogs/message_box.h"
#include "uikit/text/progress_bars.h"

#include "uikit/support/control_id.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QtEndian>
#include <cstdint>

namespace kav {
namespace {

constexpr int kStopButton = 2;
constexpr int kBar = 1000;
constexpr int kTextLine = 1003;
constexpr int kLog = 10320;
constexpr int kDetailsButton = 10321;
constexpr int kTextWidth = 320;
/// The answer to the request for a market's initialisation data.
constexpr std::uint16_t kInitDataAnswer = 0x0201;

} // namespace

CProgressDlg::CProgressDlg(QWidget* parent, bool withDetails) : CWekBaseDialog(0, parent)
{
    setWindowTitle("请等待...");
    m_text = SetControlId(new QLabel, kTextLine);
    m_text->setMinimumWidth(kTextWidth);
    m_text->setWordWrap(true);
    m_bar = SetControlId(new CGradientProgressCtrl, kBar);
    m_stop = CreateButton("关闭", kStopButton);
    connect(m_stop, &QPushButton::clicked, this, &CProgressDlg::OnCancel);

    auto* barRow = new QHBoxLayout;
    barRow->addWidget(m_bar, 1);
    barRow->addWidget(m_stop);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_text);
    layout->addLayout(barRow);
    if (withDetails) {
        QPushButton* details = CreateButton("详细信息(&M)", kDetailsButton);
        connect(details, &QPushButton::clicked, this, &CProgressDlg::ToggleLog);
        m_log = SetControlId(new QPlainTextEdit, kLog);
        m_log->setReadOnly(true);
        m_log->hide();
        layout->addWidget(details, 0, Qt::AlignLeft);
        layout->addWidget(m_log);
    }
}

void CProgressDlg::SetText(const QString& text)
{
    m_text->setText(text);
    if (m_log) {
        m_log->appendPlainText(text);
        m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
    }
}

void CProgressDlg::SetPos(double fraction)
{
    m_bar->SetPos(fraction);
}

void CProgressDlg::EnableStop(bool enable)
{
    m_stopAllowed = enable;
    m_stop->setVisible(enable);
}

QString CProgressDlg::GetText() const
{
    return m_text->text();
}

QString CProgressDlg::GetLog() const
{
    return m_log ? m_log->toPlainText() : QString();
}

double CProgressDlg::GetPos() const
{
    return m_bar->GetPos();
}

bool CProgressDlg::IsWaitingFor(const QByteArray* answer) const
{
    if (!answer || answer->size() < 2)
        return false;
    return m_waitingForAnswer && qFromLittleEndian<quint16>(answer->constData()) == kInitDataAnswer;
}

bool CProgressDlg::OnProgress(std::uint32_t done, std::uint32_t total, bool reset, const QString& text)
{
    if (IsDestroyed())
        return false;
    if (!text.isEmpty())
        SetText(text);
    if (reset)
        SetPos(0.0);
    else if (total > 0)
        SetPos(static_cast<double>(done) / total);
    return true;
}

void CProgressDlg::OnCancel()
{
    if (!m_stopAllowed)
        return;
    // The job may end while its question is open, and its owner then destroys this window.
    const QPointer<CProgressDlg> self(this);
    switch (m_kind) {
    case KeepOpen: hide(); return;
    case ConfirmedCalculation:
        // "否" leaves the window and the calculation running.
        if (!m_noConfirmation &&
            !AskYesNo(this, "这将导致计算结果不完整甚至错误!\n确实要停止吗?", "提示", MessageIcon::Warning))
            return;
        break;
    case BlockRefresh:
        // "否" leaves the window and the job running; "是" stops the job and closes the window.
        if (m_busy && m_busy() &&
            !AskYesNo(parentWidget() ? parentWidget()->window() : this, "当前正在处理，是否终止？", "提示：",
                      MessageIcon::Question, DialogResult::No))
            return;
        break;
    default: break;
    }
    if (!self)
        return;
    emit StopRequested();
    CWekBaseDialog::OnCancel();
}

void CProgressDlg::ToggleLog()
{
    m_log->setVisible(!m_log->isVisible());
}

} // namespace kav
