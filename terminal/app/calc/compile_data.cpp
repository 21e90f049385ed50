#include "app/calc/compile_data.h"

#include "app/calc/compile_lookups.h"
#include "uikit/library/compile_library.h"
#include "views/page/cut_page.h"

#include <QKeyEvent>

namespace kav {

CompileDataChannel::CompileDataChannel(QWidget& mainWindow, BackgroundJobs& jobs)
    : m_host(mainWindow), m_calculations(m_host, jobs, m_resultGrid)
{}

CompileDataChannel::~CompileDataChannel() = default;

std::optional<std::vector<KLineRecord>> CompileDataChannel::ReadLocalData(QByteArrayView request) const
{
    return CompileLookups::ReadLocalData(m_store, request);
}

const StockRecord* CompileDataChannel::CurrentStock() const
{
    CViewCutPage* page = m_host.ActivePage();
    return page ? page->GetCurrentStock() : nullptr;
}

QWidget* CompileDataChannel::OpenKeyboardWizard(QWidget* window, const QKeyEvent& key)
{
    return OpenExpressOnKey(window, key);
}

QWidget* OpenExpressOnKey(QWidget* window, const QKeyEvent& key)
{
    if (!window || (key.type() != QEvent::KeyPress && key.type() != QEvent::ShortcutOverride))
        return nullptr;
    if (key.modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier))
        return nullptr;
    // Keys that type nothing (editing, moving, function keys) bring no wizard; the keypad's digits are digits.
    const QString typed = key.text();
    const QRect area = window->rect().translated(window->mapToGlobal(QPoint()));
    // A character message with no character: a window's button ("增加") opens the wizard empty.
    if (typed.isEmpty() && key.key() == Qt::Key_unknown)
        return kav::OpenKeyboardWizard(window, QString(), area);
    if (typed.size() != 1 || typed.front().category() == QChar::Other_Control)
        return nullptr;
    return kav::OpenKeyboardWizard(window, typed, area);
}

} // namespace kav
