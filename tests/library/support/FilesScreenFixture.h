#pragma once

// A library in a private home with what the files screen's tests share: virtual time, a
// small last paper, a 1024×768 screen, and a window that each test fills. At the end the
// window lets go of its screens and every drawing a test opened is closed.

#include "../../documents/support/DocumentTestSupport.h"
#include "common/QtApplication.h"
#include "documents/Document.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/files/ThumbnailCache.h"
#include "library/screens/root/RootSplitViewController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/Window.h"
#include "LibraryFixture.h"

#include <memory>

namespace lumigra::testing {

class FilesScreenFixture : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        ensureQtApplication();
        platform::FrameClock::shared().useVirtualTime();
        Document::setLastPaperSettings(PaperSettings::settingsWith("64x48x132", "#ffeedd", "<<none>>"));
        Document::setScreenSize(1024, 768);
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        for (auto& document : Document::documents()) closeSync(document);
        library::ThumbnailCache::shared().waitUntilIdle();
        platform::ViewController::presentInterceptor() = nullptr;
        LibraryTest::TearDown();
    }

    std::shared_ptr<platform::Window> window;
};

// The same, with the library's root opening each folder on a files screen, as the app's
// own factory does.
class FilesInLibraryFixture : public FilesScreenFixture {
protected:
    void SetUp() override {
        FilesScreenFixture::SetUp();
        library::RootSplitViewController::setFolderScreenFactory([](const library::Path& folder) {
            return std::static_pointer_cast<platform::ViewController>(library::FilesViewController::make(folder));
        });
    }
    void TearDown() override {
        library::RootSplitViewController::setFolderScreenFactory(nullptr);
        FilesScreenFixture::TearDown();
    }
};

}  // namespace lumigra::testing
