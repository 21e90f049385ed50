/*
 * Shows a form for a proxy's user name, password and remember choice. The buttons end the dialog
 * as accepted or rejected, and the fields keep their contents until it is destroyed, so GetLogin
 * can be read after exec returns, as AskProxyLogin does.
 */
#include "updater/window/proxy_login_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace kav {

namespace {

/// A padlock, drawn at the top left of the dialog.
QPixmap Padlock()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 3));
    // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half circle. It
    // ends at height 11, the lines carry on to 15, and the body, drawn later from 14, covers their
    // ends.
    painter.drawArc(9, 3, 14, 16, 0, 180 * 16);
    painter.drawLine(9, 11, 9, 15);
    painter.drawLine(23, 11, 23, 15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(214, 160, 40));
    painter.drawRoundedRect(5, 14, 22, 16, 3, 3);
    painter.setBrush(QColor(60, 40, 10));
    painter.drawEllipse(14, 18, 4, 4);
    painter.drawRect(15, 21, 2, 5);
    return picture;
}

} // namespace

CIEProInfoDlg::CIEProInfoDlg()
    : m_user(new QLineEdit), m_password(new QLineEdit), m_remember(new QCheckBox("记住我的密码(&R)"))
{
    setWindowTitle("连接到...");
    m_password->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("确定", QDialogButtonBox::AcceptRole);
    buttons->addButton("取消", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The layout makes the dialog the parent of the widgets added to it, so none is deleted by
    // hand.
    auto* form = new QFormLayout(this);
    auto* picture = new QLabel;
    picture->setPixmap(Padlock());
    form->addRow(picture);
    form->addRow(new QLabel("代理服务器要求用户名和密码。\n警告：它们将以不安全的方式发送(没有安全连接的基本认证)。"));
    form->addRow("用户名(&U):", m_user);
    form->addRow("密码(&P):", m_password);
    form->addRow(QString(), m_remember);
    form->addRow(buttons);
}

ProxyLogin CIEProInfoDlg::GetLogin() const
{
    return {m_user->text(), m_password->text(), m_remember->isChecked()};
}

} // namespace kav
