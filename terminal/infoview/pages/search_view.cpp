/*
 * Stacks two web panes in a vertical splitter that fills the page. Each pane sizes its own web
 * view, and the page sizes only the splitter, which divides the height between them.
 */
#include "infoview/pages/search_view.h"

#include "infoview/html/html_views.h"

#include <QSplitter>

namespace kav {

CViewSearchIndex::CViewSearchIndex(QWidget* parent) : QWidget(parent), m_web(new CQXIEView(this)) {}

void CViewSearchIndex::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_web->setGeometry(rect());
}

CViewSearch::CViewSearch(QWidget* parent)
    : CViewCutPage(parent), m_splitter(new QSplitter(Qt::Vertical, this)), m_index(new CViewSearchIndex),
      m_content(new CViewSearchContent)
{
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_index);
    m_splitter->addWidget(m_content);
}

void CViewSearch::OnInitialUpdate(PageFrame& frame)
{
    CViewCutPage::OnInitialUpdate(frame);
    // The two panes share the page's height evenly until the user moves the bar between them.
    const int half = std::max(1, height() / 2);
    // QSplitter scales the sizes to its real height, so equal numbers give equal panes; max keeps
    // them above zero before the page has a height.
    m_splitter->setSizes({half, half});
}

void CViewSearch::resizeEvent(QResizeEvent* event)
{
    CViewCutPage::resizeEvent(event);
    m_splitter->setGeometry(rect());
}

} // namespace kav
