#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QTabBar>
#include <QTabWidget>

#include <optional>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// The tab control of the settings and download dialogs, on the kit's face colour.
class CWekTabCtrl : public QTabWidget {
    Q_OBJECT

public:
    explicit CWekTabCtrl(QWidget* parent = nullptr);
};

/// Tabs painted as trapezoids hanging from a line along the top, as sheet tabs are; the selected tab is
/// drawn last and opens into the area above. A subclass gives the colours; without them the kit's are used.
class CWekDrawTabCtrl : public QTabBar {
    Q_OBJECT

public:
    explicit CWekDrawTabCtrl(QWidget* parent = nullptr);

    /// The outline of a tab: wide at the top line, narrow at the bottom.
    static QPolygon TabShape(const QRect& tab);

protected:
    virtual std::optional<Color> GetTextColor() const { return std::nullopt; }
    virtual std::optional<Color> GetTabBkColor() const { return std::nullopt; }
    virtual std::optional<Color> GetBkColor() const { return std::nullopt; }
    virtual std::optional<Color> GetSelTextColor() const { return std::nullopt; }
    virtual std::optional<Color> GetSelTabBkColor() const { return std::nullopt; }
    virtual std::optional<Color> GetBorderColor() const { return std::nullopt; }

    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
