#pragma once

#include "app/export.h"

#include "platform/result.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

KAV_APP_BEGIN_EXPORTS
class QStackedWidget;

namespace kav {

class CMainFrame;
class CQXChildFrame;
struct CPageEntry;

/// The open pages, of which one is in front: finds, opens, activates and closes their frames.
class CQXDocManager : public QObject {
    Q_OBJECT

public:
    /// The frames become the pages of `client`.
    CQXDocManager(CMainFrame& mainFrame, QStackedWidget& client);
    ~CQXDocManager() override;

    /// In the order in which they were opened.
    const std::vector<CQXChildFrame*>& Frames() const { return m_frames; }
    /// Null before the first page.
    CQXChildFrame* GetActiveChildFrame() const { return m_history.empty() ? nullptr : m_history.back(); }
    /// The frame registered under the name, exactly as written; null when none is.
    CQXChildFrame* FindChildFrameByPageName(const QString& name) const;
    /// Enters the frame under `name`. A frame that had another name (ignoring case) loses that entry and takes
    /// `name` only while no other frame holds it; under the same name it is entered unless the name is taken. The
    /// frame; null without one.
    CQXChildFrame* RegisterPageFrame(const QString& name, CQXChildFrame* frame);
    /// Removes the name's entry; 0 when there was none.
    int UnregisterPageName(const QString& name);

    /// The built-in page with that id; with `open` it comes to the front, and a missing one is made, still empty, in
    /// front. An id of no kind of page gives the split page; null when the kind cannot be made here.
    CQXChildFrame* FindViewById(int viewId, bool open);
    /// Brings the user's page of that name to the front, reading its page file unless it is open. It requests no data.
    /// Null for a page that is unknown or cannot be read; the reason is logged and its files stay as they are.
    CQXChildFrame* OpenUserPage(const QString& name);
    /// The frame that shows the entry's page comes to the front, reading no file; otherwise the entry's page file is
    /// read into a new page in front. Null for a file that cannot be read; the reason is logged.
    CQXChildFrame* OpenPageEntry(const CPageEntry& entry);
    /// The page tab bar's way to bring a page back: the run log names the page, and with `runHook` the page asks
    /// for its data once it is in front.
    CQXChildFrame* LoadUserPageByName(const QString& name, bool runHook);
    /// The same for a page file from anywhere; the page takes the file's name.
    CQXChildFrame* OpenDocumentFile(const QString& path);
    /// A new, empty page of the entry's kind, in front; null when the program has no such page.
    CQXChildFrame* OpenNewPage(const CPageEntry& entry);
    /// Shows the start page, the report of the Shanghai A shares.
    void OnFileNew();

    /// Brings the page to the front and gives it the focus.
    void Activate(CQXChildFrame& frame);
    /// The same for a page that has been out of sight, which asks for its data again.
    void SwitchTo(CQXChildFrame& frame);
    void SwitchToNext();

    /// A page closes while more than one page name is registered, or while all pages go together.
    bool CanClose() const { return m_closingAll || m_pageNames.size() > 1; }
    /// Set while every page is being closed together.
    void SetClosingAll(bool closingAll) { m_closingAll = closingAll; }
    /// Whether pages may go now: while more than one is open.
    bool IsClosingAllOrSeveralWindows() const { return m_frames.size() > 1; }
    /// The page that was in front before takes its place. The last page stays open.
    bool Close(CQXChildFrame& frame);

signals:
    void FrameOpened(kav::CQXChildFrame* frame);
    void FrameClosed(kav::CQXChildFrame* frame);
    /// Another page is in front, or the one in front has another title.
    void ActivePageChanged();

private:
    /// The frame is none of the pages until it is adopted.
    std::unique_ptr<CQXChildFrame> CreateNewFrame(const CPageEntry& entry);
    /// The open page of the kind; a new one when asked to open it or while only user pages of the kind are open.
    CQXChildFrame* FindOpenPage(int viewId, bool open);
    CQXChildFrame* Adopt(std::unique_ptr<CQXChildFrame> frame);
    Result<CQXChildFrame*> OnOpenDocument(const CPageEntry& entry, const QString& path);

    CMainFrame& m_mainFrame;
    QStackedWidget& m_client;
    std::vector<CQXChildFrame*> m_frames;
    std::vector<CQXChildFrame*> m_history;         ///< those that have been in front, the latest last
    std::map<QString, CQXChildFrame*> m_pageNames; ///< case-sensitive
    bool m_closingAll = false;
};

} // namespace kav
KAV_APP_END_EXPORTS
