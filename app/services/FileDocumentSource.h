#pragma once

// Documents as JSON files: <folder>/<collection>/<document>.json, else the same name in
// the fallback folder (the built-in documents in the resources).

#include "app/services/RemoteDocumentSource.h"

namespace lumigra {

class FileDocumentSource : public RemoteDocumentSource {
public:
    explicit FileDocumentSource(std::string folder, std::string fallbackFolder = {});
    std::optional<platform::Dictionary> readDocument(const std::string& collection, const std::string& document,
                                                     std::chrono::milliseconds timeout) override;

private:
    std::string folder_, fallback_;
};

}  // namespace lumigra
