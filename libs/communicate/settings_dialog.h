#pragma once

#include "libs/communicate/export.h"

#include "comm/connection/server_sites.h"

#include <QColor>
#include <QDialog>

KAV_COMMUNICATE_BEGIN_EXPORTS
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace kav {

/// The colours of the settings window; an invalid colour keeps the style's own.
struct CommWindowColors {
    QColor background;
    QColor text;
};
CommWindowColors& GetCommWindowColors();

/// The servers of every kind, the account and the proxy. Nothing is stored before OK.
class CommSettingsDialog : public QDialog {
    Q_OBJECT

public:
    explicit CommSettingsDialog(QWidget* owner);

    void accept() override;

private:
    QWidget* CreateServerBox();
    QWidget* CreateAccountBox();
    QWidget* CreateProxyBox();
    void AddRow(const KindInfo& kind, const CommOptions& server);
    std::optional<std::vector<CommOptions>> ReadRows();
    bool Store(const std::vector<CommOptions>& servers);

    SiteConfig m_site;
    QTableWidget* m_servers = nullptr;
    QLineEdit* m_userId = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_proxyKind = nullptr;
    QLineEdit* m_proxyHost = nullptr;
    QSpinBox* m_proxyPort = nullptr;
    QLineEdit* m_proxyUser = nullptr;
    QLineEdit* m_proxyPassword = nullptr;
};

} // namespace kav
KAV_COMMUNICATE_END_EXPORTS
