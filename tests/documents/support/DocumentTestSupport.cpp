/*
 * Turns the callback-based calls of Document into calls that return a value. Each of the four Sync
 * helpers keeps its result and a done flag in locals, starts the operation with a handler that
 * fills them, and pumps the main loop until the flag is set. The fixture builds on this: setup
 * fixes paper and screen size after the base class's setup, and teardown closes documents through
 * closeSync.
 */
#include "documents/support/DocumentTestSupport.h"

#include "common/MainLoop.h"
#include "platform/foundation/DispatchQueue.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace lumigra::testing {

bool pumpUntil(const std::function<bool()>& condition) { return pumpMainLoopUntil(condition); }

CreateResult createSync(const std::filesystem::path& url, const std::string& type) {
    CreateResult result;
    bool done = false;
    Document::createDocumentAtURL(url, type, false, [&](std::shared_ptr<Document> d, platform::ErrorPtr e) {
        result = {std::move(d), std::move(e)};
        // The flag is set last, after the result is in place, because it is what ends the pumping
        // below.
        done = true;
    });
    pumpUntil([&] { return done; });
    return result;
}

OpenResult openSync(const std::filesystem::path& url) {
    OpenResult result;
    bool done = false;
    Document::openDocumentWithContentsOfURL(url, false, [&](std::shared_ptr<Document> d, bool reused, platform::ErrorPtr e) {
        result = {std::move(d), reused, std::move(e)};
        done = true;
    });
    pumpUntil([&] { return done; });
    return result;
}

bool closeSync(const std::shared_ptr<Document>& document) {
    // Starts as false, so a close whose handler has not run when pumping ends reads as failed.
    bool done = false, ok = false;
    document->closeWithCompletionHandler([&](bool success) { ok = success; done = true; });
    pumpUntil([&] { return done; });
    return ok;
}

bool saveSync(const std::shared_ptr<Document>& document) {
    bool done = false, ok = false;
    document->saveToURL(document->fileURL(), platform::SaveOperation::ForOverwriting, [&](bool success) {
        ok = success;
        done = true;
    });
    pumpUntil([&] { return done; });
    return ok;
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void DocumentTest::SetUp() {
    PrivateHomeTest::SetUp();
    // Small paper keeps the files small.
    Document::setLastPaperSettings(PaperSettings::settingsWith("64x48x132", "#ffeedd", "<<none>>"));
    Document::setScreenSize(1024, 768);
}

void DocumentTest::TearDown() {
    // Closing pumps the main loop, so it comes before the base class's teardown.
    for (auto& document : Document::documents()) closeSync(document);
    PrivateHomeTest::TearDown();
}

}  // namespace lumigra::testing
