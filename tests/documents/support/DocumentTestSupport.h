#pragma once

// Helpers for document tests: a private home, synchronous forms of the life cycle
// (pumping the main run loop until the handler ran) and small fixtures.

#include "common/TestHome.h"
#include "documents/Document.h"
#include "documents/formats/LMZDocument.h"
#include "platform/foundation/RunLoop.h"

#include <filesystem>
#include <memory>

namespace lumigra::testing {

struct CreateResult {
    std::shared_ptr<Document> document;
    platform::ErrorPtr error;
};
struct OpenResult {
    std::shared_ptr<Document> document;
    bool reused = false;
    platform::ErrorPtr error;
};

CreateResult createSync(const std::filesystem::path& url, const std::string& type = kLMZType);
OpenResult openSync(const std::filesystem::path& url);
bool closeSync(const std::shared_ptr<Document>& document);
bool saveSync(const std::shared_ptr<Document>& document);
// Pumps the main run loop until the condition holds (at most 20 s).
bool pumpUntil(const std::function<bool()>& condition);

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

class DocumentTest : public PrivateHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace lumigra::testing
