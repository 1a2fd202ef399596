/*
 * Runs a scripted TCP server on the loopback address. One thread accepts connections and gives
 * each its own thread, which runs the script and then closes the socket. Waits for incoming data
 * are cut into 50 ms polls that recheck the shared stopping flag, so the destructor can join all
 * threads without waiting for a script's full pause.
 */
#include "cloud/support/MisbehavingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumigra::testing {

MisbehavingServer::MisbehavingServer(Script script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0, so the system picks a free one; getsockname below reads it back for url().
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, when the socket is already listening, so a client can connect as soon as the
    // constructor returns.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

MisbehavingServer::~MisbehavingServer() {
    // The order matters: set the flag, join the acceptor so that no handler can be added any more,
    // then join the handlers. They use script_ and stopping_, so they must end before the members
    // go.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    std::lock_guard lock(mutex_);
    for (auto& handler : handlers_) handler.join();
}

void MisbehavingServer::acceptLoop() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        ++connections_;
        std::lock_guard lock(mutex_);
        handlers_.emplace_back([this, socket] {
            // All connections share one script object and may run it at the same time, so state it
            // captures must allow for that. The socket is closed here, not by the script.
            script_(Connection{socket, stopping_});
            ::close(socket);
        });
    }
}

std::string MisbehavingServer::Connection::readHead() const {
    std::string head;
    char c;
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd waiting{socket, POLLIN, 0};
        if (stopping) return {};
        if (::poll(&waiting, 1, 50) <= 0) continue;
        // One byte at a time, so nothing past the blank line is consumed and a request body stays
        // in the socket for later reads.
        if (::recv(socket, &c, 1, 0) != 1) return {};
        head += c;
    }
    return head;
}

bool MisbehavingServer::Connection::send(const std::string& bytes) const {
    std::size_t sent = 0;
    while (sent < bytes.size() && !stopping) {
        // MSG_NOSIGNAL turns a write to a departed peer into an error instead of a SIGPIPE that
        // would end the test process. A send may take only part of the bytes, hence the loop.
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += std::size_t(n);
    }
    return !stopping;
}

bool MisbehavingServer::Connection::pause(std::chrono::milliseconds time) const {
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
        if (stopping) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !stopping;
}

void MisbehavingServer::Connection::hangUpWhileReading(std::size_t bytes) const {
    ::shutdown(socket, SHUT_WR);
    char buffer[4096];
    // Whole buffers are read, so the total can overshoot: with bytes at 5000, two full reads take
    // 8192.
    for (std::size_t read = 0; read < bytes && !stopping;) {
        pollfd waiting{socket, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        read += std::size_t(n);
    }
}

}  // namespace lumigra::testing
