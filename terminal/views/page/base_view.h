#pragma once

#include "drawbase/view/chart_widget.h"
#include "platform/gui/commands.h"

class QPagedPaintDevice;

namespace kav {

class CWekCoolTab;
class PageFrame;

/// The base of every page view: the bars around the charts, the line-tool commands, printing and the
/// page as a picture.
class CQXBaseView : public ChartWidget, public CommandTarget {
    Q_OBJECT

public:
    explicit CQXBaseView(QWidget* parent = nullptr);

    /// Null outside a frame.
    PageFrame* GetChildFrame() const;

    bool ExecuteCommand(CommandId id) override { return m_commands.ExecuteCommand(id); }
    bool UpdateCommand(CommandState& state) override { return m_commands.UpdateCommand(state); }

    /// The client area without the news panel and the tab strip.
    Rect GetPageRect() const override;
    void RelayoutAll() override;
    void ShowMessage(const QString& text) override;
    CWekCoolTab* GetTabStrip() const;

    /// Writes the page as a .bmp file.
    bool SavePicture(const QString& path);
    /// One sheet with header and footer; false when the device cannot be used.
    virtual bool PrintTo(QPagedPaintDevice& device);
    virtual QString GetPrintTitle() const;
    static QString GetPrintFooter(int page, int pageCount);

protected:
    CommandMap& Commands() { return m_commands; }
    /// The view places these children while they are not hidden; it does not own them.
    void SetTabStrip(CWekCoolTab* strip);
    void SetNewsWindows(QWidget* panel, QWidget* button);

private:
    int NewsHeight() const;
    int BarHeight() const;
    void LayoutBars();
    void DrawSheet(QPainter& painter, const Rect& sheet);
    void OnFilePrint();
    void OnFilePrintPreview();

    CommandMap m_commands;
    QPointer<QWidget> m_tabStrip;
    QPointer<QWidget> m_newsPanel;
    QPointer<QWidget> m_newsButton;
};

} // namespace kav
