#include "platform/paths.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    kav::InstallDefaultFiles();
    QLabel window("Kavlo 行情终端");
    window.show();
    return QApplication::exec();
}
