#pragma once

// Documents over HTTP(S): GET <base>/<collection>/<document>, answering a JSON object.
// Only a 200 answer is read; any other status, a body that is not an object, or no
// answer within the time-out is no document.

#include "app/services/RemoteDocumentSource.h"

namespace lumigra {

class HttpDocumentSource : public RemoteDocumentSource {
public:
    explicit HttpDocumentSource(std::string baseURL);
    std::optional<platform::Dictionary> readDocument(const std::string& collection, const std::string& document,
                                                     std::chrono::milliseconds timeout) override;

private:
    std::string base_;
};

}  // namespace lumigra
