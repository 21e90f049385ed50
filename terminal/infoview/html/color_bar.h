#pragma once

#include "infoview/export.h"

#include "uikit/bars/dialog_bar.h"

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

class CQXIEView;

/// The profile key, in the web hosts' section "网站地址", of the user-avatar page: a whole address in which "%%USER"
/// stands for the user's name.
inline constexpr char kUserAvatarKey[] = "用户头像";

/// The user-avatar page of `user`; empty while its setting or the user is empty. The name goes in percent-encoded.
QString UserAvatarAddress(const QString& user);

/// The dialog bar of the main window that shows the user's avatar page in a web control. It stays where it is put:
/// it cannot be moved, floated or docked elsewhere.
class CDialogColorBar : public CDialogBarBase {
    Q_OBJECT

public:
    static constexpr int kBarId = 30888;
    /// The area of the page, in pixels.
    static constexpr QSize kPageSize{180, 28};

    explicit CDialogColorBar(QWidget* parent = nullptr);

    /// Loads the avatar page of `user` again; nothing happens while there is no address for it, so that nothing
    /// touches the network then.
    void ShowUserAvatar(const QString& user);
    /// Whether an avatar page has been asked for: until then the bar has nothing to show.
    bool HasPage() const { return m_hasPage; }
    CQXIEView& Page() const { return *m_page; }

signals:
    /// The first avatar page has been asked for.
    void PageShown();

private:
    CQXIEView* m_page;
    bool m_hasPage = false;
};

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
