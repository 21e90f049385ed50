#pragma once

#include "uikit/export.h"

#include <QToolBar>

#include <map>
#include <vector>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// A tool bar made from a list of commands and one strip of pictures. A press on a button sends its command at once;
/// the button's own click follows on release, as with any tool button.
class CCommandToolBarCtrl : public QToolBar {
    Q_OBJECT

public:
    explicit CCommandToolBarCtrl(QWidget* parent = nullptr);

    /// The commands, one per button in order; fill it before `LoadButtons`.
    std::vector<int>& GetCommandIds() { return m_commandIds; }
    /// The texts of the commands: a long text, a line feed and a short one ("选择股票\n股票").
    void SetCommandTexts(std::map<int, QString> texts) { m_texts = std::move(texts); }
    /// Gives the bar its number and then its buttons (`LoadButtons`); true when the bar stands.
    bool CreateBar(int controlId, const QString& stripPath, QSize imageSize, QSize buttonSize);
    /// Builds one button per command from the strip (image i for command i), calling `OnAddButton` after each.
    bool LoadButtons(const QString& stripPath, QSize imageSize, QSize buttonSize);
    /// The command of the button at the point, -1 between buttons.
    int ButtonFromPoint(QPoint point) const;
    /// Sends the command to the application's main window and gives its answer; 0, and nothing sent, without one.
    virtual int SendCommand(int commandId);
    /// The long text of the command, at most 79 characters.
    QString LoadToolTipText(int commandId) const;
    /// The tip that a button of the command shows: its `LoadToolTipText`.
    virtual QString OnToolTipTextA(int commandId) const { return LoadToolTipText(commandId); }
    void Cleanup();

protected:
    /// Called after button `index` is on the bar; a derived bar may put a separator after it. Returns 0.
    virtual int OnAddButton(int index);
    /// A press at the point (bar coordinates) after the button has taken it: the button's command goes out at once.
    virtual void OnLButtonDown(QPoint point);
    void actionEvent(QActionEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// A button keeps room for its picture and text; what does not fit goes to the bar's extension menu.
    void FitButton(QAction* button);
    void FitButtons();

    std::vector<int> m_commandIds;
    QSize m_leastButtonSize;
    bool m_fitPending = false;
    /// The command that the press in hand has sent, so that the click on its release does not send it again.
    int m_sentOnPress = -1;
    std::map<int, QString> m_texts;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
