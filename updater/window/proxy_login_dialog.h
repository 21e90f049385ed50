#pragma once

#include "updater/export.h"

#include "updater/net/connector.h"

#include <QDialog>

KAV_UPDATER_BEGIN_EXPORTS
class QCheckBox;
class QLineEdit;

namespace kav {

/// Asks for the log-in that a proxy wants.
class CIEProInfoDlg : public QDialog {
public:
    CIEProInfoDlg();

    ProxyLogin GetLogin() const;

private:
    QLineEdit* m_user;
    QLineEdit* m_password;
    QCheckBox* m_remember;
};

} // namespace kav
KAV_UPDATER_END_EXPORTS
