#include "app/windows/init_progress_window.h"

#include "comm/dispatch/init_progress.h"
#include "uikit/dialogs/progress_dialog.h"

#include <QWidget>

#include <memory>

namespace kav {

void FollowInitProgress(InitProgress& progress, QWidget* parent)
{
    auto window = std::make_shared<DialogSlot<CProgressDlg>>();
    QObject::connect(&progress, &InitProgress::Opened, parent, [&progress, parent, window] {
        CProgressDlg* dialog = window->Reset(new CProgressDlg(parent));
        dialog->SetKind(CProgressDlg::InitData);
        QObject::connect(&progress, &InitProgress::TextChanged, dialog, &CProgressDlg::SetText);
        QObject::connect(&progress, &InitProgress::Moved, dialog, &CProgressDlg::SetPos);
        QObject::connect(&progress, &InitProgress::Closed, dialog, &CWekBaseDialog::DestroyWindow);
        // A dialog that is being destroyed must not be called back by the Closed that its own end sends.
        QObject::connect(dialog, &QObject::destroyed, &progress, [&progress, dialog] {
            QObject::disconnect(&progress, nullptr, dialog, nullptr);
            progress.Close();
        });
        // At the lower right, clear of the dialogs that open in the middle at start-up, and without taking the focus.
        constexpr int kMargin = 32;
        dialog->setAttribute(Qt::WA_ShowWithoutActivating);
        dialog->adjustSize();
        const QRect area = parent->geometry();
        dialog->move(area.right() - dialog->width() - kMargin, area.bottom() - dialog->height() - 2 * kMargin);
        dialog->show();
    });
}

} // namespace kav
