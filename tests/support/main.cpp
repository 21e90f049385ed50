#include "tests/support/temp_home.h"

#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("KAV_TEST_PLATFORM", "offscreen").toLatin1());
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    testing::InitGoogleMock(&argc, argv);
    // The web module, loaded by a test that shows a page, shares the graphics contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const QApplication application(argc, argv);
    // A test that makes no folder of its own must still not write beside the executable.
    const kav::TempHome home;
    return RUN_ALL_TESTS();
}
