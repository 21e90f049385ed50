#pragma once

#include "uikit/export.h"

#include <QPointer>
#include <QToolBar>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// The base of the dockable bars that hold a dialog's controls: the tool-bar base, the colour bar and the address
/// bar of the browser views. It docks, floats and moves like any tool bar of the window, but draws no border, panel
/// or grip of its own; only its background and its controls are painted. A press where the grip would be still
/// moves it.
class CDialogBarBase : public QToolBar {
    Q_OBJECT

public:
    explicit CDialogBarBase(const QString& title, QWidget* parent = nullptr);

    /// The bar takes the content, which replaces the one before; null leaves the bar empty.
    void SetContent(QWidget* content);
    QWidget* GetContent() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_content;
    QAction* m_holder = nullptr;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
