#pragma once

#include "column/export.h"

#include "column/table/side_table.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// An empty side table that a view makes for itself when it has none to reuse: it has no rows until its
/// owner sets them up, and it asks for the quote of its stock like every table.
class CDrawRBasicInfo : public CDrawRTable {
public:
    CDrawRBasicInfo() = default;

    /// Gives the table to the view and enters it in the view's objects. False without a view.
    bool AttachToView(CQXView* view) { return SetViewDeep(view, true); }
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
