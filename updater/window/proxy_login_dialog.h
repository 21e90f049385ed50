#pragma once

#include "updater/net/connector.h"

#include <QDialog>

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
