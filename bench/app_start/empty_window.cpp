// The reference of app.start: a Qt main window with nothing in it, in a colour that its picture can be told by.
#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv)
{
    const QApplication application(argc, argv);
    QMainWindow window;
    auto* centre = new QWidget;
    centre->setAutoFillBackground(true);
    centre->setPalette(QColor(1, 2, 3));
    window.setCentralWidget(centre);
    window.setWindowTitle("empty");
    // As the terminal does: without a window manager, a maximised window keeps its size.
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    return QApplication::exec();
}
