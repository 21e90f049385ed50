#pragma once

#include <QLineEdit>

namespace kav {

/// The kit's one-line edit field and the base of in-place editors. It takes its parent's colours.
class CWekEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;
};

} // namespace kav
