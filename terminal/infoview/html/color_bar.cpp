/*
 * Builds the avatar page's address from the profile and the user's name, and shows that page in a
 * fixed bar. Each call of ShowUserAvatar with a usable address navigates again, but only the first
 * one announces the page.
 */
#include "infoview/html/color_bar.h"

#include "foundation/settings/app_profile.h"
#include "infoview/html/html_views.h"

#include <QUrl>

namespace kav {

QString UserAvatarAddress(const QString& user)
{
    const QString address = GetProfileString("网站地址", kUserAvatarKey).trimmed();
    if (address.isEmpty() || user.isEmpty())
        return {};
    QString page = address;
    // Only the first placeholder, as in the links of the service menu.
    if (const qsizetype at = page.indexOf("%%USER"); at >= 0)
        page.replace(at, 6, QString::fromLatin1(QUrl::toPercentEncoding(user)));
    return page;
}

CDialogColorBar::CDialogColorBar(QWidget* parent) : CDialogBarBase("头像条", parent), m_page(new CQXIEView(this))
{
    setObjectName("ColorBar");
    setMovable(false);
    setFloatable(false);
    setAllowedAreas(Qt::TopToolBarArea);
    m_page->setFixedSize(kPageSize);
    m_page->SetScrollBars(false);
    SetContent(m_page);
}

void CDialogColorBar::ShowUserAvatar(const QString& user)
{
    const QUrl page(UserAvatarAddress(user));
    if (!page.isValid() || page.isEmpty())
        return;
    m_page->Navigate(page);
    if (!m_hasPage) {
        // Set before the signal, so that a slot asking HasPage() already gets true.
        m_hasPage = true;
        emit PageShown();
    }
}

} // namespace kav
