#pragma once

// One running Lumigra per user: a second launch hands its drawing's path to the running
// program over a local socket and ends. An empty message asks for a new drawing.

#include <QLocalServer>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

namespace lumigra {

class SingleInstance : public QObject {
public:
    // The socket name of this user's program (or of the given name, for tests).
    explicit SingleInstance(std::string name = {});
    ~SingleInstance() override;

    // True when a running program took the message; the caller then ends.
    bool handOver(const std::string& message, int timeoutMs = 1000);
    // Listens for later launches; each message arrives in the handler on the main thread.
    bool listen(std::function<void(const std::string&)> handler);

    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void(const std::string&)> handler_;
};

}  // namespace lumigra
