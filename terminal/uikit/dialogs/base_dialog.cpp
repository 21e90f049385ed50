#include "uikit/dialogs/base_dialog.h"

#include "uikit/buttons/shade_button.h"
#include "uikit/support/control_id.h"
#include "uikit/tips/data_tip.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QWhatsThis>

namespace kav {
namespace {

constexpr int kUnfoldMs = 100;

/// Covers a dialog and opens from the centre. Shaping the window itself would make some window
/// managers drop its frame for good.
class UnfoldCover : public QWidget {
public:
    explicit UnfoldCover(QWidget* dialog) : QWidget(dialog)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(dialog->rect());
        m_animation.setStartValue(QRect(rect().center(), QSize(0, 0)));
        m_animation.setEndValue(rect());
        m_animation.setDuration(kUnfoldMs);
        connect(&m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        connect(&m_animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
        m_animation.start();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setClipRegion(QRegion(rect()) - m_animation.currentValue().toRect());
        painter.fillRect(rect(), palette().window());
    }

private:
    QVariantAnimation m_animation;
};

bool HasDisplay()
{
    return QGuiApplication::platformName() != "offscreen";
}

} // namespace

CWekBaseDialog::CWekBaseDialog(int helpId, QWidget* parent) : QDialog(parent), m_helpId(helpId) {}

CWekBaseDialog::~CWekBaseDialog()
{
    ControlSkinner::RestoreChildren(this);
    CloseDataTip();
}

void CWekBaseDialog::Create()
{
    if (!std::exchange(m_initialized, true))
        OnInitDialog();
}

DialogResult CWekBaseDialog::DoModal()
{
    return RunModalLoop();
}

DialogResult CWekBaseDialog::RunModalLoop()
{
    // A window that is up becomes modal only when it is shown again.
    if (isVisible() && !testAttribute(Qt::WA_ShowModal))
        hide();
    m_modalRunning = true;
    // The owner may destroy the dialog while it runs, and takes it along.
    const QPointer self(this);
    const int result = exec();
    if (self)
        m_modalRunning = false;
    return result == QDialog::Rejected ? DialogResult::Cancel : static_cast<DialogResult>(result);
}

int CWekBaseDialog::ShowDialog(int command)
{
    if (!m_initialized)
        return static_cast<int>(DoModal());
    switch (command) {
    case 0:
        StopModal();
        hide();
        break;
    case 6:
        StopModal();
        showMinimized();
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        StopModal();
        setResult(-1);
        ShowWindow();
        // The modal run starts on the shown dialog once the caller is back in the event loop.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !m_modalRunning && !m_destroyed)
                RunModalLoop();
        });
        setFocus();
        if (m_endedByCommand && !m_destroyed)
            DestroyWindow();
        break;
    case 18:
        m_endedByCommand = true;
        EndDialog(DialogResult::Cancel);
        break;
    case 273:
        m_endedByCommand = true;
        EndDialog(DialogResult::Ok);
        break;
    default: break;
    }
    return 0;
}

void CWekBaseDialog::StopModal()
{
    // The run ends with the result as it stands; the window goes as at the end of every modal run.
    if (m_modalRunning)
        QDialog::done(result());
}

void CWekBaseDialog::ShowWindow()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CWekBaseDialog::DestroyWindow()
{
    done(QDialog::Rejected);
}

void CWekBaseDialog::done(int result)
{
    if (m_destroyed)
        return;
    CloseDataTip();
    if (m_selfDeleting) {
        m_destroyed = true;
        OnBeforeSelfDelete();
        deleteLater();
    }
    // Qt's signals and callers of exec() know a cancelled dialog as Rejected.
    QDialog::done(result == static_cast<int>(DialogResult::Cancel) ? QDialog::Rejected : result);
}

void CWekBaseDialog::setVisible(bool visible)
{
    if (visible && !std::exchange(m_initialized, true))
        OnInitDialog();
    if (visible && m_destroyed)
        return;
    const bool unfolds = visible && !isVisible() && m_animated && isWindow() && !isMaximized() && HasDisplay();
    QDialog::setVisible(visible);
    if (unfolds)
        new UnfoldCover(this);
}

void CWekBaseDialog::OnInitDialog()
{
    ControlSkinner::SkinChildren(this);
}

void CWekBaseDialog::OnOK()
{
    EndDialog(DialogResult::Ok);
}

void CWekBaseDialog::OnCancel()
{
    OnBeforeCancel();
    EndDialog(DialogResult::Cancel);
}

void CWekBaseDialog::EnableHelpButton()
{
    setWindowFlag(Qt::WindowContextHelpButtonHint);
}

QString CWekBaseDialog::GetHelpKey() const
{
    static const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return m_helpId == 0 ? QString() : QString("%1-%2").arg(program).arg(m_helpId);
}

bool CWekBaseDialog::OnOpenDataTip(QString* key) const
{
    if (!key)
        return false;
    *key = GetHelpKey();
    return true;
}

void CWekBaseDialog::ShowHelp()
{
    if (const QString key = GetHelpKey(); !key.isEmpty())
        ShowHelpTip(key);
}

QPushButton* CWekBaseDialog::CreateButton(const QString& text, int controlId)
{
    return new CWekShadeButton(text, this, controlId);
}

QPushButton* CWekBaseDialog::CreateOkButton(const QString& text)
{
    QPushButton* button = CreateButton(text, static_cast<int>(DialogResult::Ok));
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    return button;
}

QPushButton* CWekBaseDialog::CreateCancelButton(const QString& text)
{
    QPushButton* button = CreateButton(text, static_cast<int>(DialogResult::Cancel));
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
    return button;
}

QBoxLayout* CWekBaseDialog::CreateOkCancelRow()
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(CreateOkButton());
    row->addWidget(CreateCancelButton());
    return row;
}

bool CWekBaseDialog::event(QEvent* event)
{
    // The caption's "?" starts the point-and-click help; the whole dialog has one text instead.
    if (event->type() == QEvent::EnterWhatsThisMode && isWindow() && isActiveWindow()) {
        QTimer::singleShot(0, this, [this] {
            QWhatsThis::leaveWhatsThisMode();
            ShowHelp();
        });
        return true;
    }
    return QDialog::event(event);
}

void CWekBaseDialog::keyPressEvent(QKeyEvent* event)
{
    // F1 alone is eaten; with Shift it goes on, and the help request it makes is swallowed too.
    if (event->key() != Qt::Key_F1 || (event->modifiers() & Qt::ShiftModifier))
        QDialog::keyPressEvent(event);
}

} // namespace kav
