#pragma once

#include "uikit/export.h"

#include <QLineEdit>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// The kit's one-line edit field and the base of in-place editors. It takes its parent's colours.
class CWekEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
