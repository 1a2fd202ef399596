#pragma once

// One QGuiApplication for a whole test program, created on first use. Fonts, images
// with text and the view layer's host need it; QT_QPA_PLATFORM=offscreen (set by CTest)
// keeps it headless. Test programs link gtest_main, so they never define main().

#include <QGuiApplication>

namespace lumigra::testing {

inline QGuiApplication& ensureQtApplication() {
    if (auto existing = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return *existing;
    static int argc = 1;
    static char name[] = "lumigra-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: its destructor would run among the exit-time destructors, after
    // Qt's own thread storage is gone, and crash once application fonts are registered.
    static auto* application = new QGuiApplication(argc, argv);
    return *application;
}

}  // namespace lumigra::testing
