#pragma once

#include "uikit/dialogs/base_dialog.h"

class QListWidget;

namespace kav {

class CQXDocManager;

/// Lists the user's pages, to open one or to delete some.
class PageListDialog : public CWekBaseDialog {
    Q_OBJECT

public:
    /// A page that is deleted is closed in `pages`.
    explicit PageListDialog(CQXDocManager& pages, QWidget* parent = nullptr);

    /// Empty when the list is.
    QString ChosenPage() const;
    /// Asks first.
    void DeleteChosenPage();

private:
    CQXDocManager& m_pages;
    QListWidget* m_list;
};

} // namespace kav
