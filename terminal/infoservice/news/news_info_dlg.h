#pragma once

#include "infoservice/export.h"

#include "foundation/system/login_items.h"

#include <QTimer>
#include <QWidget>

#include <deque>

KAV_INFOSERVICE_BEGIN_EXPORTS
class QLabel;

namespace kav {

/// The pop-up of the information items that the account service sends after a login: the heading, the text, and a
/// link to the item's page when it has one. It takes the items out of the login library as they come and shows them
/// one after the other at the bottom right of the screen.
class CNewsInfoDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kLookEvery{5};

    explicit CNewsInfoDlg(QWidget* parent = nullptr);

    /// Begins to look for items.
    void Start();
    /// Takes what the library has and shows the first item when nothing shows.
    void TakeItems();
    QString Heading() const;
    QString Text() const;
    QString Link() const { return m_link; }
    int Waiting() const { return int(m_waiting.size()); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowNext();

    QTimer m_look;
    QLabel* m_heading;
    QLabel* m_text;
    QLabel* m_linkLabel;
    QString m_link;
    std::deque<LoginItem> m_waiting;
};

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
