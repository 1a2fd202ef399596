#pragma once

// Where the remote configuration document comes from. The app's own source reads the
// document from the data folder ("remote/<collection>/<document>.json"), falling back to
// the built-in one in the resources, and from a configuration server when the
// "remote-configuration-url" preference names one. Every read is bounded in time.

#include "platform/foundation/Value.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace lumigra {

class RemoteDocumentSource {
public:
    virtual ~RemoteDocumentSource() = default;
    // The document's fields, or nullopt when it does not exist, cannot be read or did not
    // come within `timeout`.
    virtual std::optional<platform::Dictionary> readDocument(const std::string& collection, const std::string& document,
                                                             std::chrono::milliseconds timeout) = 0;

    // The source the app uses, as its preferences set it up.
    static std::shared_ptr<RemoteDocumentSource> appSource();
};

}  // namespace lumigra
