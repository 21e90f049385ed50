#pragma once

#include "uikit/export.h"

#include <QToolBar>

#include <map>
#include <vector>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// A tool bar made from a list of commands and one strip of pictures; a click on a button sends its command once.
class CCommandToolBarCtrl : public QToolBar {
    Q_OBJECT

public:
    explicit CCommandToolBarCtrl(QWidget* parent = nullptr);

    /// The commands, one per button in order; fill it before `LoadButtons`.
    std::vector<int>& GetCommandIds() { return m_commandIds; }
    /// The texts of the commands: a long text, a line feed and a short one ("选择股票\n股票").
    void SetCommandTexts(std::map<int, QString> texts) { m_texts = std::move(texts); }
    /// Builds one button per command from the strip (image i for command i).
    void LoadButtons(const QString& stripPath, QSize imageSize, QSize buttonSize);
    /// The command of the button at the point, -1 between buttons.
    int ButtonFromPoint(QPoint point) const;
    /// The long text of the command, at most 79 characters.
    QString LoadToolTipText(int commandId) const;
    void Cleanup();

protected:
    void actionEvent(QActionEvent* event) override;

signals:
    /// For the main window.
    void SendCommand(int commandId);

private:
    /// A button keeps room for its picture and text; what does not fit goes to the bar's extension menu.
    void FitButton(QAction* button);
    void FitButtons();

    std::vector<int> m_commandIds;
    QSize m_leastButtonSize;
    bool m_fitPending = false;
    std::map<int, QString> m_texts;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
