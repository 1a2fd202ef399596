#pragma once

// The general pasteboard: the system clipboard through Qt Gui. Without a Qt GUI
// application (plain command-line programs) it holds nothing and takes nothing.

#include <QImage>
#include <QString>
#include <filesystem>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumigra::platform {

class Pasteboard {
public:
    static Pasteboard& generalPasteboard();

    // Whether the pasteboard holds a picture (an image, not text or files).
    bool hasImages() const;
    // The picture on the pasteboard, if any.
    std::optional<QImage> image() const;
    // A picture's file bytes (PNG, JPEG or TIFF) as the program that put it there wrote
    // them, not decoded: a reader can size it from its header before allocating pixels.
    std::optional<std::vector<std::uint8_t>> encodedImage() const;
    // Puts the picture on the pasteboard, replacing what it held; false without a
    // clipboard.
    bool setImage(const QImage& image);
    // Text on the pasteboard (empty when it holds none), and text put there.
    QString string() const;
    bool setString(const QString& text);
    // A file offered by its URL, for programs that take files.
    bool setFileURL(const std::filesystem::path& file);

private:
    Pasteboard() = default;
};

}  // namespace lumigra::platform
