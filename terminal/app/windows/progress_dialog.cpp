/*
 * Shows a job's text and its progress, which callers give as a fraction and the bar keeps as whole
 * steps. Stopping is only signalled; the dialog does not end itself.
 */
#include "app/windows/progress_dialog.h"

#include "uikit/text/progress_bars.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace kav {
namespace {

constexpr int kSteps = 1000;
constexpr int kBarWidth = 320;

} // namespace

CProgressDlg::CProgressDlg(QWidget* parent)
    : CWekBaseDialog(0, parent), m_text(new QLabel), m_bar(new CPercentProgressCtrl)
{
    setWindowTitle("进度");
    SetAnimated(false);
    m_bar->SetRange(0, kSteps);
    m_bar->setMinimumWidth(kBarWidth);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(CreateCancelButton("终止"), 0, Qt::AlignRight);
}

void CProgressDlg::SetText(const QString& text)
{
    m_text->setText(text);
}

QString CProgressDlg::GetText() const
{
    return m_text->text();
}

void CProgressDlg::SetPos(double fraction)
{
    // Fractions outside 0 to 1 are clamped and the rest is cut off: 0.1239 becomes step 123, which
    // GetPos returns as 0.123.
    m_bar->SetPos(int(std::clamp(fraction, 0.0, 1.0) * kSteps));
}

double CProgressDlg::GetPos() const
{
    return double(m_bar->GetPos()) / kSteps;
}

void CProgressDlg::OnCancel()
{
    // The base's OnCancel is deliberately not called, as it would be the one to end the dialog.
    emit StopRequested();
}

} // namespace kav
