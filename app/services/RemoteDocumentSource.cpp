#include "app/services/RemoteDocumentSource.h"

#include "app/services/FileDocumentSource.h"
#include "app/services/HttpDocumentSource.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

namespace lumigra {

namespace {
// The server's document when it gives one, the files' otherwise.
class ServerThenFiles : public RemoteDocumentSource {
public:
    ServerThenFiles(std::shared_ptr<RemoteDocumentSource> server, std::shared_ptr<RemoteDocumentSource> files)
        : server_(std::move(server)), files_(std::move(files)) {}
    std::optional<platform::Dictionary> readDocument(const std::string& collection, const std::string& document,
                                                     std::chrono::milliseconds timeout) override {
        if (auto found = server_->readDocument(collection, document, timeout)) return found;
        return files_->readDocument(collection, document, timeout);
    }

private:
    std::shared_ptr<RemoteDocumentSource> server_, files_;
};
}  // namespace

std::shared_ptr<RemoteDocumentSource> RemoteDocumentSource::appSource() {
    auto files = std::make_shared<FileDocumentSource>(platform::AppPaths::dataDirectory() + "/remote",
                                                      platform::Bundle::main().path() + "/remote");
    const auto server = platform::UserDefaults::standard().stringForKey("remote-configuration-url");
    if (!server || server->empty()) return files;
    return std::make_shared<ServerThenFiles>(std::make_shared<HttpDocumentSource>(*server), files);
}

}  // namespace lumigra
