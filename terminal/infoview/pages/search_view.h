#pragma once

#include "infoview/export.h"

#include "views/page/cut_page.h"

KAV_INFOVIEW_BEGIN_EXPORTS
class QSplitter;

namespace kav {

class CQXIEView;

/// The upper pane of the data-search page: the search index.
class CViewSearchIndex : public QWidget {
    Q_OBJECT

public:
    explicit CViewSearchIndex(QWidget* parent = nullptr);
    CQXIEView& Web() const { return *m_web; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CQXIEView* m_web;
};

/// The lower pane of the data-search page: the search result.
class CViewSearchContent : public CViewSearchIndex {
    Q_OBJECT

public:
    using CViewSearchIndex::CViewSearchIndex;
};

/// The data-search page (view 26041, "数据搜索页面"): its frame shows the search index above the search result.
class CViewSearch : public CViewCutPage {
    Q_OBJECT

public:
    explicit CViewSearch(QWidget* parent = nullptr);

    void OnInitialUpdate(PageFrame& frame) override;
    CViewSearchIndex& IndexPane() const { return *m_index; }
    CViewSearchContent& ContentPane() const { return *m_content; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSplitter* m_splitter;
    CViewSearchIndex* m_index;
    CViewSearchContent* m_content;
};

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
