#pragma once

#include "uikit/export.h"

#include <QByteArray>
#include <QListWidget>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// A view whose tab strip, in list mode, can give its room to the view's other parts.
class TabListFolder {
public:
    virtual ~TabListFolder() = default;
    /// Mode 1 folds the strip's list away.
    virtual int Layout(int mode) = 0;
};

/// The list that stands in for a tab strip in list mode: one row for each 256-byte block it is handed, the
/// row's text being the zero-ended GBK text 11 bytes into the block. It is drawn in the information colours
/// and font, and a double click reports its row to the strip's holder as a click on a tab would.
class CQXListBoxIndex : public QListWidget {
    Q_OBJECT

public:
    static constexpr int kBlockSize = 256;
    static constexpr int kTextOffset = 11;
    static constexpr int kControlId = 1001;

    explicit CQXListBoxIndex(QWidget* parent = nullptr);
    ~CQXListBoxIndex() override;

    /// Adds a row with a copy of the block's first 256 bytes (a shorter block is filled up with zeros).
    void AddItem(const QByteArray& block);
    /// Empties the list with all its blocks.
    void ResetItems();
    /// The block of a row; empty outside the list.
    QByteArray GetItemBlock(int row) const;
    /// A block whose text is `text`, for the strip's own tabs.
    static QByteArray MakeBlock(const QString& text);

    /// A line of the information font with four times its leading.
    int MeasureItem() const;
    /// Rows stay in the order they were added.
    static int CompareItem(const QByteArray&, const QByteArray&) { return 0; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
