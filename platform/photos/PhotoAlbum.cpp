/*
 * Finds or makes an album folder under the pictures directory and stores picture bytes in it under
 * names not yet taken. A file is written and synced under a temporary name and then linked to its
 * final one, so a half-written picture does not show under that name. Failures come back as an
 * empty optional, with the reason in the error when the caller passes one.
 */
#include "platform/photos/PhotoAlbum.h"

#include "platform/foundation/AppPaths.h"

#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace lumigra::platform {

namespace fs = std::filesystem;

fs::path PhotoAlbum::picturesDirectory() {
    // A home from AppPaths comes first and bypasses the desktop's folder settings.
    if (auto home = AppPaths::home()) return fs::path(*home) / "Pictures";
    // Qt reads the user's XDG folder settings (user-dirs.dirs).
    const QString location = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!location.isEmpty()) return fs::path(location.toStdString());
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / "Pictures";
}

std::optional<PhotoAlbum> PhotoAlbum::albumNamed(const std::string& title, ErrorPtr* error) {
    // The title must be a single path component, or the folder would not lie directly inside the
    // pictures directory.
    if (title.empty() || title == "." || title == ".." || title.find('/') != std::string::npos) {
        if (error) *error = invalidFileNameError(title);
        return std::nullopt;
    }
    const fs::path folder = picturesDirectory() / title;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Decided by what is there, not by ec: an existing folder is fine, and ENOTDIR stands in when
    // no code was set.
    if (!fs::is_directory(folder)) {
        if (error) *error = posixFileError(ec ? ec.value() : ENOTDIR, "making the album " + folder.string());
        return std::nullopt;
    }
    return PhotoAlbum(folder);
}

std::optional<fs::path> PhotoAlbum::addFile(std::span<const std::uint8_t> bytes, const std::string& baseName,
                                            const std::string& extension, ErrorPtr* error) const {
    auto fail = [error](int number, const std::string& what) -> std::optional<fs::path> {
        if (error) *error = posixFileError(number, what);
        return std::nullopt;
    };
    // Written whole into a hidden file first, then given its name with link(), which
    // never replaces an existing file: a taken name moves on to the next number.
    std::string hidden = (folder_ / ".picture-XXXXXX").string();
    // mkstemp replaces the X's in hidden itself, so the later link and unlink calls use the real
    // name.
    int fd = mkstemp(hidden.data());
    if (fd < 0) return fail(errno, "writing into " + folder_.string());
    std::size_t done = 0;
    // write() may take fewer bytes than asked, so the loop goes on from done; a write of nothing
    // is reported as a full disk.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int number = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(hidden.c_str());
            return fail(number, "writing " + hidden);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int number = errno;
        ::unlink(hidden.c_str());
        return fail(number, "writing " + hidden);
    }
    for (int n = 1; n < 100000; ++n) {
        // "Photo" with "jpg" gives "Photo.jpg", then "Photo 2.jpg", then "Photo 3.jpg".
        const std::string name = baseName + (n == 1 ? "" : " " + std::to_string(n)) + "." + extension;
        const fs::path candidate = folder_ / name;
        if (::link(hidden.c_str(), candidate.c_str()) == 0) {
            ::unlink(hidden.c_str());
            return candidate;
        }
        if (errno != EEXIST) {
            // Saved first, since unlink may change errno.
            const int number = errno;
            ::unlink(hidden.c_str());
            return fail(number, "naming " + candidate.string());
        }
    }
    ::unlink(hidden.c_str());
    return fail(EEXIST, "naming a picture in " + folder_.string());
}

}  // namespace lumigra::platform
