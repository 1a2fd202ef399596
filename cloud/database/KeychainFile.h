#pragma once

// The app's keychain: secrets kept by service name in one file that only the user can
// read (mode 0600, in a folder of mode 0700). Each change writes a new file beside it
// and renames it over the old one, so a crash leaves either the old or the new secrets.

#include <optional>
#include <string>

namespace lumigra::cloud {

class KeychainFile {
public:
    // The file in the app's configuration folder.
    static KeychainFile standard();
    explicit KeychainFile(std::string path) : path_(std::move(path)) {}

    std::optional<std::string> secret(const std::string& service) const;
    bool setSecret(const std::string& service, const std::string& secret);
    bool removeSecret(const std::string& service);

    const std::string& path() const { return path_; }

private:
    bool write(const std::string& text);
    std::string path_;
};

}  // namespace lumigra::cloud
