/*
 * Lays out the About box; the layout makes the dialog the owner of the text box.
 */
#include "updater/window/about_dialog.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kav {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("关于 Norvik");
    auto* text = new QPlainTextEdit;
    text->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
}

} // namespace kav
