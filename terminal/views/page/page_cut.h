#pragma once

#include "views/export.h"

#include "drawbase/view/qx_view.h"

#include <QPointer>
#include <QSplitter>

#include <array>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class ArchiveReader;
class ArchiveWriter;
class CViewCutPage;
class CNestedSplitterWnd;

/// The four size words of a cut in a page file. Each row or column is (minimum << 16) | current size; the split
/// ratio is a float stored by its bits. Rows: ratio, row 0, column 0, row 1. Columns: column 0, ratio, column 1,
/// row 0.
using CutSizes = std::array<quint32, 4>;

/// A page cut into two panes, one above the other or side by side, each a page view again. The panes sit in a nested
/// splitter of 2 rows and 1 column, or of 1 row and 2 columns.
class PageCut {
public:
    /// Column 1 of a page cut into columns, in hundredths of an inch.
    static constexpr int kRightColumnWidth = 180;
    /// How deep cuts may nest in a page file.
    static constexpr int kMaxDepth = 8;

    /// The panes are of `paneClass`; false when the mode is no cut.
    PageCut(CViewCutPage& page, CutMode mode, const QString& paneClass);
    ~PageCut();
    PageCut(const PageCut&) = delete;
    PageCut& operator=(const PageCut&) = delete;

    CutMode Mode() const { return m_mode; }
    CViewCutPage* Pane(int index) const;
    /// The innermost pane with the keyboard focus, else the one that had it last, else the first.
    CViewCutPage* ActivePane() const;
    /// Remembers the pane, at every level of nested cuts, that holds `page`; false when none does.
    bool NoteActive(const CViewCutPage& page);
    /// The bars between the two panes.
    QSplitter* Splitter() const;
    CNestedSplitterWnd* Nested() const;

    void Place(const QRect& rect);
    /// The first pane takes all but the right column's width.
    void SetDefaultSizes();
    CutSizes ReadSizes() const;
    void ApplySizes(const CutSizes& sizes);

    /// Words 0-3, the unit number and each pane's marker and record.
    void Write(ArchiveWriter& out, quint16 unitNumber) const;
    /// The panes' records after the size words and the unit number; false when one is damaged.
    bool ReadPanes(ArchiveReader& in, int depth);

    /// The panels of every pane, and of the panes of cut panes.
    void CollectPanels(std::vector<CQXBase*>& panels) const;
    /// The outermost cut page that holds the page; null for a page that is no pane.
    static CViewCutPage* FindRootPage(const CViewCutPage& page);
    /// The cut page one of whose two panes the page is; null for a page that is no pane.
    static CViewCutPage* FindHolder(const QWidget& page);

    /// The class of the page whose record starts here; empty when it is itself cut.
    static QString PeekClassName(const ArchiveReader& in, int fileFormat);

private:
    CViewCutPage* MakePane(const QString& className);
    /// The grid place of pane 0 or 1.
    std::pair<int, int> PlaceOf(int index) const;

    CViewCutPage& m_page;
    CutMode m_mode;
    QPointer<CNestedSplitterWnd> m_nested;
    std::array<QPointer<CViewCutPage>, 2> m_panes;
    int m_active = 0; ///< the pane that had the focus last
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
