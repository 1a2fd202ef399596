#pragma once

// A library folder's cover, stored in the name of one hidden PNG file inside it:
// ".folder", then "-key-value" per entry (values percent-encoded, "." and "-" always
// encoded), then ".png"; ".folder.png" is the default. The file's contents are the
// rendered background, a fallback picture for covers made from a drawing that is gone.
//
// Keys: "model" (1–4), "color" (1–4), "pattern" (1–8), "drawing" (1–5), "hex" (six
// hexadecimal digits), "user" (the name of one of the folder's drawings); other keys are
// kept as read. The background type is the first of "hex", "pattern", "drawing", "user"
// present, else "color".
//
// A "user" value is always one plain file name: a value naming anything outside the
// folder ("..", a "/", encoded or not) is dropped when read and refused when set.

#include "library/disk/LibraryURL.h"
#include "platform/files/FileCoordinator.h"
#include "platform/graphics/Color.h"

#include <QImage>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::library {

class FolderSettings {
public:
    FolderSettings() = default;
    FolderSettings(const FolderSettings&) = default;
    FolderSettings(FolderSettings&&) = default;
    FolderSettings& operator=(const FolderSettings&) = default;
    FolderSettings& operator=(FolderSettings&&) = default;
    virtual ~FolderSettings() = default;
    // The reader: the appearance named by the file (a placeholder reads as its file).
    static FolderSettings settingsWithContentsOfURL(const Path& url);
    // The appearance of a folder (its appearance file, or the default).
    static FolderSettings settingsOfFolder(const Path& folder);
    // Color "1", model "1": what a new folder gets.
    static FolderSettings defaultSettings();
    static FolderSettings settingsWithColor(const std::string& value);
    static FolderSettings settingsWithHexColor(const std::string& value);
    static FolderSettings settingsWithPattern(const std::string& value);
    static FolderSettings settingsWithDrawing(const std::string& value);
    static FolderSettings settingsWithUserDrawing(const std::string& name, const Path& folder);

    // The file name for the entries, in the documents folder.
    static Path urlWithValues(const std::vector<std::pair<std::string, std::string>>& values);
    // The value as the reader keeps it, or nullopt to drop the key.
    static std::optional<std::string> validateKey(const std::string& key, const std::string& raw);
    static std::string validateModel(const std::string& value);
    static std::string validateColor(const std::string& value);
    static std::string validatePattern(const std::string& value);
    static std::string validateDrawing(const std::string& value);
    static bool isPlainFileName(const std::string& name);
    static std::string percentEncoded(const std::string& value);

    const Path& url() const { return url_; }
    const std::vector<std::pair<std::string, std::string>>& values() const { return values_; }
    std::optional<std::string> value(const std::string& key) const;

    std::string model() const { return "1"; }
    // The cover a cell loads for these settings: "Folder~iphone" in the phone-like
    // layout, else "Folder~ipad" and the model.
    virtual std::string modelNibName() const;
    void setModel(const std::string& model);
    std::string color() const;
    void setColor(const std::string& color);
    std::string pattern() const;
    void setPattern(const std::string& pattern);
    std::string drawing() const;
    void setDrawing(const std::string& drawing);
    std::string hexColor() const;
    void setHexColor(const std::optional<std::string>& hex);
    std::string userDrawing() const;
    // False (and nothing changed) for a name that is not one plain file name.
    bool setUserDrawing(const std::string& name);
    void emptyBackgroundType();
    std::string backgroundType() const;

    // The name the entries give, beside the current file.
    Path resultingURL() const;
    // The drawing named by "user", in the folder that holds the appearance file.
    std::optional<Path> userDrawingURL() const;
    // The background as a colour (built-in colours, a custom colour); nullopt for
    // backgrounds drawn from a picture.
    std::optional<platform::Color> backgroundColor() const;
    // The named picture of a pattern or built-in drawing ("folders.pattern.3").
    std::optional<std::string> backgroundImageName() const;
    // The file contents: a colour as one pixel, a picture as itself; white when there is
    // nothing to draw.
    std::vector<std::uint8_t> backgroundPNGRepresentation() const;

    // Gives the folder this background: the new appearance file is written (atomically)
    // before the old one is removed, coordinated with a 5 s time-out. The settings name
    // the new file afterwards, whatever happened.
    void saveBackgroundSettings(const FolderSettings& background,
                                const std::shared_ptr<platform::FilePresenter>& presenter = nullptr);

    // Same kind of settings (a sidebar's are not a grid's), same cover, same background.
    bool operator==(const FolderSettings& other) const;

private:
    void parse();
    void set(const std::string& key, const std::string& value);
    void erase(const std::string& key);

    Path url_;
    std::vector<std::pair<std::string, std::string>> values_;  // in the order read or set
};

// The colour's hexadecimal digits without "#": the form of a custom cover colour.
std::string colorHexDigits(const platform::Color& color);

}  // namespace lumigra::library
