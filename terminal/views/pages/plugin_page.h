#pragma once

#include "views/export.h"

#include "views/page/cut_page.h"

#include <QLibrary>
#include <QPointer>

#include <memory>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

/// What a page plug-in exports, by these names, with C linkage.
namespace page_plugin {
/// Makes the plug-in's window as a child of `page`; null when it cannot.
using CreateView = QWidget* (*)(QWidget* page, QWidget* reserved);
/// Tells the window of the page's new stock; `window` is null while there is none.
using SetStockInfo = void (*)(QWidget* window, const StockRecord* stock, std::uint32_t flags, int extra);
using GetRequestData = void (*)();
using OnDraw = void (*)();
/// Lets the window go; the plug-in destroys it.
using Delete = void (*)(QWidget* window);
/// The name under which the plug-in is listed, in UTF-8; null or empty for one that is not to be listed.
using GetName = const char* (*)();

/// The plug-in's own message that asks the page to let its window go.
inline constexpr int kReleaseMessage = 1802;
/// The plug-in's notice that its page is to come to the front of the template frame that holds it.
inline constexpr int kActivateNotice = 110026;
} // namespace page_plugin

/// The name of a plug-in in the plug-in folder that lists itself; empty for a file that does not, or that is not a
/// plain file name of that folder.
QString GetTemplateName(const QString& fileName);
/// The plug-ins of the plug-in folder that list themselves: file name and listed name.
std::vector<std::pair<QString, QString>> ListPagePlugins();

/// A page whose content a plug-in library of the program's plug-in folder draws in a window of its own.
class CViewExternDllPage : public CViewCutPage {
    Q_OBJECT

public:
    explicit CViewExternDllPage(QWidget* parent = nullptr);
    ~CViewExternDllPage() override;

    /// The plug-in file, by its plain name in the plug-in folder.
    void SetPluginFile(const QString& fileName);
    const QString& GetPluginPath() const { return m_path; }
    QWidget* GetPluginWindow() const { return m_window; }
    /// The text shown while the page has no plug-in window.
    QString GetInvalidText() const;

    void OpenDefaultPage() override {}
    bool OpenStock(PageParam page, const OpenOptions& options = {}) override { return OpenPlugin(page); }
    /// Takes the page, has the plug-in make its window when there is none yet, and tells it the page's stock.
    bool OpenPlugin(const PageParam& page);
    bool SetPageStock(const StockRecord& stock, quint32 flags = kStockRequestData) override;
    void RelayoutAll() override;
    /// The plug-in's release message lets the window go; its activation notice brings the page to the front of
    /// the template frame that holds it. A plug-in calls it by name through the page's meta-object.
    Q_INVOKABLE bool OnPluginMessage(int message);

    void Serialize(ArchiveWriter& out) override;
    bool Deserialize(ArchiveReader& in) override;

protected:
    void DrawBackground(CQXDC& dc) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool LoadPlugin();
    void ReleaseWindow();
    void PickPlugin();

    QString m_path;
    QString m_storedName;
    std::unique_ptr<QLibrary> m_library;
    QPointer<QWidget> m_window;
    page_plugin::CreateView m_createView = nullptr;
    page_plugin::SetStockInfo m_setStockInfo = nullptr;
    page_plugin::GetRequestData m_getRequestData = nullptr;
    page_plugin::OnDraw m_onDraw = nullptr;
    page_plugin::Delete m_delete = nullptr;
    bool m_openTried = false;
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
