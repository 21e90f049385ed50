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
    if (!window || key.text().isEmpty())
        return nullptr;
    return kav::OpenKeyboardWizard(window, key.text(), window->rect().translated(window->mapToGlobal(QPoint())));
}

} // namespace kav
