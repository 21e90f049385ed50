#include "views/pages/plugin_page.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/codes/code_table.h"
#include "foundation/settings/data_paths.h"
#include "platform/archive.h"
#include "uikit/dialogs/caption_strip.h"
#include "uikit/trees/folder_dialog.h"
#include "views/pages/split_template.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>

namespace kav {

namespace {

constexpr Color kMissingText = Rgb(255, 0, 0);

constexpr int kTextTop = 20;
constexpr int kStoredNameChars = 256;
#ifdef Q_OS_WIN
constexpr char kModuleSuffix[] = "dll";
#else
constexpr char kModuleSuffix[] = "so";
#endif

QString PluginFolder()
{
    return QDir(GetDataPath(DataPathKind::ExternDll)).absolutePath();
}

/// The path of a plain file name inside the plug-in folder; empty for anything else.
QString PluginPath(const QString& fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty() || name != QFileInfo(name).fileName() || name == "." || name == ".." || name.contains('\\'))
        return {};
    return PluginFolder() + '/' + name;
}

bool IsPluginFile(const QString& path)
{
    const QFileInfo file(path);
    return file.isFile() && QLibrary::isLibrary(path) && file.canonicalPath() == QDir(PluginFolder()).canonicalPath();
}

} // namespace

QString GetTemplateName(const QString& fileName)
{
    const QString path = PluginPath(fileName);
    if (path.isEmpty() || !IsPluginFile(path))
        return {};
    QLibrary library(path);
    const auto getName = reinterpret_cast<page_plugin::GetName>(library.resolve("GetName"));
    const char* name = getName ? getName() : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

std::vector<std::pair<QString, QString>> ListPagePlugins()
{
    std::vector<std::pair<QString, QString>> plugins;
    for (const QFileInfo& file : QDir(PluginFolder()).entryInfoList(QDir::Files, QDir::Name)) {
        if (const QString name = GetTemplateName(file.fileName()); !name.isEmpty())
            plugins.emplace_back(file.fileName(), name);
    }
    return plugins;
}

CViewExternDllPage::CViewExternDllPage(QWidget* parent) : CViewCutPage(parent) {}

CViewExternDllPage::~CViewExternDllPage()
{
    ReleaseWindow();
}

void CViewExternDllPage::SetPluginFile(const QString& fileName)
{
    m_storedName = fileName.trimmed();
    m_path = PluginPath(m_storedName);
    m_openTried = false;
}

QString CViewExternDllPage::GetInvalidText() const
{
    return QString("插件文件无效：[%1] \r\n鼠标单击重新加入...").arg(m_path.isEmpty() ? m_storedName : m_path);
}

bool CViewExternDllPage::LoadPlugin()
{
    if (m_path.isEmpty())
        m_path = PluginPath(m_storedName);
    if (m_path.isEmpty() || !IsPluginFile(m_path))
        return false;
    ReleaseWindow();
    if (m_library)
        m_library->unload();
    m_library = std::make_unique<QLibrary>(m_path);
    if (!m_library->load()) {
        m_library.reset();
        return false;
    }
    m_createView = reinterpret_cast<page_plugin::CreateView>(m_library->resolve("KESH_CreateView"));
    m_setStockInfo = reinterpret_cast<page_plugin::SetStockInfo>(m_library->resolve("KESH_SetStockInfo"));
    m_getRequestData = reinterpret_cast<page_plugin::GetRequestData>(m_library->resolve("KESH_GetRequestData"));
    m_onDraw = reinterpret_cast<page_plugin::OnDraw>(m_library->resolve("KESH_OnDraw"));
    m_delete = reinterpret_cast<page_plugin::Delete>(m_library->resolve("KESH_Delete"));
    return true;
}

void CViewExternDllPage::ReleaseWindow()
{
    if (m_delete && m_window)
        m_delete(m_window);
    m_delete = nullptr;
    m_window = nullptr;
}

bool CViewExternDllPage::OnPluginMessage(int message)
{
    if (message == page_plugin::kActivateNotice) {
        CSplitPageWindow* window = CChildFrameSplit::FindWindowOf(this);
        auto* frame = window ? qobject_cast<CChildFrameSplit*>(window->parentWidget()) : nullptr;
        return frame && frame->ActivatePageWindow(*window);
    }
    if (message != page_plugin::kReleaseMessage)
        return false;
    ReleaseWindow();
    update();
    return true;
}

bool CViewExternDllPage::OpenPlugin(const PageParam& page)
{
    m_openTried = true;
    if (m_storedName.isEmpty() && !page.GetKeyText().isEmpty())
        SetPluginFile(page.GetKeyText());
    SetPageParam(page);
    if (!m_window && LoadPlugin() && m_createView) {
        m_window = m_createView(this, nullptr);
        if (m_window) {
            m_window->setParent(this);
            m_window->show();
        }
    }
    RelayoutAll();
    if (const StockRecord* stock = GetStockRecord(page.stock))
        SetPageStock(*stock);
    update();
    return true;
}

bool CViewExternDllPage::SetPageStock(const StockRecord& stock, quint32 flags)
{
    PageParam page = CQXView::GetPageParam();
    page.stock = stock.stockCode;
    SetPageParam(page);
    ChangeStock(stock);
    UpdateFrameTitle();
    // Inside a template frame the page's title strip shows the stock.
    if (CSplitPageWindow* window = CChildFrameSplit::FindWindowOf(this))
        window->Title()->SetStock(&stock);
    if (m_setStockInfo)
        m_setStockInfo(m_window, &stock, 1, 0);
    return true;
}

void CViewExternDllPage::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    if (m_window)
        m_window->setGeometry(GetPageRect().ToQRect());
}

