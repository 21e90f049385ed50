#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

// What every fuzz target of a reader stands on.
namespace kav {

/// A fresh program folder and the application object, for the whole run. Make it once, with `new`, and never delete
/// it: windows must not outlive what Qt tears down at exit.
template <typename Application = QCoreApplication>
struct FuzzHome {
    QTemporaryDir home;
    bool homeSet = qputenv("KAV_HOME", home.path().toUtf8());
    bool platformSet = qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[16] = "fuzz";
    char* argv[1] = {name};
    Application application{argc, argv};
};

} // namespace kav
