#pragma once

#include "uikit/export.h"

#include "uikit/lists/list_ctrl_base.h"

#include <QPixmap>
#include <QPointer>

#include <vector>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// A row list in two fixed colours: black on white, and the first selected row white on blue.
class CKavListCtrlBase : public CWekListCtrlBase {
    Q_OBJECT

public:
    explicit CKavListCtrlBase(QWidget* parent = nullptr);

    /// The row that gets the selection colours; -1 without one.
    int FirstSelectedRow() const;

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};

/// Watches a list's header for the holder; it keeps an option of the holder and lets every press, release
/// and key go on to the header as before.
class CSimpleHeaderHook : public QObject {
    Q_OBJECT

public:
    CSimpleHeaderHook(int option, QObject* parent) : QObject(parent), m_option(option) {}
    int Option() const { return m_option; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_option;
};

/// A report list in the list background colour of the kit. When it comes up with its own images still
/// empty, it selects whole rows and lets the columns be dragged; a list whose images were filled first keeps
/// the ways it was given.
class CSimpleListCtrl : public QTreeWidget {
    Q_OBJECT

public:
    explicit CSimpleListCtrl(QWidget* parent = nullptr);
    void SetColumns(const QStringList& headings);

    /// The list's own images, which it keeps for as long as it lives; fill them before it is first shown.
    void SetImageList(std::vector<QPixmap> images) { m_images = std::move(images); }
    const std::vector<QPixmap>& GetImageList() const { return m_images; }

    /// Puts a hook on the header that keeps `option`; a second call replaces the first. True once it watches.
    bool InstallHeaderHook(int option);
    CSimpleHeaderHook* GetHeaderHook() const { return m_headerHook; }

protected:
    bool event(QEvent* event) override;

private:
    std::vector<QPixmap> m_images;
    QPointer<CSimpleHeaderHook> m_headerHook;
    bool m_created = false;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