void CViewExternDllPage::DrawBackground(CQXDC& dc)
{
    dc.FillSolidRect(Rect::From(rect()), SchemeColor(ColorId::Background));
    if (m_window)
        return;
    // A path that was set but not yet opened, such as one from a page file, is opened first.
    if (!m_path.isEmpty() && !m_openTried) {
        m_openTried = true;
        QTimer::singleShot(0, this, [this] { OpenPlugin(CQXView::GetPageParam()); });
        return;
    }
    Rect area = GetPageRect();
    area.top += kTextTop;
    dc.SetBkMode(BackgroundMode::Transparent);
    dc.SetTextColor(kMissingText);
    dc.DrawText(GetInvalidText(), area, TextFlag::Center | TextFlag::VCenter);
}

void CViewExternDllPage::PickPlugin()
{
    CWekFileDialogBase dialog(true, {}, {}, QString("动态库文件 (*.%1)|*.%1||").arg(kModuleSuffix), this);
    dialog.setDirectory(PluginFolder());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QFileInfo chosen(dialog.GetPathName());
    // Only a library of the program's own plug-in folder is ever loaded.
    if (chosen.canonicalPath() != QDir(PluginFolder()).canonicalPath())
        return;
    SetPluginFile(chosen.fileName());
    OpenPlugin(CQXView::GetPageParam());
}

void CViewExternDllPage::mousePressEvent(QMouseEvent* event)
{
    if (!m_window && event->button() == Qt::LeftButton) {
        event->accept();
        PickPlugin();
        return;
    }
    CViewCutPage::mousePressEvent(event);
}

void CViewExternDllPage::Serialize(ArchiveWriter& out)
{
    CViewCutPage::Serialize(out);
    out.String(QFileInfo(m_path.isEmpty() ? m_storedName : m_path).fileName().left(kStoredNameChars));
}

bool CViewExternDllPage::Deserialize(ArchiveReader& in)
{
    if (!CViewCutPage::Deserialize(in))
        return false;
    const QString name = in.String();
    if (!in.Ok())
        return false;
    SetPluginFile(name);
    return true;
}

} // namespace kav
